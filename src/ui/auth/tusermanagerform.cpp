/*
 * The users manager dialog, listing users by full name through NameList. setup() must supply the
 * database and user editor before showing. Create and Edit run the user editor modally and then
 * reread the list. Delete removes the user after confirmation.
 */
#include "tusermanagerform.h"

#include "app/prompt.h"
#include "auth/users.h"
#include "tusereditform.h"

#include <QPushButton>
#include <QShowEvent>

TUserManagerForm::TUserManagerForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TUserManagerForm"));
    setWindowTitle(QStringLiteral("Управление пользователями"));
    m_names = std::make_unique<NameList>(this, QStringLiteral("В системе существуют следующие пользователи:"),
                                         QStringLiteral("Всего пользователей: "));
    connect(m_names->addButton(QStringLiteral("CreateBtn"), QStringLiteral("Создать"), true),
            &QPushButton::clicked, this, &TUserManagerForm::CreateBtnClick);
    connect(m_names->addButton(QStringLiteral("EditBtn"), QStringLiteral("Редактировать")),
            &QPushButton::clicked, this, &TUserManagerForm::EditBtnClick);
    connect(m_names->addButton(QStringLiteral("DeleteBtn"), QStringLiteral("Удалить")),
            &QPushButton::clicked, this, &TUserManagerForm::DeleteBtnClick);
    m_names->addCloseButton();
    connect(m_names->list(), &QListWidget::itemDoubleClicked, this, &TUserManagerForm::EditBtnClick);
    resize(460, 340);
}

TUserManagerForm::~TUserManagerForm() = default;

void TUserManagerForm::setup(Database *db, TUserEditForm *editor)
{
    m_db = db;
    m_editor = editor;
}

void TUserManagerForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Window-system shows such as restores do not reread the list, while shows from the program do
    // and keep the selection.
    if (event->spontaneous())
        return;
    fill(m_names->selectedId());
    m_names->list()->setFocus();
}

void TUserManagerForm::fill(int selectId)
{
    m_names->fill(
        Users::list(*m_db), [](const Users::Entry &e) { return e.id; },
        [](const Users::Entry &e) { return e.fullName; }, selectId);
}

void TUserManagerForm::CreateBtnClick()
{
    // openForCreate returns 0 when nothing was saved. In that case the current selection is kept
    // instead of the new user.
    const int id = m_editor->openForCreate();
    fill(id ? id : m_names->selectedId());
}

void TUserManagerForm::EditBtnClick()
{
    const int id = m_names->selectedId();
    if (id == 0)
        return;
    // The list is reread whatever the editor returned, reselecting the same user so a changed full
    // name shows.
    m_editor->openForEdit(id);
    fill(id);
}

void TUserManagerForm::DeleteBtnClick()
{
    const int id = m_names->selectedId();
    if (id == 0)
        return;
    if (!Prompt::instance().question(this, QStringLiteral("Подтверждение удаления"),
                                     QStringLiteral("Вы действительно хотите удалить пользователя?")))
        return;
    // The database row is removed first, then the list row, without rereading the list.
    Users::remove(*m_db, id);
    m_names->removeSelected();
}
