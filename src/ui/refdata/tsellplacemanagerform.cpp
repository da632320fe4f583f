/*
 * Manages sale point names without an editor. Names come from input prompts and go straight to
 * SalePoints, whose create and rename report an Outcome plus the name actually written.
 * showOutcome turns that Outcome into nothing, a duplicate warning, or a reload that selects the
 * written name. The default button marks the selected point and only reports it, since no name
 * changes.
 */
#include "tsellplacemanagerform.h"

#include "app/prompt.h"

#include <QListWidget>
#include <QPushButton>

TSellPlaceManagerForm::TSellPlaceManagerForm(QWidget *parent)
    : RefNameManagerForm(parent, QStringLiteral("TSellPlaceManagerForm"), QStringLiteral("Точки продаж"),
                         QStringLiteral("В системе существуют следующие точки продаж:"),
                         QStringLiteral("Всего точек продаж: "))
{
    connect(addCommandButton(QStringLiteral("NewBtn"), QStringLiteral("Создать"), true),
            &QPushButton::clicked, this, &TSellPlaceManagerForm::NewBtnClick);
    connect(addCommandButton(QStringLiteral("RenameBtn"), QStringLiteral("Переименовать")),
            &QPushButton::clicked, this, &TSellPlaceManagerForm::RenameBtnClick);
    connect(addCommandButton(QStringLiteral("DefaultBtn"), QStringLiteral("По умолчанию")),
            &QPushButton::clicked, this, &TSellPlaceManagerForm::DefaultBtnClick);
    connect(addCommandButton(QStringLiteral("DeleteBtn"), QStringLiteral("Удалить")),
            &QPushButton::clicked, this, &TSellPlaceManagerForm::DeleteBtnClick);
}

void TSellPlaceManagerForm::loadList() { setNames(SalePoints::names(*m_db)); }

void TSellPlaceManagerForm::NewBtnClick()
{
    const QString typed = Prompt::instance().input(this, QStringLiteral("Новая точка"),
                                                   QStringLiteral("Название:"), QString());
    QString created;
    // The name to select is the one create wrote into created, not the raw typed text.
    showOutcome(SalePoints::create(*m_db, typed, &created), created);
}

void TSellPlaceManagerForm::showOutcome(SalePoints::Outcome outcome, const QString &name)
{
    switch (outcome) {
    // Nothing was written, so there is no message and no reload.
    case SalePoints::Outcome::Nothing:
        return;
    case SalePoints::Outcome::Duplicate:
        Prompt::instance().warning(this, QStringLiteral("Ошибка"), SalePoints::duplicateMessage());
        return;
    case SalePoints::Outcome::Done:
        reloadSelecting(name);
        return;
    }
}

void TSellPlaceManagerForm::RenameBtnClick()
{
    const QString current = selectedName();
    // Rename, default and delete need a selection; with none they do nothing.
    if (current.isEmpty())
        return;
    const QString typed = Prompt::instance().input(this, QStringLiteral("Переименование точки"),
                                                   QStringLiteral("Новое название:"), current);
    QString renamed;
    showOutcome(SalePoints::rename(*m_db, current, typed, &renamed), renamed);
}

void TSellPlaceManagerForm::DefaultBtnClick()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    SalePoints::setDefault(*m_db, name);
    Prompt::instance().message(this, QStringLiteral("Точка «%1» установлена по умолчанию.").arg(name));
    // Focus goes back to the list after the message box, so work on the list can go on from the
    // keyboard.
    list()->setFocus();
}

void TSellPlaceManagerForm::DeleteBtnClick()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    if (!Prompt::instance().question(this, QStringLiteral("Подтверждение удаления"),
                                     QStringLiteral("Вы действительно хотите удалить точку?")))
        return;
    SalePoints::remove(*m_db, name);
    // The list is reloaded with no name to select, since the removed one is gone.
    reloadSelecting();
}
