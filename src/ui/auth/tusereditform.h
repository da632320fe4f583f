#pragma once
// One user's full name, login, password and status. Passwords are stored hashed, so an
// edit shows a stand-in in the password field that keeps the stored password until
// something else is typed there.

#include <QDialog>

class Database;
class QComboBox;
class QLineEdit;
class QPushButton;

class TUserEditForm : public QDialog
{
    Q_OBJECT
public:
    explicit TUserEditForm(QWidget *parent = nullptr);

    void setup(Database *db) { m_db = db; }

    // Opens modally; the ID of the created or saved user, 0 when nothing was saved.
    int openForCreate();
    int openForEdit(int userId);

    // Prepare the fields without opening (what the two above do before exec()).
    void prepareCreate();
    bool prepareEdit(int userId);
    int savedId() const { return m_savedId; }

    void OKBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillStatuses(int chosenId);
    void PasswordEditEdited();

    Database *m_db = nullptr;
    bool m_create = true;
    int m_userId = 0;
    int m_savedId = 0;
    bool m_passwordTyped = false;
    QLineEdit *m_fullName;
    QLineEdit *m_login;
    QLineEdit *m_password;
    QComboBox *m_status;
    QPushButton *m_ok;
};
