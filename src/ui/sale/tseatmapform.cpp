/*
 * Draws the seat plan of the trip editor's vehicle in a separate window. PlanWidget paints the
 * body, the driver, the doors and the WC from a SeatLayout. A SeatButton for each grid row sits
 * over its seat cell; rows past the place count go into a "Без места" list. A reset or layout
 * change of the editor's model marks the map dirty; it is rebuilt at once if visible, otherwise on
 * the next show. dataChanged only refreshes the affected buttons, and the editor table's
 * current-row change moves the checked frame. Grid rows are counted from 1 here, while model rows
 * start at 0. A click makes a seat's row current in the editor. Enter returns focus to the editor,
 * and the arrows move focus using the coordinates kept in m_spots.
 */
#include "tseatmapform.h"

#include "seatgridmodel.h"
#include "twayform.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Sale;
using SeatLayout::Kind;

namespace {

// Colours of one seat state: the fill, the frame (also used for the backrest and the legend swatch
// border), and the colour of the number and caption.
struct Palette
{
    QColor background;
    QColor border;
    QColor text;
};

// Used both for painting seats and for the legend swatches. A value outside the switch gets
// default, invalid colours.
Palette paletteOf(SeatState state)
{
    switch (state) {
    case SeatState::Free:
        return {QColor(255, 255, 255), QColor(67, 160, 71), QColor(27, 94, 32)};
    case SeatState::Booked:
        return {QColor(255, 236, 153), QColor(191, 140, 0), QColor(80, 60, 0)};
    case SeatState::Sold:
        return {QColor(176, 190, 197), QColor(84, 110, 122), QColor(33, 33, 33)};
    case SeatState::Unsaved:
        // The grid's own row mark: pale green with the dark-red number.
        return {SeatGridModel::kMarkBackground, SeatGridModel::kMarkText, SeatGridModel::kMarkText};
    case SeatState::TakenElsewhere:
        return {QColor(255, 205, 210), QColor(198, 40, 40), QColor(183, 28, 28)};
    }
    return {};
}

// The short word under the seat number; the booked seat shows whose it is.
QString captionOf(SeatState state, const SeatRow &row)
{
    switch (state) {
    case SeatState::Free:
        return QStringLiteral("свободно");
    case SeatState::Booked:
        // The first word of the passenger column, with blanks skipped. "  Alpha Beta" gives
        // "Alpha", and an empty column gives an empty caption.
        return row.text[ColPassenger].trimmed().section(u' ', 0, 0, QString::SectionSkipEmpty);
    case SeatState::Sold:
        return QStringLiteral("продано");
    case SeatState::Unsaved:
        return QStringLiteral("не сохр.");
    case SeatState::TakenElsewhere:
        return QStringLiteral("занято!");
    }
    return {};
}

// Space between the plan widget's edge and the first cell. setLayoutPlan() and cellRect() both use
// it, so the buttons placed by rebuild() line up with the painted cells.
constexpr int kMargin = 14;

// The vehicle's body with everything in it that is not a seat.
class PlanWidget : public QWidget
{
public:
    explicit PlanWidget(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("SeatPlan"));
        setAccessibleName(QStringLiteral("Схема салона"));
    }
    void setLayoutPlan(const SeatLayout::Layout *layout)
    {
        // Only the pointer is kept. rebuild() passes the address of its member m_plan.layout,
        // which stays the same from one rebuild to the next.
        m_layout = layout;
        const int w = layout->columns * TSeatMapForm::kCellWidth + 2 * kMargin;
        const int h = layout->rows * TSeatMapForm::kCellHeight + 2 * kMargin;
        // The max keeps a layout with zero rows or columns at 28×28, the two margins.
        setFixedSize(std::max(w, 2 * kMargin), std::max(h, 2 * kMargin));
        update();
    }
    static QRect cellRect(int r, int c)
    {
        // Cell (r, c) in widget coordinates. paintEvent() and rebuild() share it to place drawings
        // and seat buttons.
        return QRect(kMargin + c * TSeatMapForm::kCellWidth, kMargin + r * TSeatMapForm::kCellHeight,
                     TSeatMapForm::kCellWidth, TSeatMapForm::kCellHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Nothing is drawn before the first setLayoutPlan() or for an empty layout.
        if (!m_layout || m_layout->isEmpty())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The body: front rounded more than the rear.
        const QRectF body = QRectF(rect()).adjusted(4, 4, -4, -4);
        QPainterPath path;
        path.addRoundedRect(body, 18, 18);
        p.fillPath(path, QColor(236, 239, 241));
        p.setPen(QPen(QColor(96, 125, 139), 2));
        p.drawPath(path);

        QFont small = font();
        // 80% of the widget font, but never under 6.5 points.
        small.setPointSizeF(std::max(6.5, small.pointSizeF() * 0.8));
        p.setFont(small);
        for (int r = 0; r < m_layout->rows; ++r) {
            for (int c = 0; c < m_layout->columns; ++c) {
                const SeatLayout::Cell &cell = m_layout->at(r, c);
                const QRectF box = QRectF(cellRect(r, c)).adjusted(3, 3, -3, -3);
                // Seat, aisle and empty cells are left as the body fill; the SeatButton children
                // cover the seat cells.
                switch (cell.kind) {
                case Kind::Driver: {
                    p.setPen(QPen(QColor(69, 90, 100), 2.5));
                    p.setBrush(Qt::NoBrush);
                    // A circle in the upper part of the cell, with a horizontal diameter and a
                    // downward radius, and the word "водитель" under it.
                    const QPointF centre(box.center().x(), box.top() + box.height() * 0.4);
                    const double radius = box.height() * 0.28;
                    p.drawEllipse(centre, radius, radius);
                    p.drawLine(centre - QPointF(radius, 0), centre + QPointF(radius, 0));
                    p.drawLine(centre, centre + QPointF(0, radius));
                    p.setPen(QColor(55, 71, 79));
                    p.drawText(box.adjusted(0, 0, 0, -1), Qt::AlignHCenter | Qt::AlignBottom,
                               QStringLiteral("водитель"));
                    break;
                }
                case Kind::Door:
                    p.setPen(QPen(QColor(121, 85, 72), 1.5));
                    p.setBrush(QBrush(QColor(215, 204, 200), Qt::BDiagPattern));
                    p.drawRect(box);
                    p.setPen(QColor(78, 52, 46));
                    p.drawText(box, Qt::AlignCenter, QStringLiteral("дверь"));
                    break;
                case Kind::WC:
                    p.setPen(QPen(QColor(2, 119, 189), 1.5));
                    p.setBrush(QColor(225, 245, 254));
                    p.drawRoundedRect(box, 4, 4);
                    p.setPen(QColor(1, 87, 155));
                    p.drawText(box, Qt::AlignCenter, QStringLiteral("WC"));
                    break;
                case Kind::Seat:
                case Kind::Aisle:
                case Kind::Empty:
                    break;
                }
            }
        }
    }

private:
    const SeatLayout::Layout *m_layout = nullptr;
};

} // namespace

// ---- a seat --------------------------------------------------------------------------

SeatButton::SeatButton(TSeatMapForm *form, int row, QWidget *parent)
    : QAbstractButton(parent), m_form(form), m_row(row)
{
    // The checked state is the blue frame of the editor's current row. followCurrentRow() sets and
    // clears it.
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("Seat%1").arg(row));
    // A click (or Space, through QAbstractButton) makes this row current in the editor.
    connect(this, &QAbstractButton::clicked, this, [this] { m_form->selectRow(m_row); });
}

QColor SeatButton::background(SeatState state) { return paletteOf(state).background; }

QSize SeatButton::sizeHint() const
{
    return QSize(TSeatMapForm::kCellWidth - 4, TSeatMapForm::kCellHeight - 4);
}

void SeatButton::refresh(const SeatGrid &grid)
{
    // A row past the grid's end is ignored. This covers a button left from before the grid shrank,
    // until the rebuild replaces it.
    if (m_row < 1 || m_row > grid.rowCount())
        return;
    const SeatRow &row = grid.row(m_row);
    m_state = seatState(row);
    // Rows past the places are numbered within the no-seat group: with placeCount() 40, row 42
    // reads "Б/М 2".
    m_number = grid.isNoPlace(m_row) ? QStringLiteral("Б/М %1").arg(m_row - grid.placeCount())
                                     : QString::number(m_row);
    m_caption = captionOf(m_state, row);
    const QString name = placeName(grid, m_row);
    // The name and tool tip are only assigned when they change, since refresh runs for every
    // dataChanged.
    if (accessibleName() != name)
        setAccessibleName(name);
    const QString details = placeDetails(grid, m_row);
    if (toolTip() != details) {
        setToolTip(details);
        setAccessibleDescription(details);
    }
    update();
}

void SeatButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Palette pal = paletteOf(m_state);
    const QRectF box = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);

    // The current seat of the grid: a thick blue frame round the seat.
    if (isChecked()) {
        p.setPen(QPen(QColor(21, 101, 192), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 8, 8);
    }
    // TakenElsewhere gets a thicker frame and Unsaved a dashed one, matching the dashed swatch in
    // the legend.
    QPen border(pal.border, m_state == SeatState::TakenElsewhere ? 2.2 : 1.4);
    if (m_state == SeatState::Unsaved)
        border.setStyle(Qt::DashLine);
    p.setPen(border);
    p.setBrush(pal.background);
    p.drawRoundedRect(box, 6, 6);
    // A second pass draws red hatching over the fill.
    if (m_state == SeatState::TakenElsewhere) {
        p.setBrush(QBrush(QColor(229, 115, 115), Qt::BDiagPattern));
        p.drawRoundedRect(box, 6, 6);
    }
    // The backrest.
    p.setPen(Qt::NoPen);
    p.setBrush(pal.border);
    p.drawRoundedRect(QRectF(box.left() + 6, box.top() + 2, box.width() - 12, 3), 1.5, 1.5);

    QFont numberFont = font();
    numberFont.setBold(true);
    numberFont.setPointSizeF(numberFont.pointSizeF() * 1.15);
    p.setFont(numberFont);
    p.setPen(pal.text);
    // The number takes the upper half of the box. The caption starts just under it and is cut with
    // "…" to the box width.
    const QRectF upper(box.left(), box.top() + 4, box.width(), box.height() * 0.5);
    p.drawText(upper, Qt::AlignCenter, m_number);
    QFont small = font();
    small.setPointSizeF(std::max(6.5, small.pointSizeF() * 0.78));
    p.setFont(small);
    const QRectF lower(box.left() + 2, upper.bottom() - 1, box.width() - 4, box.bottom() - upper.bottom());
    p.drawText(lower, Qt::AlignHCenter | Qt::AlignTop,
               QFontMetrics(small).elidedText(m_caption, Qt::ElideRight, int(lower.width())));

    // A dotted inner frame for keyboard focus, separate from the blue frame of the current row.
    if (hasFocus()) {
        p.setPen(QPen(QColor(13, 71, 161), 1.2, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(3, 6, -3, -3), 4, 4);
    }
}

void SeatButton::keyPressEvent(QKeyEvent *event)
{
    // The arrows go to the form's plan-aware search instead of the default focus chain. Enter
    // opens the row. Every other key, Space included, goes to QAbstractButton.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        m_form->moveFrom(m_row, event->key());
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_form->openRow(m_row);
        return;
    default:
        QAbstractButton::keyPressEvent(event);
    }
}

void SeatButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    // The first press of a double click has already selected the row; openRow() then also hands
    // focus to the editor's table.
    m_form->openRow(m_row);
}

// ---- the window ----------------------------------------------------------------------

TSeatMapForm::TSeatMapForm(TWayForm *way) : QWidget(way, Qt::Window), m_way(way)
{
    // The Qt::Window flag makes this a top-level window, but it stays a child of the editor and is
    // deleted with it.
    setObjectName(QStringLiteral("TSeatMapForm"));
    setWindowTitle(QStringLiteral("Схема салона"));

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("SeatMapTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setWordWrap(true);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("SeatMapNote"));
    m_note->setWordWrap(true);
    m_note->setStyleSheet(QStringLiteral("color: #8a4b00;"));
    // Stays hidden until rebuild() finds a plan with a note.
    m_note->hide();

    auto *front = new QLabel(QStringLiteral("▲ перед салона"), this);
    front->setAlignment(Qt::AlignCenter);
    front->setStyleSheet(QStringLiteral("color: #546e7a;"));

    m_planWidget = new PlanWidget(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("SeatMapScroll"));
    // The seat buttons are children of the plan widget, so they scroll with it.
    m_scroll->setWidget(m_planWidget);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setFrameShape(QFrame::NoFrame);

    m_noSeatGroup = new QGroupBox(QStringLiteral("Без места"), this);
    m_noSeatGroup->setObjectName(QStringLiteral("NoSeatGroup"));
    // The no-seat buttons are placed by absolute geometry; rebuild() sets this widget's size.
    m_noSeatWidget = new QWidget(m_noSeatGroup);
    m_noSeatWidget->setObjectName(QStringLiteral("NoSeatList"));
    auto *noSeatLayout = new QVBoxLayout(m_noSeatGroup);
    noSeatLayout->addWidget(m_noSeatWidget);
    noSeatLayout->addStretch(1);

    auto *planColumn = new QVBoxLayout;
    planColumn->addWidget(front);
    planColumn->addWidget(m_scroll, 1);
    auto *body = new QHBoxLayout;
    body->addLayout(planColumn, 1);
    body->addWidget(m_noSeatGroup, 0, Qt::AlignTop);

    // The legend: a swatch of each state with its name, in two rows.
    auto *legend = new QWidget(this);
    legend->setObjectName(QStringLiteral("SeatMapLegend"));
    auto *legendGrid = new QGridLayout(legend);
    legendGrid->setContentsMargins(0, 0, 0, 0);
    legendGrid->setHorizontalSpacing(6);
    int item = 0;
    // Three entries per row: items 0–2 fill row 0 with swatches in columns 0, 2, 4 and names in 1,
    // 3, 5, and items 3–4 fill row 1. The stretch on column 5 keeps them at the left.
    for (SeatState s : {SeatState::Free, SeatState::Booked, SeatState::Sold, SeatState::Unsaved,
                        SeatState::TakenElsewhere}) {
        const Palette pal = paletteOf(s);
        auto *swatch = new QLabel(legend);
        swatch->setFixedSize(16, 14);
        // The arguments fill %1, %2 and %3 in order, so the border reads width, style, colour.
        swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px %3 %2; border-radius: 3px;")
                                  .arg(pal.background.name(), pal.border.name(),
                                       s == SeatState::Unsaved ? QStringLiteral("dashed") : QStringLiteral("solid")));
        auto *name = new QLabel(stateName(s), legend);
        legendGrid->addWidget(swatch, item / 3, (item % 3) * 2);
        legendGrid->addWidget(name, item / 3, (item % 3) * 2 + 1);
        ++item;
    }
    legendGrid->setColumnStretch(5, 1);
    auto *hint = new QLabel(QStringLiteral("Щелчок или пробел — выбрать строку места в таблице; "
                                           "Enter или двойной щелчок — перейти к ней; стрелки — "
                                           "соседнее место. Синяя рамка — текущая строка таблицы."),
                            this);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #546e7a;"));

    m_closeBtn = new QPushButton(QStringLiteral("Закрыть"), this);
    m_closeBtn->setObjectName(QStringLiteral("CloseBtn"));
    m_closeBtn->setAutoDefault(false);
    connect(m_closeBtn, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_closeBtn);

    auto *root = new QVBoxLayout(this);
    root->addWidget(m_title);
    root->addWidget(m_note);
    root->addLayout(body, 1);
    root->addWidget(legend);
    root->addWidget(hint);
    root->addLayout(buttons);

    SeatGridModel *model = way->gridModel();
    // Rows may appear, vanish or move, so the buttons are rebuilt rather than refreshed.
    connect(model, &QAbstractItemModel::modelReset, this, &TSeatMapForm::scheduleRebuild);
    connect(model, &QAbstractItemModel::layoutChanged, this, &TSeatMapForm::scheduleRebuild);
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) {
                // Model rows start at 0 and seat rows at 1: a change to model rows 0–2 refreshes
                // seats 1–3.
                refreshRows(from.row() + 1, to.row() + 1);
            });
    // A current-row change in the editor's table moves the blue frame.
    connect(way->gridView()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TSeatMapForm::followCurrentRow);
}

void TSeatMapForm::showBeside()
{
    // A pending rebuild runs first, so wantedSize() measures the current plan.
    if (m_dirty)
        rebuild();
    if (!isVisible()) {
        // To the right of the editor where the screen has room, else over its right edge.
        const QRect editor = m_way->frameGeometry();
        const QRect avail = availableArea();
        const QSize size = wantedSize();
        // With the editor's right edge at 900, a width of 400 and the screen ending at 1279, x is
        // first 908. Since 1308 passes the edge, x becomes max(left, 879). y keeps the window's
        // bottom on the screen.
        int x = editor.right() + 8;
        if (x + size.width() > avail.right())
            x = std::max(avail.left(), avail.right() - size.width());
        const int y = std::clamp(editor.top(), avail.top(), std::max(avail.top(), avail.bottom() - size.height()));
        setGeometry(QRect(QPoint(x, y), size));
        show();
    }
    raise();
    activateWindow();
    // Focus goes to the current row's seat, else to the first row's button when it has one.
    SeatButton *focus = seatButton(m_checkedRow);
    if (!focus && !m_buttons.empty())
        focus = m_buttons.front();
    if (focus)
        focus->setFocus();
}

SeatButton *TSeatMapForm::seatButton(int r) const
{
    // Rows start at 1. Row 0 and rows outside the buttons give null, which stands for "no seat".
    if (r < 1 || r > int(m_buttons.size()))
        return nullptr;
    return m_buttons[size_t(r - 1)];
}

int TSeatMapForm::rowAt(int planRow, int planColumn) const
{
    if (planRow < 0 || planColumn < 0 || planRow >= m_plan.layout.rows
        || planColumn >= m_plan.layout.columns)
        return 0;
    // Off-plan or non-seat cells, and seat numbers past the buttons, give 0.
    const SeatLayout::Cell &cell = m_plan.layout.at(planRow, planColumn);
    return cell.kind == Kind::Seat && cell.seat <= int(m_buttons.size()) ? cell.seat : 0;
}

QRect TSeatMapForm::availableArea() const
{
    const QScreen *screen = m_way->screen() ? m_way->screen() : QGuiApplication::primaryScreen();
    // Falls back to the primary screen, then to 1280×1024 when there is no screen at all.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
}

// The whole plan without scrolling where the screen is tall enough.
QSize TSeatMapForm::wantedSize() const
{
    QSize size = sizeHint().expandedTo(minimumSizeHint());
    const int planHeight = m_planWidget->height() + 2 * m_scroll->frameWidth();
    // Adds what the plan lacks over the scroll area's hint: a plan of 600 px against a hint of 220
    // adds 380. The result is capped at the screen less 40 px.
    size.rheight() += std::max(0, planHeight - m_scroll->sizeHint().height());
    return size.boundedTo(availableArea().size() - QSize(0, 40));
}

void TSeatMapForm::scheduleRebuild()
{
    // While hidden, the rebuild waits for showEvent() or showBeside().
    m_dirty = true;
    if (isVisible())
        rebuild();
}

void TSeatMapForm::showEvent(QShowEvent *event)
{
    if (m_dirty)
        rebuild();
    QWidget::showEvent(event);
}

void TSeatMapForm::rebuild()
{
    // Cleared before anything else, so refreshRows() and the calls below see a map that is
    // current.
    m_dirty = false;
    const SeatGrid &grid = m_way->grid();
    SeatPlan plan;
    // Without rows or a database the plan stays empty.
    if (grid.rowCount() > 0 && m_way->database())
        plan = Sale::planFor(*m_way->database(), m_way->vehicleTypeId(), grid.placeCount());

    // If the layout and the row count are unchanged, the buttons are kept and only refreshed;
    // otherwise every button is recreated.
    const bool same = plan.layout == m_plan.layout && int(m_buttons.size()) == grid.rowCount();
    m_plan = plan;
    updateTitle();
    m_note->setText(m_plan.note);
    m_note->setVisible(!m_plan.note.isEmpty());
    if (same) {
        refreshRows(1, grid.rowCount());
        followCurrentRow();
        return;
    }

    for (SeatButton *b : m_buttons)
        delete b;
    // One slot per grid row. A row whose seat number is missing from the plan stays null, and the
    // loops skip it.
    m_buttons.assign(size_t(grid.rowCount()), nullptr);
    m_spots.clear();
    static_cast<PlanWidget *>(m_planWidget)->setLayoutPlan(&m_plan.layout);

    const QSize seatSize(kCellWidth - 4, kCellHeight - 4);
    for (int r = 0; r < m_plan.layout.rows; ++r) {
        for (int c = 0; c < m_plan.layout.columns; ++c) {
            const SeatLayout::Cell &cell = m_plan.layout.at(r, c);
            // Non-seat cells and seat numbers outside 1..rowCount() get no button.
            if (cell.kind != Kind::Seat || cell.seat < 1 || cell.seat > grid.rowCount())
                continue;
            auto *b = new SeatButton(this, cell.seat, m_planWidget);
            b->setGeometry(QRect(PlanWidget::cellRect(r, c).topLeft() + QPoint(2, 2), seatSize));
            m_buttons[size_t(cell.seat - 1)] = b;
            // A Spot keeps the row and its plan cell (y = plan row, x = plan column) for arrow
            // navigation and tab order.
            m_spots.push_back(Spot{cell.seat, r, c});
        }
    }
    // Places without a seat: a list beside the plan, in as many columns as it needs.
    const int noSeats = grid.rowCount() - grid.placeCount();
    // At least six per column, or as many as the plan has rows.
    const int perColumn = std::max(6, m_plan.layout.rows);
    for (int i = 0; i < noSeats; ++i) {
        const int r = grid.placeCount() + 1 + i;
        auto *b = new SeatButton(this, r, m_noSeatWidget);
        const int column = i / perColumn;
        const int line = i % perColumn;
        b->setGeometry(QRect(QPoint(column * kCellWidth, line * kCellHeight), seatSize));
        m_buttons[size_t(r - 1)] = b;
        m_spots.push_back(Spot{r, line, m_plan.layout.columns + 1 + column});
    }
    // Rounds up: 12 no-seat rows at 10 per column take 2 columns, and the height is min(12, 10) =
    // 10 cells.
    const int noSeatColumns = (noSeats + perColumn - 1) / perColumn;
    m_noSeatWidget->setFixedSize(noSeatColumns * kCellWidth, std::min(noSeats, perColumn) * kCellHeight);
    m_noSeatGroup->setVisible(noSeats > 0);

    // Tab follows the plan's order, then the list.
    QWidget *previous = nullptr;
    for (const Spot &s : m_spots) {
        SeatButton *b = m_buttons[size_t(s.row - 1)];
        b->refresh(grid);
        // New children of an already shown widget stay hidden until shown.
        b->show();
        if (previous)
            QWidget::setTabOrder(previous, b);
        previous = b;
    }
    if (previous)
        QWidget::setTabOrder(previous, m_closeBtn);
    // Resetting to 0 forces followCurrentRow() to check the new button, even though the current
    // row did not change.
    m_checkedRow = 0;
    followCurrentRow();

    // Always the plan's full width; its length scrolls when the screen is too short.
    m_scroll->setMinimumWidth(m_planWidget->width() + 2 * m_scroll->frameWidth()
                              + m_scroll->verticalScrollBar()->sizeHint().width());
    // Capped at 220 px, so on a short screen the length scrolls.
    m_scroll->setMinimumHeight(std::min(m_planWidget->height() + 2 * m_scroll->frameWidth(), 220));
    if (isVisible()) {
        // Another vehicle: grow to show it whole, never shrink under the cashier's hands.
        const QSize wanted = wantedSize();
        if (wanted.width() > width() || wanted.height() > height())
            resize(size().expandedTo(wanted));
    }
}

void TSeatMapForm::updateTitle()
{
    const SeatGrid &grid = m_way->grid();
    if (grid.rowCount() == 0) {
        m_title->setText(QStringLiteral("Транспорт рейса не выбран. Выберите его в окне рейса, "
                                        "и здесь появится схема салона."));
        return;
    }
    // A saved trip shows its number through eightDigits(), a new one "Новый рейс". The parts join
    // as "Рейс № … · route · type · мест: 40, без места: 2".
    const QString trip = m_way->WayID() > 0 ? QStringLiteral("Рейс № %1").arg(eightDigits(m_way->WayID()))
                                            : QStringLiteral("Новый рейс");
    QStringList parts{trip};
    if (!m_way->routeName().trimmed().isEmpty())
        parts << m_way->routeName().trimmed();
    if (!m_plan.typeName.isEmpty())
        parts << m_plan.typeName;
    QString counts = QStringLiteral("мест: %1").arg(grid.placeCount());
    if (grid.rowCount() > grid.placeCount())
        counts += QStringLiteral(", без места: %1").arg(grid.rowCount() - grid.placeCount());
    parts << counts;
    m_title->setText(parts.join(QStringLiteral(" · ")));
}

void TSeatMapForm::refreshRows(int first, int last)
{
    // Skipped while dirty, since the pending rebuild refreshes every button. The range is clamped
    // to existing buttons, and null slots are skipped.
    if (m_dirty)
        return;
    const SeatGrid &grid = m_way->grid();
    first = std::max(first, 1);
    last = std::min(last, int(m_buttons.size()));
    for (int r = first; r <= last; ++r) {
        if (SeatButton *b = m_buttons[size_t(r - 1)])
            b->refresh(grid);
    }
}

void TSeatMapForm::followCurrentRow()
{
    const int current = m_way->currentRow();
    // The early return relies on m_checkedRow matching the button that is actually checked.
    if (current == m_checkedRow)
        return;
    if (SeatButton *old = seatButton(m_checkedRow))
        old->setChecked(false);
    m_checkedRow = current;
    if (SeatButton *now = seatButton(current))
        now->setChecked(true);
}

void TSeatMapForm::selectRow(int r)
{
    m_way->setCurrentRow(r);
    // Scrolls the editor's table to the new current row. If currentChanged already moved the
    // frame, the following call returns at once.
    if (QTableView *view = m_way->gridView())
        view->scrollTo(view->currentIndex());
    followCurrentRow();
}

void TSeatMapForm::openRow(int r)
{
    selectRow(r);
    // After selecting, it brings the editor forward and puts keyboard focus in its table.
    m_way->raise();
    m_way->activateWindow();
    m_way->gridView()->setFocus(Qt::OtherFocusReason);
}

void TSeatMapForm::moveFrom(int r, int key)
{
    const auto from = std::find_if(m_spots.begin(), m_spots.end(), [r](const Spot &s) { return s.row == r; });
    // A row with no spot, and so no button, does not move.
    if (from == m_spots.end())
        return;
    // The nearest place in the arrow's direction, the straight line first: along a row
    // across the aisle, along a column past a door. Up and down stay within the plan or
    // within the list beside it; left and right cross between them.
    const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
    // True for spots in the no-seat list, whose x lies past the plan's columns.
    const auto inList = [this](const Spot &s) { return s.x > m_plan.layout.columns; };
    const Spot *best = nullptr;
    long bestScore = 0;
    for (const Spot &s : m_spots) {
        if (vertical && inList(s) != inList(*from))
            continue;
        const int dy = s.y - from->y;
        const int dx = s.x - from->x;
        int along = 0;
        int aside = 0;
        switch (key) {
        case Qt::Key_Left: along = -dx; aside = dy; break;
        case Qt::Key_Right: along = dx; aside = dy; break;
        case Qt::Key_Up: along = -dy; aside = dx; break;
        case Qt::Key_Down: along = dy; aside = dx; break;
        default: return;
        }
        // Only places strictly in the arrow's direction count.
        if (along <= 0)
            continue;
        // The sideways distance outweighs any distance along the arrow. Pressing Right from (y 2,
        // x 1), a spot at (2, 3) scores 2 and one at (3, 2) scores 10001, so the spot in the same
        // row wins.
        const long score = long(std::abs(aside)) * 10000 + along;
        if (!best || score < bestScore) {
            best = &s;
            bestScore = score;
        }
    }
    if (!best)
        return;
    if (SeatButton *b = seatButton(best->row)) {
        b->setFocus(Qt::OtherFocusReason);
        // Keeps the newly focused seat inside the scrolled view, with 8 px to spare.
        m_scroll->ensureWidgetVisible(b, 8, 8);
    }
}

void TSeatMapForm::keyPressEvent(QKeyEvent *event)
{
    // Esc closes the window.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // F8 opened the map from the editor; here it goes back to the editor's grid.
    if (event->key() == Qt::Key_F8) {
        m_way->raise();
        m_way->activateWindow();
        m_way->gridView()->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget::keyPressEvent(event);
}
