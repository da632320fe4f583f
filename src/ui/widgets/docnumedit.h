#pragma once
// The masked field for a document's series and number ("9999 № 99999999"). It takes
// and gives the stored 15-character form; a stored value that does not fit the mask
// is shown and kept as stored, as plain text.

#include <QLineEdit>

class DocNumEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DocNumEdit(QWidget *parent = nullptr);

    void setStored(const QString &stored);
    QString stored() const;

private:
    void useMask();
};
