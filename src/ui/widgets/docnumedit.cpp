#include "docnumedit.h"

#include "common/docnum.h"


DocNumEdit::DocNumEdit(QWidget *parent) : QLineEdit(parent) { setStored(DocNum::empty()); }

void DocNumEdit::useMask()
{
    if (inputMask().isEmpty())
        setInputMask(DocNum::inputMask());
}

void DocNumEdit::setStored(const QString &stored)
{
    if (stored.isEmpty() || DocNum::fits(stored)) {
        useMask();
        setText(stored.isEmpty() ? DocNum::empty() : stored);
    } else {
        // Shown as stored and editable as plain text within the column's limit, so
        // nothing is lost by opening and saving.
        setInputMask(QString());
        setMaxLength(qMax(int(stored.size()), DocNum::Length));
        setText(stored);
    }
}

QString DocNumEdit::stored() const
{
    if (inputMask().isEmpty())
        return text();
    return DocNum::fromDisplay(displayText());
}
