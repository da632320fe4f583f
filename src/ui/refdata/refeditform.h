#pragma once
// The frame every reference-data editor shares: two modes set by its manager before
// it is shown (title and OK caption by mode), OK bold and the default button,
// "Отмена" also on Esc, a fixed size centred on the owner; on activation the focus
// goes to the first field in create mode and to OK in edit mode, so Enter saves.

#include <QDialog>

class Database;
class QLabel;
class QPushButton;
class QBoxLayout;

class RefEditForm : public QDialog
{
    Q_OBJECT
public:
    enum Mode { Create, Edit };

    void setDatabase(Database *db) { m_db = db; }
    // The manager sets the mode, the title and the OK caption before showing it.
    void prepare(Mode mode, const QString &title, const QString &okCaption);
    Mode mode() const { return m_mode; }

    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    virtual void OKBtnClick() = 0;
    void CancelBtnClick() { reject(); }

protected:
    RefEditForm(QWidget *parent, const QString &objectName);
    // Adds the OK and "Отмена" row under the fields and fixes the size.
    void finishLayout(QBoxLayout *fields);
    // The field that gets the focus in create mode.
    virtual QWidget *firstField() const = 0;
    // A failed check: a warning box owned by the editor; the editor stays open.
    void refuse(const QString &message);
    // A label with a red asterisk before it (a required field).
    static QLabel *requiredLabel(const QString &text, QWidget *parent);
    void setMode(Mode mode) { m_mode = mode; }

    void showEvent(QShowEvent *event) override;

    Database *m_db = nullptr;

private:
    Mode m_mode = Create;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
