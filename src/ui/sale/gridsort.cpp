#include "gridsort.h"

#include <QHeaderView>
#include <QTableWidget>

void sortOnHeaderClick(QTableWidget *grid)
{
    QHeaderView *header = grid->horizontalHeader();
    header->setSectionsClickable(true);
    // The header turns its indicator over before it reports the click.
    QObject::connect(header, &QHeaderView::sectionClicked, grid, [grid, header](int column) {
        header->setSortIndicatorShown(true);
        grid->sortItems(column, header->sortIndicatorOrder());
    });
}
