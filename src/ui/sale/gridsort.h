#pragma once
// A click on a column caption sorts the rows by that column; a second click reverses.
// The rows keep the order they were listed in until the first click.

class QTableWidget;

void sortOnHeaderClick(QTableWidget *grid);
