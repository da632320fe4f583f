// The shared input fields driven offscreen: count fields, money fields with their
// calculator, and the document-number mask.

#include "common/docnum.h"
#include "widgets/countedit.h"
#include "widgets/docnumedit.h"
#include "widgets/moneyedit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// Sends each character as a key click carrying only its text, with no key code, so Cyrillic and
// punctuation arrive as typed input.
void typeText(QWidget *w, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class TstWidgets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void countEditTyping_data();
    void countEditTyping();
    void countEditArrowsStayInRange();
    void moneyEditForms_data();
    void moneyEditForms();
    void moneyEditWithoutTyping();
    void calculator_data();
    void calculator();
    void docNumEdit();
};

// The upper bound is always 1000. Out-of-range values are clamped, e.g. "2000" gives 1000, and "0"
// with a minimum of 1 gives 1. Leading zeros vanish, so "007" shows 7.
void TstWidgets::countEditTyping_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("digits") << 1 << "45" << 45 << "45";
    QTest::newRow("letters, minus, space, comma dropped") << 1 << "4a- ,5ы" << 45 << "45";
    QTest::newRow("above the range") << 1 << "2000" << 1000 << "1000";
    QTest::newRow("far above the range") << 0 << "99999999999999" << 1000 << "1000";
    QTest::newRow("below the range") << 1 << "0" << 1 << "1";
    QTest::newRow("zero allowed") << 0 << "0" << 0 << "0";
    QTest::newRow("leading zeros") << 0 << "007" << 7 << "7";
}

void TstWidgets::countEditTyping()
{
    QFETCH(int, minimum);
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(QString, shown);
    QWidget window;
    CountEdit edit(&window);
    QLineEdit other(&window);
    edit.setRange(minimum, 1000);
    // The field starts at its minimum, and selectAll lets the typed text replace it.
    edit.setValue(minimum);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    edit.setFocus();
    edit.selectAll();
    typeText(&edit, typed);
    // Backspace is one of the discarded characters.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.value(), value);
    other.setFocus(); // leaving the field shows what will be saved
    QCOMPARE(edit.text(), shown);
    // Leaving the field does not change the value already taken while typing.
    QCOMPARE(edit.value(), value);
}

// Arrow keys step by one and stop at both bounds: Down at 1 stays 1, and Up at 1000 stays 1000.
void TstWidgets::countEditArrowsStayInRange()
{
    CountEdit edit;
    edit.setRange(1, 1000);
    edit.setValue(1);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_Down);
    QCOMPARE(edit.value(), 1);
    QTest::keyClick(&edit, Qt::Key_Up);
    QTest::keyClick(&edit, Qt::Key_Up);
    QCOMPARE(edit.value(), 3);
    edit.setValue(1000);
    QTest::keyClick(&edit, Qt::Key_Up);
    QCOMPARE(edit.value(), 1000);
}

// kopecks is the typed amount times 100, e.g. "12,5" gives 1250. A third decimal is refused, so
// "1,999" keeps 1,99 and 199, and nothing typed gives 0.
void TstWidgets::moneyEditForms_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qlonglong>("kopecks");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole") << "650" << 65000LL << "650,00 руб.";
    QTest::newRow("comma") << "12,5" << 1250LL << "12,50 руб.";
    QTest::newRow("point types the comma") << "12.75" << 1275LL << "12,75 руб.";
    QTest::newRow("letters dropped") << "1x2" << 1200LL << "12,00 руб.";
    QTest::newRow("third decimal refused") << "1,999" << 199LL << "1,99 руб.";
    QTest::newRow("nothing") << "" << 0LL << "0,00 руб.";
}

void TstWidgets::moneyEditForms()
{
    QFETCH(QString, typed);
    QFETCH(qlonglong, kopecks);
    QFETCH(QString, shown);
    QWidget window;
    MoneyEdit edit(&window);
    QLineEdit other(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(edit.text(), QStringLiteral("0,00 руб."));
    edit.setFocus();
    edit.selectAll();
    // Delete removes the selected "0,00 руб." so typing starts from an empty field.
    QTest::keyClick(&edit, Qt::Key_Delete);
    typeText(&edit, typed);
    // Moving focus away shows the formatted text with the currency suffix.
    other.setFocus();
    QCOMPARE(edit.money().kopecks(), kopecks);
    QCOMPARE(edit.text(), shown);
}

void TstWidgets::moneyEditWithoutTyping()
{
    QWidget window;
    MoneyEdit edit(&window);
    // With typing off, digits, Delete and Up all leave 400,00 untouched.
    edit.setTypingAllowed(false);
    edit.setMoney(Money::fromKopecks(40000));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    edit.setFocus();
    edit.selectAll();
    typeText(&edit, QStringLiteral("123"));
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClick(&edit, Qt::Key_Up);
    QCOMPARE(edit.money().kopecks(), 40000);
    QCOMPARE(edit.text(), QStringLiteral("400,00 руб."));
    // The calculator still sets the amount.
    QTest::keyClick(&edit, Qt::Key_F4);
    MoneyCalculator *calc = edit.calculator();
    QTRY_VERIFY(calc->isVisible());
    QCOMPARE(calc->display(), QStringLiteral("400"));
    typeText(calc, QStringLiteral("+25,5"));
    QTest::keyClick(calc, Qt::Key_Return);
    QVERIFY(!calc->isVisible());
    QCOMPARE(edit.money().kopecks(), 42550);
    QCOMPARE(edit.text(), QStringLiteral("425,50 руб."));
}

// start and result are in kopecks. A pending operation is applied without "=", so 700-50 gives
// 65000. A chain is evaluated left to right, so 10+5*2= gives 30 rather than 20. Division rounds
// to kopecks, so 10/3 gives 333. "←" removes the last digit, and division by zero shows a message
// with result 0.
void TstWidgets::calculator_data()
{
    QTest::addColumn<qlonglong>("start");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("display");
    QTest::addColumn<qlonglong>("result");
    QTest::newRow("typed over the start") << 5000LL << QStringList{"1", "2", "0"} << "120" << 12000LL;
    QTest::newRow("operation on the start") << 5000LL << QStringList{"*", "3", "="} << "150" << 15000LL;
    QTest::newRow("pending operation counts") << 0LL << QStringList{"7", "0", "0", "-", "5", "0"} << "50" << 65000LL;
    QTest::newRow("chain") << 0LL << QStringList{"1", "0", "+", "5", "*", "2", "="} << "30" << 3000LL;
    QTest::newRow("division rounds to kopecks") << 0LL << QStringList{"1", "0", "/", "3", "="} << "3,33" << 333LL;
    QTest::newRow("comma and backspace") << 0LL << QStringList{"2", ",", "5", "7", "9", "←", "8"} << "2,58" << 258LL;
    QTest::newRow("division by zero") << 0LL << QStringList{"5", "/", "0", "="} << "Деление на ноль" << 0LL;
    QTest::newRow("clear") << 9900LL << QStringList{"C"} << "0" << 0LL;
}

void TstWidgets::calculator()
{
    QFETCH(qlonglong, start);
    QFETCH(QStringList, keys);
    QFETCH(QString, display);
    QFETCH(qlonglong, result);
    MoneyCalculator calc;
    calc.start(Money::fromKopecks(start));
    for (const QString &k : keys)
        calc.press(k);
    QCOMPARE(calc.display(), display);
    QCOMPARE(calc.result().kopecks(), result);
}

void TstWidgets::docNumEdit()
{
    QWidget window;
    // Stored form: four series characters, " № ", and eight number characters, padded with spaces.
    DocNumEdit edit(&window);
    QLineEdit other(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(edit.stored(), DocNum::empty());
    QCOMPARE(edit.displayText(), QStringLiteral("____ № ________"));

    // Typed: four series digits and six number digits; letters are not taken.
    edit.setFocus();
    edit.setCursorPosition(0);
    // The letter is dropped; 7005 fills the series and 123456 is padded with two spaces to eight
    // places.
    typeText(&edit, QStringLiteral("70a05123456"));
    other.setFocus();
    QCOMPARE(edit.stored(), QStringLiteral("7005 № 123456  "));

    // A stored value that fits comes back unchanged.
    edit.setStored(QStringLiteral("7005 № 12345678"));
    QCOMPARE(edit.stored(), QStringLiteral("7005 № 12345678"));
    edit.setStored(QStringLiteral("12   № 1       "));
    QCOMPARE(edit.stored(), QStringLiteral("12   № 1       "));

    // One that does not fit is shown and kept as stored.
    edit.setStored(QStringLiteral("АБ 123456"));
    QCOMPARE(edit.text(), QStringLiteral("АБ 123456"));
    QCOMPARE(edit.stored(), QStringLiteral("АБ 123456"));

    // And the next fitting one takes the mask again.
    edit.setStored(QString());
    QCOMPARE(edit.stored(), DocNum::empty());
}

QTEST_MAIN(TstWidgets)
#include "tst_widgets.moc"
