/*
 * Lists the VIP clients from the database in a read-only grid, one row per client, and returns the
 * one the cashier picks. choose() clears any earlier pick and runs the dialog modally. Each
 * showing reloads the list through showEvent. "Выбрать" or a double click stores the current row's
 * name and phone in m_chosen and accepts, so choose() returns that client, or nothing when the
 * window was closed without a pick.
 */
#include "tclientsearchform.h"

#include "dialogbuttons.h"
#include "gridsort.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TClientSearchForm::TClientSearchForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TClientSearchForm"));
    setWindowTitle(QStringLiteral("Поиск VIP клиента"));

    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(QStringLiteral("ClientGrid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Клиент"), QStringLiteral("Телефон")});
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_grid->setColumnWidth(0, 311);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(21);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sortOnHeaderClick(m_grid);
    m_grid->setFixedSize(520, 320);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &TClientSearchForm::SelectBtnClick);

    const DialogButtons buttons =
        makeDialogButtons(this, QStringLiteral("SelectBtn"), QStringLiteral("Выбрать"));
    connect(buttons.ok, &QPushButton::clicked, this, &TClientSearchForm::SelectBtnClick);
    auto *main = new QVBoxLayout(this);
    main->addWidget(m_grid);
    main->addLayout(buttons.row);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

std::optional<Documents::Client> TClientSearchForm::choose()
{
    // Cleared before exec(), so closing the window without a pick returns nothing rather than the
    // client from an earlier call.
    m_chosen.reset();
    exec();
    return m_chosen;
}

void TClientSearchForm::LoadClients()
{
    // Emptying the grid first means each showing starts over rather than appending, and a missing
    // database leaves an empty list.
    m_grid->setRowCount(0);
    if (m_db) {
        const QList<Documents::Client> clients = Documents::clients(*m_db);
        m_grid->setRowCount(int(clients.size()));
        for (int r = 0; r < clients.size(); ++r) {
            m_grid->setItem(r, 0, new QTableWidgetItem(clients[r].name));
            m_grid->setItem(r, 1, new QTableWidgetItem(clients[r].phone));
        }
    }
    // The fresh rows are in the order the database returned them, so a sort arrow from an earlier
    // header click would no longer match them.
    m_grid->horizontalHeader()->setSortIndicatorShown(false);
    // Selecting the first row lets "Выбрать" pick at once. With no rows the current row stays -1,
    // and SelectBtnClick then does nothing.
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, 0);
    m_grid->setFocus();
}

void TClientSearchForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_chosen.reset();
    LoadClients();
}

void TClientSearchForm::SelectBtnClick()
{
    const int row = m_grid->currentRow();
    if (row < 0)
        return; // no clients: nothing to choose
    // The phone cell is checked for null, so a row without a phone item gives an empty phone.
    m_chosen = Documents::Client{m_grid->item(row, 0)->text(),
                                 m_grid->item(row, 1) ? m_grid->item(row, 1)->text() : QString()};
    accept();
}
