/*
 * Lists active expense kind names and drives the shared expense editor for adding and editing;
 * deleting only deactivates a kind. Add and edit open the editor modally and reload the list
 * whatever the dialog's result. Edit and delete act on the selected name and do nothing when none
 * is selected. Adding and editing both go through m_editor, so setEditor must come first.
 */
#include "texpensesmanagerform.h"

#include "app/prompt.h"
#include "refdata/expensekinds.h"
#include "texpenseeditform.h"

#include <QPushButton>

TExpensesManagerForm::TExpensesManagerForm(QWidget *parent)
    : RefNameManagerForm(parent, QStringLiteral("TExpensesManagerForm"), QStringLiteral("Виды расходов"),
                         QStringLiteral("В системе существуют следующие виды расходов:"),
                         QStringLiteral("Всего активных расходов: "))
{
    connect(addCommandButton(QStringLiteral("AddBtn"), QStringLiteral("Добавить"), true),
            &QPushButton::clicked, this, &TExpensesManagerForm::AddBtnClick);
    connect(addCommandButton(QStringLiteral("EditBtn"), QStringLiteral("Редактировать")),
            &QPushButton::clicked, this, &TExpensesManagerForm::EditBtnClick);
    connect(addCommandButton(QStringLiteral("DelBtn"), QStringLiteral("Удалить")),
            &QPushButton::clicked, this, &TExpensesManagerForm::DelBtnClick);
}

void TExpensesManagerForm::loadList() { setNames(ExpenseKinds::activeNames(*m_db)); }

void TExpensesManagerForm::AddBtnClick()
{
    m_editor->prepare(RefEditForm::Create, QStringLiteral("Добавление расхода"),
                      QStringLiteral("Добавить"));
    m_editor->setKind({});
    m_editor->exec();
    // The list is reloaded even when the editor was cancelled.
    loadList();
}

void TExpensesManagerForm::EditBtnClick()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    // The kind is read fresh by name, since the list only holds names.
    const std::optional<ExpenseKinds::Kind> kind = ExpenseKinds::find(*m_db, name);
    if (!kind) { // gone from another workstation since the list was read
        reloadSelecting();
        return;
    }
    m_editor->prepare(RefEditForm::Edit, QStringLiteral("Редактирование расхода"),
                      QStringLiteral("Сохранить"));
    m_editor->setKind(*kind);
    m_editor->exec();
    reloadSelecting(name);
}

void TExpensesManagerForm::DelBtnClick()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    if (!Prompt::instance().question(this, QStringLiteral("Удаление"),
                                     QStringLiteral("Вы действительно хотите удалить расход?")))
        return;
    // The kind stays stored but drops out of activeNames, which is what loadList shows.
    ExpenseKinds::deactivate(*m_db, name);
    reloadSelecting();
}
