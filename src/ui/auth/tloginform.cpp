/*
 * The login dialog that opens the main form. The constructor builds a fixed-size window with a
 * clickable picture, a heading, login and password fields and two buttons. setup() must hand over
 * the database, main form and about dialog before OK is clicked, because OKBtnClick dereferences
 * the first two without checks. A successful check stores the user, passes the main form the keys
 * its status is denied, then swaps this dialog for the main form. The event filter turns a click
 * on the picture into the modal about dialog.
 */
#include "tloginform.h"

#include "app/picture.h"
#include "app/prompt.h"
#include "app/taboutform.h"
#include "auth/permissions.h"
#include "register/tmainform.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows each password character as "|".
class PasswordStyle : public QProxyStyle
{
public:
    // Qt asks the style which character masks password text. Answering '|' here replaces the
    // platform default, and every other hint falls through to the wrapped style unchanged.
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *ret) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '|';
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

} // namespace

TLoginForm::TLoginForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TLoginForm"));
    setWindowTitle(QStringLiteral("Rovanex"));

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture"));
    picture->setPixmap(busPicture(88));
    picture->setCursor(Qt::PointingHandCursor);
    picture->setToolTip(QStringLiteral("О программе"));
    // QLabel has no click signal, so the dialog filters the picture's events and reacts to its
    // mouse release in eventFilter.
    picture->installEventFilter(this);

    auto *heading = new QLabel(QStringLiteral("Вход в программу"), this);
    heading->setObjectName(QStringLiteral("HeadingLabel"));
    QFont hf = heading->font();
    // Scales the label's own size rather than setting a fixed one, e.g. a 9pt default becomes
    // 13.5pt, then bold.
    hf.setPointSizeF(hf.pointSizeF() * 1.5);
    hf.setBold(true);
    heading->setFont(hf);
    auto *subheading = new QLabel(QStringLiteral("Авторизация пользователя"), this);
    subheading->setObjectName(QStringLiteral("SubHeadingLabel"));

    m_login = new QLineEdit(QStringLiteral("admin"), this);
    m_login->setObjectName(QStringLiteral("LoginEdit"));
    m_login->setMaxLength(50);
    m_password = new QLineEdit(QStringLiteral("wepso"), this);
    m_password->setObjectName(QStringLiteral("PasswordEdit"));
    m_password->setMaxLength(50);
    auto *passwordStyle = new PasswordStyle;
    // setStyle does not take ownership of the style, so parenting it to the edit ties its lifetime
    // to that widget.
    passwordStyle->setParent(m_password);
    m_password->setStyle(passwordStyle);
    m_password->setEchoMode(QLineEdit::Password);

    auto *ok = new QPushButton(QStringLiteral("Вход"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    // As the default button, OK is what Enter triggers from either field.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(ok, &QPushButton::clicked, this, &TLoginForm::OKBtnClick);
    connect(cancel, &QPushButton::clicked, this, &TLoginForm::CancelBtnClick);

    auto *head = new QVBoxLayout;
    head->addWidget(heading);
    head->addWidget(subheading);
    head->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    top->addSpacing(10);
    top->addLayout(head, 1);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Логин:"), m_login);
    form->addRow(QStringLiteral("Пароль:"), m_password);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->addLayout(top);
    layout->addSpacing(10);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setFixedSize(400, 215);
}

void TLoginForm::setup(Database *db, TMainForm *mainForm, TAboutForm *about)
{
    m_db = db;
    m_main = mainForm;
    m_about = about;
}

void TLoginForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each time the dialog is shown, the cursor starts in the login field.
    m_login->setFocus();
}

// Fills the whole dialog with a vertical gradient, light at the top and darker at the bottom,
// before the children paint over it.
void TLoginForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(rect().topLeft(), rect().bottomLeft());
    g.setColorAt(0, QColor(236, 244, 252));
    g.setColorAt(1, QColor(196, 218, 240));
    p.fillRect(rect(), g);
}

bool TLoginForm::eventFilter(QObject *watched, QEvent *event)
{
    // The picture is recognised by the object name given in the constructor. Without an about
    // dialog the click is passed on to QDialog. Returning true consumes the release once the about
    // dialog has closed.
    if (event->type() == QEvent::MouseButtonRelease && m_about
        && watched->objectName() == QLatin1String("Picture")) {
        m_about->exec();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TLoginForm::OKBtnClick()
{
    // Any outcome other than Ok shows the result's own message and leaves the dialog open with the
    // typed text intact.
    const LoginResult r = checkLogin(*m_db, m_login->text(), m_password->text());
    if (r.outcome != LoginResult::Ok) {
        Prompt::instance().error(this, QStringLiteral("Ошибка"), r.message());
        return;
    }
    m_user = r.user;
    // Permissions and the signed-in user reach the main form before it is shown, so it never
    // appears with unrestricted commands.
    m_main->applyPermissions(Permissions::deniedKeys(*m_db, m_user.statusId.toInt()));
    m_main->setSignedInUser(m_user);
    // hide() rather than accept(): the dialog stays alive and user() keeps returning the signed-in
    // user.
    hide();
    m_main->show();
}

// Closes the dialog with the Rejected result.
void TLoginForm::CancelBtnClick() { reject(); }
