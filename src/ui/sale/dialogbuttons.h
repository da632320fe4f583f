#pragma once
// The button row at the foot of the sale dialogs: the default button on the left,
// "Отмена" (Esc) closing without a change on the right, both aligned right.

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

struct DialogButtons
{
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    QHBoxLayout *row = nullptr;
};

DialogButtons makeDialogButtons(QDialog *dialog, const QString &okName, const QString &okCaption);

// The monospaced face of ticket texts on screen and on paper.
class QFont;
QFont ticketFont();
