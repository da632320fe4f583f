/*
 * The statuses manager dialog. NameList lays out the heading, list, button column and count, and
 * the constructor wires each button to a handler. setup() must supply the database and status
 * editor before the dialog is shown. Each program-initiated show refills the list from
 * Statuses::list, keeping the selected ID. Create and rename go through an input box and reselect
 * the affected status. Delete removes the row after confirmation.
 */
#include "tstatusmanagerform.h"

#include "app/prompt.h"
#include "auth/statuses.h"
#include "tstatuseditform.h"

#include <QPushButton>
#include <QShowEvent>

TStatusManagerForm::TStatusManagerForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TStatusManagerForm"));
    setWindowTitle(QStringLiteral("Статусы полномочий"));
    // The list's widgets are built inside this dialog, with the heading and count caption specific
    // to statuses.
    m_names = std::make_unique<NameList>(this,
                                         QStringLiteral("В системе существуют следующие статусы полномочий:"),
                                         QStringLiteral("Всего статусов: "));
    // Create is the only button added in bold.
    connect(m_names->addButton(QStringLiteral("CreateBtn"), QStringLiteral("Создать"), true),
            &QPushButton::clicked, this, &TStatusManagerForm::CreateBtnClick);
    connect(m_names->addButton(QStringLiteral("EditBtn"), QStringLiteral("Редактировать")),
            &QPushButton::clicked, this, &TStatusManagerForm::EditBtnClick);
    connect(m_names->addButton(QStringLiteral("RenameBtn"), QStringLiteral("Переименовать")),
            &QPushButton::clicked, this, &TStatusManagerForm::RenameBtnClick);
    connect(m_names->addButton(QStringLiteral("DeleteBtn"), QStringLiteral("Удалить")),
            &QPushButton::clicked, this, &TStatusManagerForm::DeleteBtnClick);
    m_names->addCloseButton();
    // A double-click on a row does the same as the Edit button.
    connect(m_names->list(), &QListWidget::itemDoubleClicked, this, &TStatusManagerForm::EditBtnClick);
    resize(460, 340);
}

TStatusManagerForm::~TStatusManagerForm() = default;

void TStatusManagerForm::setup(Database *db, TStatusEditForm *editor)
{
    m_db = db;
    m_editor = editor;
}

void TStatusManagerForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window. Only
    // shows made by the program reread the list.
    if (event->spontaneous())
        return;
    // The current selection is read before the refill so the same status stays selected. On the
    // first show it is 0, and fill falls back to the first row.
    fill(m_names->selectedId());
    m_names->list()->setFocus();
}

void TStatusManagerForm::fill(int selectId)
{
    m_names->fill(
        Statuses::list(*m_db), [](const Statuses::Entry &e) { return e.id; },
        [](const Statuses::Entry &e) { return e.name; }, selectId);
}

void TStatusManagerForm::CreateBtnClick()
{
    const QString name = Prompt::instance().input(this, QStringLiteral("Новый статус"),
                                                  QStringLiteral("Название:"), QString());
    const Statuses::NameResult r = Statuses::create(*m_db, name);
    // A duplicate name gets a warning, and any result other than Done returns silently without
    // touching the list.
    if (r.outcome == Statuses::NameResult::Duplicate)
        Prompt::instance().warning(this, QStringLiteral("Ошибка"), r.message());
    if (r.outcome != Statuses::NameResult::Done)
        return;
    // Refilling with the new ID selects it, so EditBtnClick then opens the editor on the new
    // status.
    fill(r.id);
    EditBtnClick();
}

void TStatusManagerForm::EditBtnClick()
{
    const int id = m_names->selectedId();
    // 0 means no row is selected, so nothing opens.
    if (id != 0)
        m_editor->openFor(id);
}

void TStatusManagerForm::RenameBtnClick()
{
    const int id = m_names->selectedId();
    if (id == 0)
        return;
    const QString name = Prompt::instance().input(this, QStringLiteral("Переименование статуса"),
                                                  QStringLiteral("Новое название:"), m_names->selectedName());
    const Statuses::NameResult r = Statuses::rename(*m_db, id, name);
    if (r.outcome == Statuses::NameResult::Duplicate)
        Prompt::instance().warning(this, QStringLiteral("Ошибка"), r.message());
    // Only a completed rename rereads the list, reselecting the same ID so the new name is
    // highlighted.
    if (r.outcome == Statuses::NameResult::Done)
        fill(id);
}

void TStatusManagerForm::DeleteBtnClick()
{
    const int id = m_names->selectedId();
    if (id == 0)
        return;
    if (!Prompt::instance().question(this, QStringLiteral("Подтверждение удаления"),
                                     QStringLiteral("Вы действительно хотите удалить Статус?")))
        return;
    // The database row goes first, then the list row is dropped without rereading the list.
    Statuses::remove(*m_db, id);
    m_names->removeSelected();
}
