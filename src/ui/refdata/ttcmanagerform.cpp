/*
 * Lists vehicle type names and runs the shared type editor for add and edit. Add and edit refresh
 * the list only when the editor is accepted. They then select savedType().name, the name as
 * stored, so a renamed type stays selected under its new name. Delete asks for confirmation,
 * removes the type by name and reloads without a selection.
 */
#include "ttcmanagerform.h"

#include "app/prompt.h"
#include "refdata/vehicletypes.h"
#include "tautotypeeditform.h"

#include <QPushButton>

TTCManagerForm::TTCManagerForm(QWidget *parent)
    : RefNameManagerForm(parent, QStringLiteral("TTCManagerForm"), QStringLiteral("Типы транспорта"),
                         QStringLiteral("В системе существуют следующие типы транспорта:"),
                         QStringLiteral("Всего типов транспорта: "))
{
    connect(addCommandButton(QStringLiteral("AddBtn"), QStringLiteral("Добавить"), true),
            &QPushButton::clicked, this, &TTCManagerForm::AddBtnClick);
    connect(addCommandButton(QStringLiteral("EditBtn"), QStringLiteral("Редактировать")),
            &QPushButton::clicked, this, &TTCManagerForm::EditBtnClick);
    connect(addCommandButton(QStringLiteral("DelBtn"), QStringLiteral("Удалить")),
            &QPushButton::clicked, this, &TTCManagerForm::DelBtnClick);
}

void TTCManagerForm::loadList() { setNames(VehicleTypes::names(*m_db)); }

void TTCManagerForm::AddBtnClick()
{
    m_editor->prepare(RefEditForm::Create, QStringLiteral("Новый тип транспорта"),
                      QStringLiteral("Создать"));
    m_editor->setType({});
    // A cancelled dialog leaves the list as it is.
    if (m_editor->exec() == QDialog::Accepted)
        reloadSelecting(m_editor->savedType().name);
}

void TTCManagerForm::EditBtnClick()
{
    // Edit and delete do nothing when no name is selected.
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    const std::optional<VehicleTypes::Type> type = VehicleTypes::find(*m_db, name);
    // A type no longer found by name ends the click with no reload and no message.
    if (!type)
        return;
    m_editor->prepare(RefEditForm::Edit, QStringLiteral("Редактирование типа транспорта"),
                      QStringLiteral("Сохранить"));
    m_editor->setType(*type);
    if (m_editor->exec() == QDialog::Accepted)
        reloadSelecting(m_editor->savedType().name);
}

void TTCManagerForm::DelBtnClick()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    if (!Prompt::instance().question(this, QStringLiteral("Удаление"),
                                     QStringLiteral("Вы действительно хотите удалить тип транспорта?")))
        return;
    VehicleTypes::remove(*m_db, name);
    reloadSelecting();
}
