/*
 * Lists every vehicle in a three-column grid and opens the shared vehicle editor to add or change
 * one. The grid's first column holds the id, hidden from view but read back by selectedId, so each
 * command works on the selected row's id. Adding and editing both reread the whole list once the
 * editor closes, whatever the outcome. Deleting asks first, then removes the record and the one
 * grid row without rereading. The editor must be given through setEditor before any button is
 * used, because the handlers call it without a check.
 */
#include "tworkermanagerform.h"

#include "app/prompt.h"
#include "refdata/vehicles.h"
#include "tworkereditform.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

TWorkerManagerForm::TWorkerManagerForm(QWidget *parent)
    : RefManagerForm(parent, QStringLiteral("TWorkerManagerForm"),
                     QStringLiteral("Транспортные средства"),
                     QStringLiteral("В системе существуют следующие транспортные средства:"))
{
    // Columns are 0 for the id, 1 for the make and 2 for the number; loadList and selectedId both
    // depend on this order.
    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Марка"), QStringLiteral("Номер")});
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The id column stays in the model while hidden, so selectedId can still read it.
    m_grid->setColumnHidden(0, true);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_grid->setColumnWidth(2, 120);
    m_grid->verticalHeader()->hide();
    // Whole-row, single selection means selectedItems always belongs to one row, and selectedId
    // takes that row from the first item.
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(21);
    // The cell's row and column arguments are dropped, and EditBtnClick reads the selection
    // instead; a double click has already selected the row.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &TWorkerManagerForm::EditBtnClick);
    setCentralWidget(m_grid);

    connect(addCommandButton(QStringLiteral("AddBtn"), QStringLiteral("Добавить"), true),
            &QPushButton::clicked, this, &TWorkerManagerForm::AddBtnClick);
    connect(addCommandButton(QStringLiteral("EditBtn"), QStringLiteral("Редактировать")),
            &QPushButton::clicked, this, &TWorkerManagerForm::EditBtnClick);
    connect(addCommandButton(QStringLiteral("DelBtn"), QStringLiteral("Удалить")),
            &QPushButton::clicked, this, &TWorkerManagerForm::DelBtnClick);
}

void TWorkerManagerForm::loadList()
{
    const QList<Vehicles::Row> rows = Vehicles::list(*m_db);
    // Dropping to zero rows first deletes every old item, so no stale cell survives when the new
    // count is set.
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const Vehicles::Row &v = rows.at(r);
        m_grid->setItem(r, 0, new QTableWidgetItem(QString::number(v.id)));
        m_grid->setItem(r, 1, new QTableWidgetItem(v.make));
        m_grid->setItem(r, 2, new QTableWidgetItem(v.number));
    }
    // With no vehicles the header is hidden as well, leaving an empty area rather than bare column
    // titles.
    m_grid->horizontalHeader()->setVisible(!rows.isEmpty());
    updateCount();
}

void TWorkerManagerForm::updateCount()
{
    setStatusText(QStringLiteral("Всего транспортных средств: %1").arg(m_grid->rowCount()));
}

// Returns 0 when nothing is selected, when the id cell is missing or when its text is not a
// number; every caller treats 0 as nothing to act on.
int TWorkerManagerForm::selectedId() const
{
    const QList<QTableWidgetItem *> items = m_grid->selectedItems();
    if (items.isEmpty())
        return 0;
    const QTableWidgetItem *id = m_grid->item(items.first()->row(), 0);
    return id ? id->text().toInt() : 0;
}

void TWorkerManagerForm::AddBtnClick()
{
    m_editor->prepare(RefEditForm::Create, QStringLiteral("Создание транспортного средства"),
                      QStringLiteral("Создать"));
    // An empty Vehicle puts the editor into a blank state for a new record.
    m_editor->setVehicle({});
    m_editor->exec();
    // The list is reread even after "Отмена", because adding the first driver already saved the
    // new vehicle.
    loadList();
}

void TWorkerManagerForm::EditBtnClick()
{
    const int id = selectedId();
    if (id == 0)
        return;
    const std::optional<Vehicles::Vehicle> vehicle = Vehicles::read(*m_db, id);
    if (!vehicle) { // deleted by another workstation since the list was read
        loadList();
        return;
    }
    // The editor is prepared only once the record has been read, so it never opens on a vehicle
    // that no longer exists.
    m_editor->prepare(RefEditForm::Edit, QStringLiteral("Редактирование транспортного средства"),
                      QStringLiteral("Сохранить"));
    m_editor->setVehicle(*vehicle);
    m_editor->exec();
    // Rereading after the editor closes also picks up changes that other workstations made
    // meanwhile.
    loadList();
}

void TWorkerManagerForm::DelBtnClick()
{
    const int id = selectedId();
    if (id == 0)
        return;
    if (!Prompt::instance().question(this, QStringLiteral("Подтверждение удаления"),
                                     QStringLiteral("Вы действительно хотите удалить транспортное средство?")))
        return;
    Vehicles::remove(*m_db, id);
    // The selection still exists here because selectedId found it before the modal question, so
    // first() has an item to read.
    m_grid->removeRow(m_grid->selectedItems().first()->row());
    // Deleting the last row hides the header, the same way loadList does for an empty list.
    m_grid->horizontalHeader()->setVisible(m_grid->rowCount() > 0);
    updateCount();
}
