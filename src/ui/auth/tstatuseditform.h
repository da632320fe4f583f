#pragma once
// The permission matrix of one status: a check box per permission key under its group,
// and the reserved page for data fields (its tab is not shown, nothing on it is saved).

#include <QDialog>
#include <QHash>

class Database;
class QCheckBox;
class QTableWidget;
class QTabWidget;

class TStatusEditForm : public QDialog
{
    Q_OBJECT
public:
    explicit TStatusEditForm(QWidget *parent = nullptr);

    void setup(Database *db) { m_db = db; }

    // Loads the status's boxes and opens modally.
    void openFor(int statusId);
    // What openFor does before exec().
    void load(int statusId);
    bool isNewStatus() const { return m_new; }

    QCheckBox *box(const QString &key) const { return m_boxes.value(key); }
    QTableWidget *editorsGrid() const { return m_editors; }
    QTableWidget *fieldsGrid() const { return m_fields; }
    QTabWidget *pages() const { return m_pages; }

    void SaveBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Database *m_db = nullptr;
    int m_statusId = 0;
    bool m_new = true;
    QTabWidget *m_pages;
    QTableWidget *m_editors;
    QTableWidget *m_fields;
    QHash<QString, QCheckBox *> m_boxes;
    QWidget *m_save;
};
