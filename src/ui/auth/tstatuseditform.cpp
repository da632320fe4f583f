/*
 * The permission matrix editor for one status. The constructor walks Permissions::keys() once. It
 * puts a bold heading row before each new group, then a row per key holding the hidden key, its
 * caption and a centred check box; every box is kept in m_boxes under its key. load() clears every
 * box and ticks those that the stored matrix marks. SaveBtnClick collects the state of every box
 * and closes only when Statuses::save accepts it. setup() must provide the database before load or
 * save run.
 */
#include "tstatuseditform.h"

#include "app/prompt.h"
#include "auth/permissions.h"
#include "auth/statuses.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Builds a display-only table: no selection, no editing, no keyboard focus and fixed column
// widths. Only as many columns get a width as the list holds.
QTableWidget *makeGrid(QWidget *parent, const QString &name, const QStringList &captions,
                       const QList<int> &widths)
{
    auto *grid = new QTableWidget(0, int(captions.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(captions);
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setFocusPolicy(Qt::NoFocus);
    for (int c = 0; c < widths.size(); ++c)
        grid->setColumnWidth(c, widths.at(c));
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    return grid;
}

// A group row: its caption across the visible columns, centred, bold, light grey.
void addGroupRow(QTableWidget *grid, int firstColumn, const QString &caption)
{
    // New rows always go to the end, so group rows and key rows appear in the order they are
    // added.
    const int row = grid->rowCount();
    grid->insertRow(row);
    auto *item = new QTableWidgetItem(caption);
    item->setTextAlignment(Qt::AlignCenter);
    QFont bold = grid->font();
    bold.setBold(true);
    item->setFont(bold);
    item->setBackground(QColor(244, 244, 244));
    grid->setItem(row, firstColumn, item);
    // The caption spans from firstColumn to the last column. In the editors grid, with 3 columns
    // and firstColumn 1, it covers columns 1 and 2 and leaves out the hidden key column.
    grid->setSpan(row, firstColumn, 1, grid->columnCount() - firstColumn);
}

QCheckBox *centredBox(QTableWidget *grid, int row, int column, const QString &name)
{
    // A bare cell widget would sit left-aligned, so the box goes into a container whose
    // margin-free layout centres it. The white fill keeps the cell plain behind the box.
    auto *cell = new QWidget(grid);
    cell->setAutoFillBackground(true);
    cell->setStyleSheet(QStringLiteral("background: white"));
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignCenter);
    auto *box = new QCheckBox(cell);
    // The box's object name is the permission key, so it can be found by name as well as through
    // m_boxes.
    box->setObjectName(name);
    layout->addWidget(box);
    grid->setCellWidget(row, column, cell);
    return box;
}

} // namespace

TStatusEditForm::TStatusEditForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TStatusEditForm"));
    setWindowTitle(QStringLiteral("Редактирование статуса"));

    auto *heading = new QLabel(QStringLiteral("Сформируйте права доступа для данного статуса:"), this);
    heading->setObjectName(QStringLiteral("HeadingLabel"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));

    // Hidden first column: the key.
    m_editors = makeGrid(m_pages, QStringLiteral("EditorsGrid"),
                         {QStringLiteral("Поле"), QStringLiteral("Наименование редактора"),
                          QStringLiteral("Доступ")},
                         {0, 340, 60});
    // Column 0 carries the key with zero width and is hidden, so only caption and box are seen.
    m_editors->setColumnHidden(0, true);
    QString group;
    // A heading is added whenever the group differs from the previous key's. Keys of one group
    // must therefore be adjacent: A, A, B gives heading A, two rows, heading B, one row, and a
    // group that reappears later gets a second heading.
    for (const PermissionKey &k : Permissions::keys()) {
        if (k.group != group) {
            group = k.group;
            addGroupRow(m_editors, 1, group);
        }
        const int row = m_editors->rowCount();
        m_editors->insertRow(row);
        m_editors->setItem(row, 0, new QTableWidgetItem(k.key));
        m_editors->setItem(row, 1, new QTableWidgetItem(k.caption));
        // QHash::insert replaces on a duplicate key, so only the last box added for a key is
        // tracked.
        m_boxes.insert(k.key, centredBox(m_editors, row, 2, k.key));
    }
    m_pages->addTab(m_editors, QStringLiteral("Редакторы данных"));

    // Reserved for keys beginning with "_" (view and change rights on data fields).
    m_fields = makeGrid(m_pages, QStringLiteral("FieldsGrid"),
                        {QStringLiteral("Поле"), QStringLiteral("Область данных"),
                         QStringLiteral("Просмотр"), QStringLiteral("Изменение")},
                        {0, 280, 60, 60});
    m_fields->setColumnHidden(0, true);
    addGroupRow(m_fields, 1, QStringLiteral("Заказ"));
    m_pages->addTab(m_fields, QStringLiteral("Поля данных"));
    // The data-field page is built and added as tab 1 but kept hidden.
    m_pages->setTabVisible(1, false);

    auto *save = new QPushButton(QStringLiteral("Сохранить"), this);
    save->setObjectName(QStringLiteral("SaveBtn"));
    save->setDefault(true);
    save->setFont(bold);
    connect(save, &QPushButton::clicked, this, &TStatusEditForm::SaveBtnClick);
    m_save = save;
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    // Not auto-default, so Enter keeps going to Save even when Cancel has focus.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    // The height fits every editors-grid row without scrolling: header height plus rows times
    // default row height plus 4. For example, a 20 px header and 10 rows of 30 px give 324, and
    // the dialog is fixed at 440 by 444.
    const int gridHeight = m_editors->horizontalHeader()->height()
                           + m_editors->rowCount() * m_editors->verticalHeader()->defaultSectionSize() + 4;
    setFixedSize(440, gridHeight + 120);
}

void TStatusEditForm::load(int statusId)
{
    m_statusId = statusId;
    // Every box is cleared first so keys the stored matrix leaves out show unchecked instead of
    // the previous status's state.
    for (QCheckBox *box : std::as_const(m_boxes))
        box->setChecked(false);
    const Statuses::Matrix m = Statuses::read(*m_db, statusId);
    // m_new records whether the stored matrix was missing, and isNewStatus reports it.
    m_new = !m.existing;
    // Keys beginning with "_" belong to the data-field page, which has no key rows yet.
    const QHash<QString, bool> shown = m.boxes();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        m_boxes.value(it.key())->setChecked(it.value());
}

void TStatusEditForm::openFor(int statusId)
{
    // load must come first, since exec blocks until the dialog is closed.
    load(statusId);
    exec();
}

void TStatusEditForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Every showing starts on the first tab with focus on Save.
    m_pages->setCurrentIndex(0);
    m_save->setFocus();
}

void TStatusEditForm::SaveBtnClick()
{
    // Unchecked boxes are included too, so save receives a value for every key in the grid.
    QHash<QString, bool> boxes;
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        boxes.insert(it.key(), it.value()->isChecked());
    // When save refuses, the warning shows Statuses' message and the dialog stays open for another
    // try.
    if (!Statuses::save(*m_db, m_statusId, boxes)) {
        Prompt::instance().warning(this, QStringLiteral("Сообщение"), Statuses::emptyMessage());
        return;
    }
    accept();
}
