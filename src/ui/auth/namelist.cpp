/*
 * Builds the standard layout for a dialog listing names: a heading, the list with a column of
 * buttons beside it, and a count label below. Buttons added with addButton() are stacked at the
 * top of the column, and the close button sits at the bottom. Each item keeps its id under
 * Qt::UserRole. The count is shown only after updateCount() or removeSelected() has been called.
 */
#include "namelist.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

NameList::NameList(QDialog *dialog, const QString &heading, const QString &countCaption)
    : m_countCaption(countCaption)
{
    auto *title = new QLabel(heading, dialog);
    title->setObjectName(QStringLiteral("HeadingLabel"));
    m_list = new QListWidget(dialog);
    m_list->setObjectName(QStringLiteral("NameList"));
    m_count = new QLabel(dialog);
    m_count->setObjectName(QStringLiteral("StatusLabel"));
    m_count->setFrameShape(QFrame::StyledPanel);
    m_count->setFrameShadow(QFrame::Sunken);
    m_buttons = new QVBoxLayout;
    // The stretch splits the button column; addButton() inserts above it and addCloseButton()
    // appends below it.
    m_buttons->addStretch();

    auto *middle = new QHBoxLayout;
    middle->addWidget(m_list, 1);
    middle->addLayout(m_buttons);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(title);
    layout->addLayout(middle, 1);
    layout->addWidget(m_count);
}

QPushButton *NameList::addButton(const QString &name, const QString &caption, bool bold)
{
    auto *button = new QPushButton(caption, m_list->parentWidget());
    button->setObjectName(name);
    button->setAutoDefault(false);
    if (bold) {
        QFont f = button->font();
        f.setBold(true);
        button->setFont(f);
    }
    // Inserting at count() - 1 puts the new button just before the stretch and after the buttons
    // added earlier.
    m_buttons->insertWidget(m_buttons->count() - 1, button);
    return button;
}

QPushButton *NameList::addCloseButton()
{
    auto *button = new QPushButton(QStringLiteral("Закрыть"), m_list->parentWidget());
    button->setObjectName(QStringLiteral("CloseBtn"));
    button->setAutoDefault(false);
    m_buttons->addWidget(button);
    // The list was created with the constructor's dialog as parent, so its parent is that dialog.
    auto *dialog = static_cast<QDialog *>(m_list->parentWidget());
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::reject);
    return button;
}

int NameList::selectedId() const
{
    const QListWidgetItem *item = m_list->currentItem();
    // Returns 0 when there is no current item or the current item is not selected, so callers
    // treat 0 as no choice.
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : 0;
}

QString NameList::selectedName() const
{
    const QListWidgetItem *item = m_list->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void NameList::removeSelected()
{
    // Deleting the item removes it from the list; with no current item this deletes nothing, and
    // the count is still refreshed.
    delete m_list->currentItem();
    updateCount();
}

// With a caption of "Users: " and three items, the label reads "Users: 3".
void NameList::updateCount() { m_count->setText(m_countCaption + QString::number(m_list->count())); }
