#pragma once
// The list part shared by the users and statuses managers: a heading, a list of names
// that keeps each row's ID, a column of buttons and a status line with the count.

#include <QListWidget>
#include <vector>

class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;

class NameList
{
public:
    // Lays the dialog out: heading on top, list on the left, the buttons on the right
    // (added with addButton), the status line at the bottom.
    NameList(QDialog *dialog, const QString &heading, const QString &countCaption);

    QPushButton *addButton(const QString &name, const QString &caption, bool bold = false);
    // The closing button at the foot of the column ("Закрыть", Escape).
    QPushButton *addCloseButton();

    // Refills with (ID, name) rows; the row of `selectId` is selected (else the first).
    template<typename Entries, typename Id, typename Name>
    void fill(const Entries &entries, Id id, Name name, int selectId)
    {
        m_list->clear();
        for (const auto &e : entries) {
            auto *item = new QListWidgetItem(name(e), m_list);
            item->setData(Qt::UserRole, id(e));
            if (id(e) == selectId)
                m_list->setCurrentItem(item);
        }
        if (!m_list->currentItem() && m_list->count() > 0)
            m_list->setCurrentRow(0);
        updateCount();
    }
    // The selected row's ID and name; 0 when nothing is selected.
    int selectedId() const;
    QString selectedName() const;
    void removeSelected();
    void updateCount();

    QListWidget *list() const { return m_list; }
    QLabel *countLabel() const { return m_count; }

private:
    QListWidget *m_list;
    QLabel *m_count;
    QVBoxLayout *m_buttons;
    QString m_countCaption;
};
