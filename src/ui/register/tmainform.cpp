#include "tmainform.h"

// Placeholder until the main window is built.
TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TMainForm"));
    setWindowTitle(QStringLiteral("Rovanex"));
}
TMainForm::~TMainForm() = default;
void TMainForm::setDatabase(Database *db) { m_db = db; }
void TMainForm::applyPermissions(const QSet<QString> &) {}
void TMainForm::setSignedInUser(const SignedInUser &user) { m_user = user; }
QAction *TMainForm::command(const QString &name) const { return m_byName.value(name); }
void TMainForm::fillList(bool) {}
int TMainForm::currentTripId() const { return 0; }
QList<int> TMainForm::selectedTripIds() const { return {}; }
void TMainForm::setFilter(const TripList::Query &query, bool applied)
{
    m_filter = query;
    m_filterApplied = applied;
}
void TMainForm::showEvent(QShowEvent *event) { QMainWindow::showEvent(event); }
