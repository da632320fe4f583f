#pragma once
// The login window: the application's main window until a user signs in.

#include "auth/login.h"

#include <QDialog>

class Database;
class QLineEdit;
class QPushButton;
class TAboutForm;
class TMainForm;

class TLoginForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLoginForm(QWidget *parent = nullptr);

    void setup(Database *db, TMainForm *mainForm, TAboutForm *about);
    // The user signed in for this run (valid after a successful login).
    const SignedInUser &user() const { return m_user; }
    bool signedIn() const { return m_user.id != 0; }

    void OKBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Database *m_db = nullptr;
    TMainForm *m_main = nullptr;
    TAboutForm *m_about = nullptr;
    SignedInUser m_user;
    QLineEdit *m_login = nullptr;
    QLineEdit *m_password = nullptr;
};
