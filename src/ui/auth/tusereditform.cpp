/*
 * One dialog for both creating and editing a user. prepareCreate and prepareEdit set the mode,
 * title, button caption and fields. openForCreate and openForEdit wrap them around exec and return
 * m_savedId, which OKBtnClick sets only after Users::save succeeds. In edit mode the password
 * field shows kUnchanged and m_passwordTyped stays false until the user edits it, so an untouched
 * field sends no password. setup() must provide the database first.
 */
#include "tusereditform.h"

#include "app/prompt.h"
#include "auth/statuses.h"
#include "auth/users.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows each password character as "*".
class StarStyle : public QProxyStyle
{
public:
    // Masks password characters with '*' and leaves every other style hint to the wrapped style.
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *ret) const override
    {
        return hint == SH_LineEdit_PasswordCharacter
                   ? '*'
                   : QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

// Stands for the stored password in edit mode; what it holds is never saved.
const QString kUnchanged = QStringLiteral("\u2060\u2060\u2060\u2060\u2060\u2060\u2060\u2060");

} // namespace

TUserEditForm::TUserEditForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TUserEditForm"));
    // Each text field gets the same object-name scheme and the length limit Users defines.
    auto line = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(Users::kMaxLength);
        return e;
    };
    m_fullName = line("FIOEdit");
    m_login = line("LoginEdit");
    m_password = line("PasswordEdit");
    auto *style = new StarStyle;
    // setStyle takes no ownership, so the style is parented to the edit and deleted with it.
    style->setParent(m_password);
    m_password->setStyle(style);
    m_password->setEchoMode(QLineEdit::Password);
    // textEdited fires only for user edits, not for setText, so putting kUnchanged in the field
    // does not count as typing.
    connect(m_password, &QLineEdit::textEdited, this, &TUserEditForm::PasswordEditEdited);
    m_status = new QComboBox(this);
    m_status->setObjectName(QStringLiteral("StatusBox"));

    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("OKBtn"));
    m_ok->setDefault(true);
    QFont bold = m_ok->font();
    bold.setBold(true);
    m_ok->setFont(bold);
    connect(m_ok, &QPushButton::clicked, this, &TUserEditForm::OKBtnClick);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("ФИО:"), m_fullName);
    form->addRow(QStringLiteral("Логин:"), m_login);
    form->addRow(QStringLiteral("Пароль:"), m_password);
    form->addRow(QStringLiteral("Статус:"), m_status);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setFixedSize(380, 190);
}

void TUserEditForm::fillStatuses(int chosenId)
{
    // The first addItem into an empty combo makes index 0 current. The matching status then moves
    // the index to it, e.g. statuses 3, 5, 7 with chosenId 5 select index 1.
    m_status->clear();
    for (const Statuses::Entry &s : Statuses::inDatabaseOrder(*m_db)) {
        m_status->addItem(s.name, s.id);
        if (s.id == chosenId)
            m_status->setCurrentIndex(m_status->count() - 1);
    }
    // With no status chosen the combo is left blank. An edit whose status is not in the list keeps
    // the first entry selected.
    if (chosenId == 0)
        m_status->setCurrentIndex(-1);
}

void TUserEditForm::prepareCreate()
{
    m_create = true;
    m_userId = 0;
    m_savedId = 0;
    setWindowTitle(QStringLiteral("Создание пользователя"));
    m_ok->setText(QStringLiteral("Создать"));
    m_fullName->clear();
    m_login->clear();
    m_password->clear();
    // In create mode whatever is typed, including nothing, is sent as the password.
    m_passwordTyped = true;
    // The login can be typed only when creating, and prepareEdit locks it.
    m_login->setEnabled(true);
    fillStatuses(0);
}

bool TUserEditForm::prepareEdit(int userId)
{
    const std::optional<Users::Record> r = Users::read(*m_db, userId);
    // A missing user gets the Missing message parented to the owner, since this dialog is not
    // shown. Returning false makes openForEdit return 0 without opening.
    if (!r) {
        Prompt::instance().warning(parentWidget(), QStringLiteral("Сообщение"),
                                   Users::SaveResult{Users::SaveResult::Missing}.message());
        return false;
    }
    m_create = false;
    m_userId = userId;
    m_savedId = 0;
    setWindowTitle(QStringLiteral("Редактирование пользователя"));
    m_ok->setText(QStringLiteral("Сохранить"));
    m_fullName->setText(r->fullName);
    m_login->setText(r->login);
    m_login->setEnabled(false);
    m_password->setText(kUnchanged);
    m_passwordTyped = false;
    fillStatuses(r->statusId);
    return true;
}

int TUserEditForm::openForCreate()
{
    prepareCreate();
    exec();
    // Cancelling leaves m_savedId at the 0 that prepareCreate set.
    return m_savedId;
}

int TUserEditForm::openForEdit(int userId)
{
    if (!prepareEdit(userId))
        return 0;
    exec();
    return m_savedId;
}

void TUserEditForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // When creating, typing starts at the full name. When editing, Enter saves straight away.
    if (m_create)
        m_fullName->setFocus();
    else
        m_ok->setFocus();
}

void TUserEditForm::PasswordEditEdited()
{
    // kUnchanged is one character repeated, so removing that character clears whatever is left of
    // it after the keystroke. A typed "a" leaves "a", and a backspace leaves an empty field.
    if (!m_passwordTyped) {
        // The first keystroke replaces the stand-in: what is left of it goes.
        QString typed = m_password->text();
        typed.remove(kUnchanged.at(0));
        m_password->setText(typed);
    }
    m_passwordTyped = true;
}

void TUserEditForm::OKBtnClick()
{
    Users::Record r;
    r.id = m_userId;
    r.fullName = m_fullName->text();
    r.login = m_login->text();
    // When no password is typed, the record's password is left unset.
    if (m_passwordTyped)
        r.password = m_password->text();
    // A blank combo (index -1) sends status 0.
    r.statusId = m_status->currentIndex() >= 0 ? m_status->currentData().toInt() : 0;
    const Users::SaveResult saved = Users::save(*m_db, r);
    if (saved.outcome != Users::SaveResult::Saved) {
        // The result decides between an information box and a warning, and either way the dialog
        // stays open.
        if (saved.isInformation())
            Prompt::instance().information(this, QStringLiteral("Сообщение"), saved.message());
        else
            Prompt::instance().warning(this, QStringLiteral("Сообщение"), saved.message());
        return;
    }
    // Recorded before accept so openFor… can return the saved user's ID.
    m_savedId = saved.id;
    accept();
}
