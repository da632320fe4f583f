/*
 * Lists the VIP clients by name and runs the client editor for create and edit, and asks for
 * confirmation before a delete. Each action finds the client by the selected name and ends by
 * reading the list again. That way rows changed or removed since the list was read show at once.
 */
#include "tclientmanagerform.h"

#include "app/prompt.h"
#include "refdata/clients.h"
#include "tclienteditform.h"

#include <QPushButton>

TClientManagerForm::TClientManagerForm(QWidget *parent)
    : RefNameManagerForm(parent, QStringLiteral("TClientManagerForm"), QStringLiteral("VIP клиенты"),
                         QStringLiteral("В системе зарегистрированы следующие VIP клиенты:"),
                         QStringLiteral("Всего VIP клиентов: "))
{
    // The buttons stack above "Закрыть" in the order added: "Создать" in bold, then
    // "Редактировать", then "Удалить".
    connect(addCommandButton(QStringLiteral("AddBtn"), QStringLiteral("Создать"), true),
            &QPushButton::clicked, this, &TClientManagerForm::AddBtnClick);
    connect(addCommandButton(QStringLiteral("EditBtn"), QStringLiteral("Редактировать")),
            &QPushButton::clicked, this, &TClientManagerForm::EditBtnClick);
    connect(addCommandButton(QStringLiteral("DelBtn"), QStringLiteral("Удалить")),
            &QPushButton::clicked, this, &TClientManagerForm::DelBtnClick);
}

void TClientManagerForm::loadList() { setNames(Clients::names(*m_db)); }

void TClientManagerForm::AddBtnClick()
{
    m_editor->prepare(RefEditForm::Create, QStringLiteral("Создание VIP клиента"),
                      QStringLiteral("Создать"));
    m_editor->setClient({});
    m_editor->exec();
    // The list is reloaded after the editor closes, whether the client was saved or the editor was
    // cancelled.
    loadList();
}

void TClientManagerForm::EditBtnClick()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    const std::optional<Clients::Client> client = Clients::find(*m_db, name);
    if (!client) { // deleted by another workstation since the list was read
        reloadSelecting();
        return;
    }
    m_editor->prepare(RefEditForm::Edit, QStringLiteral("Редактирование VIP клиента"),
                      QStringLiteral("Сохранить"));
    m_editor->setClient(*client);
    m_editor->exec();
    // The name from before editing is reselected. After a rename that name is no longer listed, so
    // no row is made current.
    reloadSelecting(name);
}

void TClientManagerForm::DelBtnClick()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    // Nothing is removed unless the question returns true.
    if (!Prompt::instance().question(this, QStringLiteral("Подтверждение удаления"),
                                     QStringLiteral("Вы действительно хотите удалить VIP клиента?")))
        return;
    Clients::remove(*m_db, name);
    reloadSelecting();
}
