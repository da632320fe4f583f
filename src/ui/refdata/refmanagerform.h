#pragma once
// The frame every reference-data manager shares: a heading line, the list in the
// middle (with an optional panel on its left), the command buttons on the right with
// "Закрыть" (also Esc) at the bottom, and a status line with the count. The list is
// loaded each time the manager is opened. Resizable and maximisable.

#include <QDialog>

class Database;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QVBoxLayout;

class RefManagerForm : public QDialog
{
    Q_OBJECT
public:
    void setDatabase(Database *db) { m_db = db; }

    QLabel *heading() const { return m_heading; }
    QLabel *statusLine() const { return m_status; }

protected:
    RefManagerForm(QWidget *parent, const QString &objectName, const QString &title,
                   const QString &heading);

    // A button of the right-hand column, in the order added.
    QPushButton *addCommandButton(const QString &objectName, const QString &caption,
                                  bool bold = false);
    void setCentralWidget(QWidget *w);
    void setLeftPanel(QWidget *w);
    void setStatusText(const QString &text);

    // Fills the list from the table; run each time the manager is shown.
    virtual void loadList() = 0;
    void showEvent(QShowEvent *event) override;

    Database *m_db = nullptr;

private:
    QLabel *m_heading = nullptr;
    QLabel *m_status = nullptr;
    QHBoxLayout *m_middle = nullptr;
    QVBoxLayout *m_buttons = nullptr;
    QWidget *m_central = nullptr;
};

// A manager whose list is a plain list of names, alphabetically, with a count after a
// fixed text in the status line.
class RefNameManagerForm : public RefManagerForm
{
    Q_OBJECT
public:
    QListWidget *list() const { return m_list; }

protected:
    RefNameManagerForm(QWidget *parent, const QString &objectName, const QString &title,
                       const QString &heading, const QString &statusPrefix);

    // The selected name, empty when no name is selected.
    QString selectedName() const;
    // Shows the names (already in order), updates the count and puts the focus in the list.
    void setNames(const QStringList &names);
    // After a change: the list read again (a change by name may touch several rows of
    // that name), with `name` selected when it is listed.
    void reloadSelecting(const QString &name = QString());
    // Run by a double click on a name.
    virtual void itemDoubleClicked() = 0;

private:
    void updateCount();

    QListWidget *m_list = nullptr;
    QString m_statusPrefix;
};
