#pragma once
// "Поиск VIP клиента": the VIP clients by name and phone; the cashier picks one with
// "Выбрать" or a double click.

#include "sale/documents.h"

#include <QDialog>
#include <optional>

class Database;
class QTableWidget;

class TClientSearchForm : public QDialog
{
    Q_OBJECT
public:
    explicit TClientSearchForm(QWidget *parent = nullptr);

    void setDatabase(Database *db) { m_db = db; }
    QTableWidget *grid() const { return m_grid; }

    // Shows the window modally; the chosen client, or none.
    std::optional<Documents::Client> choose();
    // The client of the current row after "Выбрать" or a double click.
    const std::optional<Documents::Client> &chosen() const { return m_chosen; }

    // Lists the clients (done whenever the window is shown).
    void LoadClients();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SelectBtnClick();

    Database *m_db = nullptr;
    QTableWidget *m_grid = nullptr;
    std::optional<Documents::Client> m_chosen;
};
