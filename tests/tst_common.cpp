// Money forms, document-number stored forms and list files.

#include "common/docnum.h"
#include "common/listfile.h"
#include "common/money.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Qt Test runs each private slot as a test in declaration order. A slot named X_data fills a table
// with addColumn and newRow, and X then runs once per row, reading that row's columns with QFETCH.
class TstCommon : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void moneyParse_data();
    void moneyParse();
    void moneyFromDouble_data();
    void moneyFromDouble();
    void moneyTextForms_data();
    void moneyTextForms();
    void moneyGeneralForm_data();
    void moneyGeneralForm();

    void docNum_data();
    void docNum();

    void listFileDecode_data();
    void listFileDecode();
    void listFileMissingIsNotedOnce();
    void listFileFoundBesideProgram();
};

// The columns are the typed text, whether Money::parse accepts it, the amount in kopecks, the
// toString comma form and the toPointString form. Rejected rows fill the last three only to keep
// the row shape, because the test stops before fetching them.
void TstCommon::moneyParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qlonglong>("kopecks");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("point");
    // One decimal digit counts as tens of kopecks: "1250,5" is 1250 × 100 + 50 = 125050, and both
    // output forms pad it to two decimals.
    QTest::newRow("comma") << "1250,5" << true << 125050LL << "1250,50" << "1250.50";
    QTest::newRow("point") << "1250.50" << true << 125050LL << "1250,50" << "1250.50";
    QTest::newRow("whole") << "650" << true << 65000LL << "650,00" << "650.00";
    QTest::newRow("zero") << "0" << true << 0LL << "0,00" << "0.00";
    // Currency text after the number is accepted and does not change the amount.
    QTest::newRow("suffix") << "12,50 руб." << true << 1250LL << "12,50" << "12.50";
    // Group separators (ordinary spaces here, no-break spaces in the next row) are dropped on
    // input, and neither output form groups digits.
    QTest::newRow("grouping spaces") << "1 250,00" << true << 125000LL << "1250,00" << "1250.00";
    QTest::newRow("no-break grouping") << QStringLiteral("1\u00A0250,00") << true << 125000LL
                                       << "1250,00" << "1250.00";
    QTest::newRow("leading comma") << ",5" << true << 50LL << "0,50" << "0.50";
    QTest::newRow("trailing comma") << "7," << true << 700LL << "7,00" << "7.00";
    // A third decimal is rounded to whole kopecks: 0,125 is 12.5 kopecks and gives 13, while 0,124
    // is 12.4 and gives 12.
    QTest::newRow("third decimal rounds up") << "0,125" << true << 13LL << "0,13" << "0.13";
    QTest::newRow("third decimal rounds down") << "0,124" << true << 12LL << "0,12" << "0.12";
    QTest::newRow("negative") << "-3,5" << true << -350LL << "-3,50" << "-3.50";
    QTest::newRow("empty") << "" << false << 0LL << "" << "";
    QTest::newRow("blank") << "   " << false << 0LL << "" << "";
    QTest::newRow("lone comma") << "," << false << 0LL << "" << "";
    QTest::newRow("two separators") << "1,2,3" << false << 0LL << "" << "";
    // A point and a comma together are refused rather than read as thousands and decimal marks.
    QTest::newRow("comma and point") << "1.250,00" << false << 0LL << "" << "";
    QTest::newRow("letter") << "12a" << false << 0LL << "" << "";
    QTest::newRow("exponent") << "1e3" << false << 0LL << "" << "";
}

// Whether the optional has a value must match the row. Only accepted rows go on to fetch and
// compare the amount and the two text forms.
void TstCommon::moneyParse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const std::optional<Money> m = Money::parse(text);
    QCOMPARE(m.has_value(), valid);
    if (!valid)
        return;
    QFETCH(qlonglong, kopecks);
    QFETCH(QString, screen);
    QFETCH(QString, point);
    QCOMPARE(m->kopecks(), kopecks);
    QCOMPARE(m->toString(), screen);
    QCOMPARE(m->toPointString(), point);
    // The screen form reads back as the same amount.
    QCOMPARE(Money::parse(m->toString())->kopecks(), kopecks);
}

// In binary, 1.005, 2.675 and -1.005 are stored just below their written half-kopeck values, yet
// the rows expect them rounded away from zero.
void TstCommon::moneyFromDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("screen");
    QTest::newRow("zero") << 0.0 << "0,00";
    // Negative zero and NaN (last row) both give a plain "0,00" with no minus sign.
    QTest::newRow("negative zero") << -0.0 << "0,00";
    QTest::newRow("binary half kopeck 1.005") << 1.005 << "1,01";
    QTest::newRow("binary half kopeck 2.675") << 2.675 << "2,68";
    QTest::newRow("sum of tenths") << 0.1 + 0.2 << "0,30";
    QTest::newRow("below half") << 10.004 << "10,00";
    QTest::newRow("negative half") << -1.005 << "-1,01";
    QTest::newRow("large") << 99999999.99 << "99999999,99";
    QTest::newRow("not a number") << qQNaN() << "0,00";
}

void TstCommon::moneyFromDouble()
{
    QFETCH(double, value);
    QFETCH(QString, screen);
    QCOMPARE(Money::fromDouble(value).toString(), screen);
}

// pointForm and commaForm work on text, not on amounts. pointForm always ends with a point and two
// decimals, even for empty text. commaForm leaves text that has a comma as it is and appends ",00"
// to text without one, including text with a point.
void TstCommon::moneyTextForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("comma");
    QTest::newRow("two decimals") << "250,00" << "250.00" << "250,00";
    QTest::newRow("whole") << "250" << "250.00" << "250,00";
    QTest::newRow("one decimal") << "250,5" << "250.50" << "250,5";
    QTest::newRow("empty") << "" << ".00" << ",00";
    QTest::newRow("already a point") << "12.5" << "12.50" << "12.5,00";
}

void TstCommon::moneyTextForms()
{
    QFETCH(QString, text);
    QFETCH(QString, point);
    QFETCH(QString, comma);
    QCOMPARE(Money::pointForm(text), point);
    QCOMPARE(Money::commaForm(text), comma);
}

// generalForm writes the shortest decimal text with a comma: no trailing zeros, no decimals for
// whole values and no grouping. For example, 0.1 + 0.2 is 0.30000000000000004 in binary and still
// comes out as "0,3".
void TstCommon::moneyGeneralForm_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 150.0 << "150";
    QTest::newRow("one decimal") << 150.5 << "150,5";
    QTest::newRow("two decimals") << 1250.75 << "1250,75";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("float noise") << 0.1 + 0.2 << "0,3";
    QTest::newRow("no grouping") << 1234567.0 << "1234567";
    QTest::newRow("negative") << -42.5 << "-42,5";
}

void TstCommon::moneyGeneralForm()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(Money::generalForm(value), text);
}

// The stored form has 15 cells. The series is left-aligned in cells 0–3, then comes a space, "№"
// at 5 and another space. The number is left-aligned in cells 7–14. Longer parts are cut, so
// "123456" keeps "1234".
void TstCommon::docNum_data()
{
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("stored");
    QTest::newRow("nothing") << "" << "" << QStringLiteral("     №         ");
    QTest::newRow("full") << "7005" << "12345678" << QStringLiteral("7005 № 12345678");
    QTest::newRow("six-digit number") << "7005" << "123456" << QStringLiteral("7005 № 123456  ");
    QTest::newRow("short series") << "12" << "1" << QStringLiteral("12   № 1       ");
    QTest::newRow("too long parts are cut") << "123456" << "1234567890"
                                            << QStringLiteral("1234 № 12345678");
}

void TstCommon::docNum()
{
    QFETCH(QString, series);
    QFETCH(QString, number);
    QFETCH(QString, stored);
    const QString composed = DocNum::compose(series, number);
    QCOMPARE(composed, stored);
    QCOMPARE(composed.size(), DocNum::Length);
    QCOMPARE(composed.at(5), QChar(u'№'));
    QVERIFY(DocNum::fits(composed));
    // The masked field's display text (blanks as "_") gives the same stored form.
    QString display = composed;
    // Only the series cells 0–3 and number cells 7–14 can be blank. Cells 4–6 hold the fixed " №
    // ", keep their spaces and are left out.
    for (int i : {0, 1, 2, 3, 7, 8, 9, 10, 11, 12, 13, 14})
        if (display.at(i) == u' ')
            display[i] = DocNum::Blank;
    QCOMPARE(DocNum::fromDisplay(display), stored);
    // DocNum::empty() is compared only in the row where both parts are blank.
    if (series.isEmpty() && number.isEmpty())
        QCOMPARE(DocNum::empty(), stored);

    // Values of another shape do not fit and pass through unchanged.
    for (const QString &odd : {QStringLiteral("АБ 123456"), QStringLiteral("7005 N 12345678"),
                               QStringLiteral("7005 № 1234567X"), QStringLiteral("7005 № 1234567"),
                               QString()}) {
        // The odd values are a short text of letters and digits, a Latin "N" in place of "№", a
        // letter inside the number, a number one digit short and a null string.
        QVERIFY2(!DocNum::fits(odd), qPrintable(odd));
        QCOMPARE(DocNum::fromDisplay(odd), odd);
    }
}

// A UTF-8, UTF-16LE or UTF-16BE byte-order mark selects that encoding and is not part of the text.
// Text without a mark is expected back from both UTF-8 and Windows-1251 bytes.
void TstCommon::listFileDecode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    const QStringList kinds{QStringLiteral("Паспорт"), QString(), QStringLiteral("Военный билет")};
    // The same three lines, the middle one empty, feed every encoded row. The UTF-8 text ends in a
    // line break while the CRLF row has none, and both must give exactly three lines.
    const QString text = kinds.join(u'\n') + u'\n';
    QTest::newRow("utf-8") << text.toUtf8() << kinds;
    QTest::newRow("utf-8 bom crlf")
        << QByteArray("\xEF\xBB\xBF") + kinds.join(QStringLiteral("\r\n")).toUtf8() << kinds;
    // The string's UTF-16 code units are copied as raw bytes, two per unit, after the FF FE mark.
    QByteArray le("\xFF\xFE");
    le.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QTest::newRow("utf-16le bom") << le << kinds;
    QByteArray be("\xFE\xFF");
    // The big-endian form is built by hand, high byte then low byte of each code unit.
    for (const QChar c : text)
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    QTest::newRow("utf-16be bom") << be << kinds;
    // "Паспорт\r\n\r\nВоенный билет\r\n" in Windows-1251.
    QTest::newRow("windows-1251")
        << QByteArray("\xCF\xE0\xF1\xEF\xEE\xF0\xF2\r\n\r\n\xC2\xEE\xE5\xED\xED\xFB\xE9 "
                      "\xE1\xE8\xEB\xE5\xF2\r\n")
        << kinds;
    QTest::newRow("windows-1251 yo") << QByteArray("\xB8\xEB\xEA\xE0") << QStringList{QStringLiteral("ёлка")};
    // A lone \r also ends a line, and a last line without a break is kept. One final break adds no
    // empty line, but blank lines before it stay: "a\n\n\n" gives "a", "", "".
    QTest::newRow("old mac line ends") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("no final line break") << QByteArray("a\nb") << QStringList{"a", "b"};
    QTest::newRow("blank lines at the end") << QByteArray("a\n\n\n") << QStringList{"a", "", ""};
    QTest::newRow("only a line break") << QByteArray("\n") << QStringList{""};
    // Empty input and a mark alone give no lines, unlike a lone "\n", which gives one empty line.
    QTest::newRow("empty") << QByteArray() << QStringList{};
    QTest::newRow("bom only") << QByteArray("\xEF\xBB\xBF") << QStringList{};
}

void TstCommon::listFileDecode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(ListFile::decode(bytes), lines);
}

void TstCommon::listFileMissingIsNotedOnce()
{
    // takeProblems both returns and clears the collected problems, as the final isEmpty check
    // shows, so calling it first drops whatever earlier tests left.
    ListFile::takeProblems();
    const QString name = QStringLiteral("Нет такого списка.txt");
    QVERIFY(ListFile::load(name).isEmpty());
    // Loading the same missing name twice must note it only once.
    QVERIFY(ListFile::load(name).isEmpty()); // a second window reading it
    const QStringList problems = ListFile::takeProblems();
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().contains(name), qPrintable(problems.first()));
    QVERIFY(problems.first().startsWith(QStringLiteral("Не найден файл списка")));
    QVERIFY(ListFile::takeProblems().isEmpty());

    // A file that exists but cannot be read (a folder of that name here).
    QTemporaryDir dir;
    // A folder with the list's name exists as a path but cannot be read as a file. read therefore
    // fails with the could-not-read text rather than the not-found one.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Список.txt")));
    const ListFile::Result r = ListFile::read(dir.filePath(QStringLiteral("Список.txt")));
    QVERIFY(!r.ok());
    QVERIFY(r.lines.isEmpty());
    QVERIFY2(r.error.startsWith(QStringLiteral("Не удалось прочитать файл списка")),
             qPrintable(r.error));
}

void TstCommon::listFileFoundBesideProgram()
{
    // The build puts the default lists beside every program, tests included.
    QCOMPARE(ListFile::find(QStringLiteral("Документы.txt")),
             QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Документы.txt")));
    // Each of the three default lists must load with at least one line.
    for (const char *name : {"Документы.txt", "Остановки.txt", "Услуги.txt"}) {
        const QStringList lines = ListFile::load(QString::fromUtf8(name));
        QVERIFY2(!lines.isEmpty(), name);
    }
    QCOMPARE(ListFile::load(QStringLiteral("Документы.txt")).first(),
             QStringLiteral("Паспорт гражданина РФ"));
    // The missing-file test emptied the problem list, so any problem here comes from these loads.
    QVERIFY(ListFile::takeProblems().isEmpty());
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, which applicationDirPath needs.
QTEST_GUILESS_MAIN(TstCommon)
#include "tst_common.moc"
