/*
 * Builds the shared manager window and the plain name-list manager on top of it. The constructor
 * stacks a heading, a middle row and a status line. Subclasses then put their list into the middle
 * row with setCentralWidget or setLeftPanel and add buttons to the right-hand column with
 * addCommandButton. Each show made by code calls the subclass's loadList. RefNameManagerForm turns
 * a name list into rows, updates the count text and moves the focus into the list.
 */
#include "refmanagerform.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

RefManagerForm::RefManagerForm(QWidget *parent, const QString &objectName, const QString &title,
                               const QString &heading)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 4);
    m_heading = new QLabel(heading, this);
    m_heading->setObjectName(QStringLiteral("Heading"));
    root->addWidget(m_heading);

    m_middle = new QHBoxLayout;
    m_buttons = new QVBoxLayout;
    m_buttons->setSpacing(6);
    // The column starts as a stretch followed by "Закрыть", and addCommandButton relies on these
    // two items staying last.
    m_buttons->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    close->setAutoDefault(false);
    close->setMinimumWidth(110);
    connect(close, &QPushButton::clicked, this, &QDialog::reject); // Esc rejects too
    m_buttons->addWidget(close);
    m_middle->addLayout(m_buttons);
    root->addLayout(m_middle, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusBar"));
    m_status->setFrameShape(QFrame::Panel);
    m_status->setFrameShadow(QFrame::Sunken);
    m_status->setContentsMargins(4, 1, 4, 1);
    root->addWidget(m_status);
    resize(520, 380);
}

// Inserting at count minus two keeps each new button in the order added and above the stretch. The
// first goes to index 0 of (stretch, Закрыть); the second goes to index 1 of (first, stretch,
// Закрыть).
QPushButton *RefManagerForm::addCommandButton(const QString &objectName, const QString &caption,
                                              bool bold)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    b->setMinimumWidth(110);
    if (bold) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
    // Before the stretch that keeps "Закрыть" at the bottom.
    m_buttons->insertWidget(m_buttons->count() - 2, b);
    return b;
}

void RefManagerForm::setCentralWidget(QWidget *w)
{
    m_central = w;
    // The middle row holds the button column from the start, so count minus one puts the widget
    // just left of it, and stretch 1 gives it the spare width. A left panel inserted at index 0
    // stays left of it whichever is added first.
    m_middle->insertWidget(m_middle->count() - 1, w, 1);
}

void RefManagerForm::setLeftPanel(QWidget *w) { m_middle->insertWidget(0, w); }

void RefManagerForm::setStatusText(const QString &text) { m_status->setText(text); }

void RefManagerForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows made by code, such as show or exec, reload the list. A spontaneous show from the
    // window system, such as restoring from minimised, keeps the list as it is.
    if (!event->spontaneous())
        loadList();
}

RefNameManagerForm::RefNameManagerForm(QWidget *parent, const QString &objectName,
                                       const QString &title, const QString &heading,
                                       const QString &statusPrefix)
    : RefManagerForm(parent, objectName, title, heading), m_statusPrefix(statusPrefix)
{
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The lambda calls the virtual itemDoubleClicked that the subclass supplies.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { itemDoubleClicked(); });
    setCentralWidget(m_list);
}

QString RefNameManagerForm::selectedName() const
{
    const QList<QListWidgetItem *> items = m_list->selectedItems();
    // With single selection at most one item is selected, so the first item is the selected name.
    return items.isEmpty() ? QString() : items.first()->text();
}

void RefNameManagerForm::setNames(const QStringList &names)
{
    m_list->clear();
    m_list->addItems(names);
    updateCount();
    m_list->setFocus();
}

void RefNameManagerForm::reloadSelecting(const QString &name)
{
    loadList();
    if (name.isEmpty())
        return;
    // Only an exact match is made current. When the name is no longer listed, for example after a
    // rename or delete, this call sets no current item.
    const QList<QListWidgetItem *> found = m_list->findItems(name, Qt::MatchExactly);
    if (!found.isEmpty())
        m_list->setCurrentItem(found.first());
}

void RefNameManagerForm::updateCount()
{
    // The count comes from the list's rows: the prefix "Всего VIP клиентов: " with 3 rows gives
    // "Всего VIP клиентов: 3".
    setStatusText(m_statusPrefix + QString::number(m_list->count()));
}
