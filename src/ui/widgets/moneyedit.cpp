/*
 * Implements a Russian-locale money spin box with a popup calculator. Typed text goes through
 * stripped(), which removes the suffix, then validate() and valueFromText(), which clamp to the
 * range, while textFromValue() formats through Money. A trailing line-edit action, F4 or Alt+Down
 * calls showCalculator(), which seeds the calculator with the current amount through start(). The
 * calculator keeps all its arithmetic in one State that press() and apply() update and refresh()
 * shows. OK or Enter emits accepted(), which the field turns into setMoney().
 */
#include "moneyedit.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Set with setSuffix and appended again by fixup(); stripped() removes it, with or without its
// leading space, before any parsing.
const QString kSuffix = QStringLiteral(" руб.");

// Draws the drop-down arrow at runtime: a dark filled triangle pointing down on a transparent
// 16×16 pixmap.
QIcon dropDownIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 70, 70));
    const QPointF tri[3] = {{4, 6}, {12, 6}, {8, 11}};
    p.drawPolygon(tri, 3);
    return QIcon(pm);
}

} // namespace

MoneyEdit::MoneyEdit(QWidget *parent) : QDoubleSpinBox(parent)
{
    // The Russian locale makes the comma the decimal separator the spin box expects; the maximum
    // of 99999999.99 allows eight integer digits.
    setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    setDecimals(2);
    setRange(0.0, 99999999.99);
    setSuffix(kSuffix);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setGroupSeparatorShown(false);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The trailing action is the calculator button inside the line edit and takes the place of the
    // hidden step buttons.
    QAction *open = lineEdit()->addAction(dropDownIcon(), QLineEdit::TrailingPosition);
    open->setObjectName(QStringLiteral("CalculatorButton"));
    open->setToolTip(QStringLiteral("Калькулятор"));
    connect(open, &QAction::triggered, this, &MoneyEdit::showCalculator);
    // Created once and parented to the field. Its Qt::Popup flag makes it a separate top-level
    // window, so showCalculator() positions it in global coordinates.
    m_calculator = new MoneyCalculator(this);
    // Focus and a full selection after accepting let the next typed digits replace the amount just
    // calculated.
    connect(m_calculator, &MoneyCalculator::accepted, this, [this](Money m) {
        setMoney(m);
        setFocus();
        selectAll();
    });
}

// Read-only keeps the text selectable and copyable, while keyPressEvent() filters the other keys;
// m_typing is the flag that filter checks.
void MoneyEdit::setTypingAllowed(bool allowed)
{
    m_typing = allowed;
    lineEdit()->setReadOnly(!allowed);
}

void MoneyEdit::showCalculator()
{
    m_calculator->start(money());
    // adjustSize() gives the popup its final size before the position is worked out, because that
    // position depends on its width() and height().
    m_calculator->adjustSize();
    // The popup's right edge lines up with the field's, just under it. Example: a field at global
    // (100, 500), 200×30, and a popup of 160×220 give (140, 530). With the available bottom at
    // 700, 530 + 220 exceeds it, so y flips to 500 − 220 = 280, above the field.
    QPoint at = mapToGlobal(QPoint(width() - m_calculator->width(), height()));
    if (const QScreen *s = screen()) {
        const QRect avail = s->availableGeometry();
        if (at.y() + m_calculator->height() > avail.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_calculator->height());
        // x is then clamped so the popup stays horizontally inside the screen's available area.
        at.setX(qBound(avail.left(), at.x(), avail.right() - m_calculator->width()));
    }
    m_calculator->move(at);
    m_calculator->show();
    m_calculator->setFocus();
}

void MoneyEdit::keyPressEvent(QKeyEvent *event)
{
    // Checked before the typing switch, so the calculator opens even when typing is off.
    if (event->key() == Qt::Key_F4
        || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        showCalculator();
        return;
    }
    if (!m_typing) {
        // Only moving about and leaving the field; the amount comes from the calculator.
        switch (event->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            QDoubleSpinBox::keyPressEvent(event);
            return;
        default:
            // Keys that are ignored here go on to the parent widget.
            if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll))
                QDoubleSpinBox::keyPressEvent(event);
            else
                event->ignore();
            return;
        }
    }
    // Up, Down and the page keys would step the value. They are ignored instead, which passes them
    // to the parent.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down
        || event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        event->ignore(); // no stepping: an amount is typed or calculated
        return;
    }
    if (event->text() == QStringLiteral(".")) {
        // The point key types the decimal comma.
        QKeyEvent comma(event->type(), Qt::Key_Comma, event->modifiers(), QStringLiteral(","));
        // A synthetic event with the same type and modifiers, but with Key_Comma and the text ",",
        // goes to the base class, so the locale's separator is inserted.
        QDoubleSpinBox::keyPressEvent(&comma);
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

// Example: "12,50 руб." and "12,50руб." both give "12,50"; trimming the result also drops stray
// spaces.
QString MoneyEdit::stripped(const QString &text) const
{
    QString s = text;
    if (s.endsWith(kSuffix))
        s.chop(kSuffix.size());
    else if (s.endsWith(kSuffix.trimmed()))
        s.chop(kSuffix.trimmed().size());
    return s.trimmed();
}

QValidator::State MoneyEdit::validate(QString &input, int &) const
{
    const QString s = stripped(input);
    if (s.isEmpty())
        return QValidator::Intermediate;
    // A single pass accepts digits and at most one separator, comma or point, with at most two
    // digits after it. "12,345" and "1,2,3" are Invalid, while "12,34" goes on to parsing. Any
    // other character is Invalid, a minus sign included.
    int separators = 0;
    int decimals = 0;
    for (const QChar c : s) {
        if (c == u',' || c == u'.') {
            if (++separators > 1)
                return QValidator::Invalid;
        } else if (c >= u'0' && c <= u'9') {
            if (separators && ++decimals > 2)
                return QValidator::Invalid;
        } else {
            return QValidator::Invalid;
        }
    }
    // Only text that passed the character check reaches Money::parse.
    const std::optional<Money> m = Money::parse(s);
    if (!m)
        return QValidator::Intermediate; // a lone comma
    // An amount over the maximum is Invalid rather than Intermediate, so the keystroke that would
    // exceed it is refused. Nothing can fall below the minimum of zero, because no sign is
    // accepted.
    if (m->toDouble() > maximum())
        return QValidator::Invalid;
    return QValidator::Acceptable;
}

double MoneyEdit::valueFromText(const QString &text) const
{
    // Unparsable text gives 0.0; a parsed amount is clamped into the range.
    const std::optional<Money> m = Money::parse(stripped(text));
    return m ? qBound(minimum(), m->toDouble(), maximum()) : 0.0;
}

// No suffix is added here, because QDoubleSpinBox adds it to the displayed text.
QString MoneyEdit::textFromValue(double value) const { return Money::fromDouble(value).toString(); }

void MoneyEdit::fixup(QString &input) const
{
    // The input here is the whole text, suffix included, so the suffix is put back after
    // reformatting.
    input = textFromValue(valueFromText(input)) + kSuffix;
}

// --- calculator ---------------------------------------------------------------

MoneyCalculator::MoneyCalculator(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("MoneyCalculator"));
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    // The display is read-only and takes no focus. The keys and OK take none either, so keyboard
    // input stays with the frame's keyPressEvent().
    m_display = new QLineEdit(this);
    m_display->setObjectName(QStringLiteral("CalculatorDisplay"));
    m_display->setReadOnly(true);
    m_display->setAlignment(Qt::AlignRight);
    m_display->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_display);
    auto *grid = new QGridLayout;
    grid->setSpacing(3);
    // The null cells in the bottom row are left free for the OK button, which spans row 4, columns
    // 2 and 3.
    const char *const keys[5][4] = {{"C", "←", "/", "*"},
                                    {"7", "8", "9", "-"},
                                    {"4", "5", "6", "+"},
                                    {"1", "2", "3", "="},
                                    {"0", ",", nullptr, nullptr}};
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (!keys[r][c])
                continue;
            const QString key = QString::fromUtf8(keys[r][c]);
            auto *b = new QPushButton(key, this);
            b->setFocusPolicy(Qt::NoFocus);
            b->setFixedSize(34, 28);
            // The names index the cells row by row: "=" at row 3, column 3 is CalculatorKey15.
            b->setObjectName(QStringLiteral("CalculatorKey") + QString::number(r * 4 + c));
            connect(b, &QPushButton::clicked, this, [this, key] { press(key); });
            grid->addWidget(b, r, c);
        }
    }
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("CalculatorOK"));
    ok->setFocusPolicy(Qt::NoFocus);
    ok->setFixedHeight(28);
    QFont bold = ok->font();
    bold.setBold(true);
    ok->setFont(bold);
    // The result is taken before hide() and emitted after it.
    connect(ok, &QPushButton::clicked, this, [this] {
        const Money m = result();
        hide();
        Q_EMIT accepted(m);
    });
    grid->addWidget(ok, 4, 2, 1, 2);
    layout->addLayout(grid);
}

void MoneyCalculator::start(Money value)
{
    // Resetting the whole State clears the entry, the pending operation and any division error
    // before the accumulator is seeded.
    m_state = State{};
    m_state.accumulator = value.toDouble();
    refresh();
}

// Folds the typed entry into the accumulator with the pending operation, then clears both. An
// empty entry reuses the accumulator as the operand: start(100), "+", "5", "=" gives 105, while
// start(5), "+", "=" gives 10. Non-empty text that Money::parse rejects counts as 0.
void MoneyCalculator::State::apply()
{
    const std::optional<Money> typed = Money::parse(entry);
    const double operand = typed ? typed->toDouble() : entry.isEmpty() ? accumulator : 0.0;
    // With nothing pending, a typed entry replaces the accumulator and an empty one leaves it as
    // it is.
    if (pending.isNull()) {
        if (!entry.isEmpty())
            accumulator = operand;
    } else if (pending == u'+') {
        accumulator += operand;
    } else if (pending == u'-') {
        accumulator -= operand;
    } else if (pending == u'*') {
        accumulator *= operand;
    } else if (pending == u'/') {
        // Division by zero sets error and leaves the accumulator unchanged; refresh() then shows
        // the message.
        if (operand == 0.0)
            error = true;
        else
            accumulator /= operand;
    }
    pending = QChar();
    entry.clear();
}

void MoneyCalculator::press(const QString &key)
{
    State &s = m_state;
    // After an error, any key first resets to zero. Only C stops there, so a digit pressed after
    // an error begins a new entry.
    if (key == u"C" || s.error) {
        start(Money());
        if (key == u"C")
            return;
    }
    if (key.size() == 1 && key.at(0).isDigit()) {
        // A lone 0 is replaced rather than followed, so leading zeros never build up.
        if (s.entry == u"0")
            s.entry.clear();
        const qsizetype comma = s.entry.indexOf(u',');
        // Allows up to 9 integer digits. After a comma, a digit is added only while at most one
        // decimal is present: "12,5" (comma at 2, size 4) takes one more digit, "12,55" takes
        // none.
        if ((comma < 0 && s.entry.size() < 9) || (comma >= 0 && s.entry.size() - comma <= 2))
            s.entry += key;
    } else if (key == u",") {
        // An empty entry gets "0,", so the entry never starts with the comma.
        if (!s.entry.contains(u','))
            s.entry += s.entry.isEmpty() ? QStringLiteral("0,") : QStringLiteral(",");
    } else if (key == u"←") {
        s.entry.chop(1);
    } else if (key == u"=") {
        s.apply();
    } else if (key == u"+" || key == u"-" || key == u"*" || key == u"/") {
        // With an empty entry and an operation already pending, only the operation changes: 10,
        // "+", "-" leaves 10 with "-" pending instead of applying 10 + 10.
        if (!s.entry.isEmpty() || s.pending.isNull())
            s.apply();
        s.pending = key.at(0);
    }
    refresh();
}

QString MoneyCalculator::display() const { return m_display->text(); }

Money MoneyCalculator::result() const
{
    // Applied on a copy, so reading the result leaves the calculator's state unchanged.
    State s = m_state;
    s.apply();
    return s.error ? Money() : Money::fromDouble(s.accumulator);
}

void MoneyCalculator::refresh()
{
    // Order matters here: the error message takes precedence over any entry, and with no entry the
    // accumulator is shown after a round trip through Money.
    if (m_state.error)
        m_display->setText(QStringLiteral("Деление на ноль"));
    else if (!m_state.entry.isEmpty())
        m_display->setText(m_state.entry);
    else
        m_display->setText(Money::generalForm(Money::fromDouble(m_state.accumulator).toDouble()));
}

void MoneyCalculator::keyPressEvent(QKeyEvent *event)
{
    const QString t = event->text();
    switch (event->key()) {
    // Esc closes without emitting, so the field keeps its amount.
    case Qt::Key_Escape:
        hide();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const Money m = result();
        hide();
        Q_EMIT accepted(m);
        return;
    }
    // Backspace and Delete map to the ← and C keys.
    case Qt::Key_Backspace:
        press(QStringLiteral("←"));
        return;
    case Qt::Key_Delete:
        press(QStringLiteral("C"));
        return;
    default:
        break;
    }
    // Both the point and the comma type the decimal comma; unhandled keys go to QFrame.
    if (t == u"." || t == u",")
        press(QStringLiteral(","));
    else if (t.size() == 1 && (t.at(0).isDigit() || QStringLiteral("+-*/=").contains(t)))
        press(t);
    else
        QFrame::keyPressEvent(event);
}
