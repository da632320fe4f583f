/*
 * Edits a seating plan held as a SeatLayout::Layout and mirrors it in a table of coloured cells.
 * Clicks, Space, Delete and typed numbers all end in setCell, which changes the model, redraws one
 * cell and reruns the check. Whole-plan changes (load, seat count, generation, resize) go through
 * showLayout instead. m_filling stops the table's own cellChanged signals, raised while cells are
 * redrawn, from being read back as user edits. m_custom decides whether a seat-count change
 * regenerates the plan.
 */
#include "seatlayouteditor.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using SeatLayout::Cell;
using SeatLayout::Kind;

namespace {

// This item role holds the seat number of a seat cell and 0 for every other kind, so the editor
// starts from the number rather than the shown caption.
constexpr int kSeatRole = Qt::UserRole + 1;

// A cell is edited as its seat number: empty for any other kind, digits only.
class SeatNumberDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The editor accepts only 0 to 9999. The stock setModelData writes the typed text back into
    // the item, which raises cellChanged and so reaches cellEdited.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *e = new QLineEdit(parent);
        e->setValidator(new QIntValidator(0, 9999, e));
        e->setAlignment(Qt::AlignCenter);
        return e;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const int seat = index.data(kSeatRole).toInt();
        // Non-seat cells hold 0 and open with an empty editor, so typing replaces captions such as
        // "проход".
        static_cast<QLineEdit *>(editor)->setText(seat > 0 ? QString::number(seat) : QString());
    }
};

QColor cellColour(Kind kind)
{
    switch (kind) {
    case Kind::Seat: return QColor(232, 245, 233);
    case Kind::Aisle: return QColor(236, 239, 241);
    case Kind::Door: return QColor(215, 204, 200);
    case Kind::Driver: return QColor(207, 216, 220);
    case Kind::WC: return QColor(225, 245, 254);
    case Kind::Empty: return QColor(255, 255, 255);
    }
    return {};
}

QString cellText(const Cell &cell)
{
    switch (cell.kind) {
    case Kind::Seat: return QString::number(cell.seat);
    case Kind::Aisle: return QStringLiteral("проход");
    case Kind::Door: return QStringLiteral("дверь");
    case Kind::Driver: return QStringLiteral("водит.");
    case Kind::WC: return QStringLiteral("WC");
    case Kind::Empty: return QString();
    }
    return {};
}

} // namespace

SeatLayoutEditor::SeatLayoutEditor(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SeatLayoutEditor"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    auto *toolRow = new QHBoxLayout;
    toolRow->addWidget(new QLabel(QStringLiteral("Щелчок по клетке делает её:"), this));
    m_tools = new QButtonGroup(this);
    // Each button's group id is the kind's integer value, so idClicked and setTool convert between
    // a button and a kind with a cast.
    const std::pair<Kind, const char *> tools[] = {
        {Kind::Seat, "ToolSeat"},     {Kind::Aisle, "ToolAisle"}, {Kind::Door, "ToolDoor"},
        {Kind::Driver, "ToolDriver"}, {Kind::WC, "ToolWC"},       {Kind::Empty, "ToolEmpty"}};
    for (const auto &[kind, name] : tools) {
        auto *b = new QToolButton(this);
        b->setText(SeatLayout::kindName(kind));
        b->setObjectName(QString::fromLatin1(name));
        b->setCheckable(true);
        // Only the starting tool's button is checked. Because the group is exclusive, later checks
        // uncheck the rest.
        b->setChecked(kind == m_tool);
        m_tools->addButton(b, int(kind));
        toolRow->addWidget(b);
    }
    toolRow->addStretch(1);
    connect(m_tools, &QButtonGroup::idClicked, this, [this](int id) { m_tool = Kind(id); });
    root->addLayout(toolRow);

    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("LayoutGrid"));
    m_table->setAccessibleName(QStringLiteral("Схема салона"));
    m_table->setItemDelegate(new SeatNumberDelegate(m_table));
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(28);
    m_table->horizontalHeader()->setDefaultSectionSize(52);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key or a double click opens the number editor; the event filter takes Space and Delete
    // before that can happen.
    m_table->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::DoubleClicked);
    // The width leaves room for five 52-pixel columns plus 40 pixels.
    m_table->setMinimumSize(5 * 52 + 40, 300);
    m_table->installEventFilter(this);
    connect(m_table, &QTableWidget::cellClicked, this, &SeatLayoutEditor::applyTool);
    connect(m_table, &QTableWidget::cellChanged, this, &SeatLayoutEditor::cellEdited);

    auto *side = new QVBoxLayout;
    auto addButton = [&](const QString &caption, const char *name, auto handler) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        side->addWidget(b);
        return b;
    };
    addButton(QStringLiteral("Типовая схема"), "GeneratedLayoutBtn", [this] { generate(); });
    // These buttons pass one more or one fewer to resizePlan, which refuses counts below 1 or
    // above the SeatLayout maxima. For example, "Убрать ряд" does nothing when one row is left.
    addButton(QStringLiteral("Добавить ряд"), "AddRowBtn",
              [this] { resizePlan(m_layout.rows + 1, m_layout.columns); });
    addButton(QStringLiteral("Убрать ряд"), "RemoveRowBtn",
              [this] { resizePlan(m_layout.rows - 1, m_layout.columns); });
    addButton(QStringLiteral("Добавить столбец"), "AddColumnBtn",
              [this] { resizePlan(m_layout.rows, m_layout.columns + 1); });
    addButton(QStringLiteral("Убрать столбец"), "RemoveColumnBtn",
              [this] { resizePlan(m_layout.rows, m_layout.columns - 1); });
    side->addStretch(1);

    auto *body = new QHBoxLayout;
    body->addWidget(m_table, 1);
    body->addLayout(side);
    root->addLayout(body);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("LayoutStatus"));
    m_status->setWordWrap(true);
    root->addWidget(m_status);

    // Fills the table and the status once, so the widget is complete before a type is loaded.
    setPlan(QString(), 1);
}

void SeatLayoutEditor::setPlan(const QString &stored, int seats)
{
    m_seats = seats;
    QString unreadable;
    // fromText gives no value when the text can't be read and puts the reason in unreadable. A
    // plan that is read but empty counts as none of its own and is generated from seats.
    const std::optional<SeatLayout::Layout> own = SeatLayout::fromText(stored, &unreadable);
    m_custom = own && !own->isEmpty();
    m_layout = m_custom ? *own : SeatLayout::generated(seats);
    // A stored plan written by hand that cannot be read: said, not silently replaced.
    m_loadNote = own ? QString()
                     : QStringLiteral("Сохранённую схему прочитать не удалось, показана типовая: %1 "
                                      "При сохранении типа будет записана схема, показанная здесь.")
                           .arg(unreadable);
    showLayout();
}

void SeatLayoutEditor::setSeatCount(int seats)
{
    // An unchanged count does nothing. Otherwise the plan is redrawn even when it is custom,
    // because the check depends on m_seats.
    if (seats == m_seats)
        return;
    m_seats = seats;
    // Only an untouched plan follows the count; a hand-edited plan keeps its cells.
    if (!m_custom)
        m_layout = SeatLayout::generated(seats);
    showLayout();
}

void SeatLayoutEditor::generate()
{
    // Drops hand edits and the load note, so later seat-count changes regenerate the plan again.
    m_layout = SeatLayout::generated(m_seats);
    m_custom = false;
    m_loadNote.clear();
    showLayout();
}

void SeatLayoutEditor::setTool(Kind kind)
{
    m_tool = kind;
    // setChecked does not emit idClicked, so m_tool is set directly.
    if (QAbstractButton *b = m_tools->button(int(kind)))
        b->setChecked(true);
}

void SeatLayoutEditor::showLayout()
{
    // The flag stays set for the whole fill, so cellEdited ignores every cellChanged raised by
    // setItem and setText.
    m_filling = true;
    m_table->setRowCount(m_layout.rows);
    m_table->setColumnCount(m_layout.columns);
    for (int r = 0; r < m_layout.rows; ++r) {
        m_table->setVerticalHeaderItem(r, new QTableWidgetItem(QString::number(r + 1)));
        for (int c = 0; c < m_layout.columns; ++c)
            showCell(r, c);
    }
    m_filling = false;
    updateStatus();
}

void SeatLayoutEditor::showCell(int r, int c)
{
    const Cell &cell = m_layout.at(r, c);
    // The flag is saved and restored rather than cleared. Inside showLayout it stays set for the
    // rest of the fill; inside setCell called from cellEdited it stops the nested cellChanged from
    // being handled.
    const bool filling = m_filling;
    m_filling = true;
    QTableWidgetItem *item = m_table->item(r, c);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        m_table->setItem(r, c, item);
    }
    item->setText(cellText(cell));
    item->setData(kSeatRole, cell.kind == Kind::Seat ? cell.seat : 0);
    item->setBackground(cellColour(cell.kind));
    QFont f = m_table->font();
    f.setBold(cell.kind == Kind::Seat);
    // Captions of other kinds use 85% of the table's point size, so 10 pt becomes 8.5 pt.
    if (cell.kind != Kind::Seat)
        f.setPointSizeF(f.pointSizeF() * 0.85);
    item->setFont(f);
    item->setToolTip(cell.kind == Kind::Seat ? QStringLiteral("Место %1").arg(cell.seat)
                                             : SeatLayout::kindName(cell.kind));
    m_filling = filling;
}

void SeatLayoutEditor::setCell(int r, int c, const Cell &cell)
{
    // Out-of-range cells are ignored, including row or column -1 when the table has no current
    // cell.
    if (r < 0 || c < 0 || r >= m_layout.rows || c >= m_layout.columns)
        return;
    m_layout.set(r, c, cell);
    // Any single-cell change marks the plan as hand-made.
    m_custom = true;
    showCell(r, c);
    updateStatus();
}

int SeatLayoutEditor::nextFreeSeat() const
{
    // Slots 1 to m_seats flag the numbers already on the plan; a number outside that range only
    // raises highest.
    std::vector<bool> used(size_t(m_seats) + 2, false);
    int highest = 0;
    for (int n : m_layout.seats()) {
        highest = std::max(highest, n);
        if (n >= 1 && n <= m_seats)
            used[size_t(n)] = true;
    }
    // Returns the lowest missing number in range, otherwise one past the highest number on the
    // plan. With 4 seats, {1, 2, 4} gives 3, {1, 2, 3, 4} gives 5, and {1, 2, 3, 4, 7} gives 8.
    for (int n = 1; n <= m_seats; ++n) {
        if (!used[size_t(n)])
            return n;
    }
    return highest + 1;
}

void SeatLayoutEditor::applyTool(int r, int c)
{
    if (r < 0 || c < 0 || r >= m_layout.rows || c >= m_layout.columns)
        return;
    if (m_tool == Kind::Seat) {
        // A seat keeps its number; a click on it lets the number be typed.
        if (m_layout.at(r, c).kind == Kind::Seat) {
            m_table->setCurrentCell(r, c);
            m_table->editItem(m_table->item(r, c));
            return;
        }
        // A new seat gets the lowest free number, so clicking empty cells one after another
        // numbers them 1, 2, 3 and so on.
        setCell(r, c, Cell{Kind::Seat, nextFreeSeat()});
        return;
    }
    setCell(r, c, Cell{m_tool, 0});
}

void SeatLayoutEditor::cellEdited(int r, int c)
{
    if (m_filling)
        return;
    const QString text = m_table->item(r, c)->text().trimmed();
    bool number = false;
    const int seat = text.toInt(&number);
    // Cleared text gives a default cell. A positive number gives that seat, even when the number
    // is already used elsewhere on the plan.
    if (text.isEmpty())
        setCell(r, c, Cell{});
    else if (number && seat > 0)
        setCell(r, c, Cell{Kind::Seat, seat});
    else
        showCell(r, c); // "0" or text the validator let through: the cell stays as it was
}

void SeatLayoutEditor::resizePlan(int rows, int columns)
{
    if (rows < 1 || columns < 1 || rows > SeatLayout::MaxRows || columns > SeatLayout::MaxColumns)
        return;
    m_layout.resize(rows, columns);
    // A resized plan counts as hand-made and is redrawn whole, because rows or columns were added
    // or removed.
    m_custom = true;
    showLayout();
}

void SeatLayoutEditor::updateStatus()
{
    const QString problem = this->problem();
    // The load note comes first and stays until generate clears it or another plan is set; any
    // current problem follows it after a space.
    if (!m_loadNote.isEmpty()) {
        m_status->setStyleSheet(QStringLiteral("color: #8a4b00;"));
        m_status->setText(m_loadNote + (problem.isEmpty() ? QString() : u' ' + problem));
    } else if (problem.isEmpty()) {
        m_status->setStyleSheet(QStringLiteral("color: #1b5e20;"));
        m_status->setText(QStringLiteral("Схема в порядке: на ней все места от 1 до %1.").arg(m_seats));
    } else {
        m_status->setStyleSheet(QStringLiteral("color: #b71c1c;"));
        m_status->setText(problem);
    }
}

bool SeatLayoutEditor::eventFilter(QObject *watched, QEvent *event)
{
    // While a number is typed the keys go to the cell's editor, not here.
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int r = m_table->currentRow();
        const int c = m_table->currentColumn();
        // Space acts as a click on the current cell. Returning true keeps the AnyKeyPressed
        // trigger from opening the editor with that key.
        if (key == Qt::Key_Space) {
            applyTool(r, c);
            return true;
        }
        if (key == Qt::Key_Delete) {
            setCell(r, c, Cell{});
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
