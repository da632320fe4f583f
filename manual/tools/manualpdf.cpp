// Lays out the user manual (Markdown with screenshots) into an A4 PDF with Qt's own
// PDF writer: a title page, a table of contents with page numbers, a running header
// and page numbers.
//
//   rovanex_manualpdf MANUAL.md SCREENS_DIR ICON.png VERSION OUT.pdf

#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextStream>
#include <QTextTable>

#include <cstdio>

namespace {

// Device pixels per inch of the PDF writer; the page rectangle, the header and footer bands and
// the widest picture are all worked out in these units.
constexpr int kDpi = 300;
// Screenshots are shown at 160 pixels to the inch: a 990-pixel window is 15.7 cm wide.
constexpr double kScreenDpi = 160.0;
// The accent colour for the title, the contents title and headings of levels 1 and 2.
const QColor kAccent(0x1c, 0x5a, 0x9e);
const QString kHeader = QStringLiteral("Rovanex. Руководство пользователя");

// Lengths in text formats (margins, padding, picture sizes) are in the layout's
// 96-per-inch units whatever the device; the page and the painter use device pixels.
double mm(double v) { return v / 25.4 * 96.0; }
// Millimetres to device pixels at kDpi: 10 mm gives 10 / 25.4 × 300 ≈ 118.1 pixels.
double deviceMm(double v) { return v / 25.4 * kDpi; }
// Device pixels back to the layout's 96-per-inch units: 1856.25 device pixels give 594 units.
double picture(double devicePixels) { return devicePixels * 96.0 / kDpi; }

// One heading found by style, in document order; front turns those of level 1 and 2 into rows of
// the contents.
struct Heading
{
    int level;
    QString text;
    int position; // of its block in the document
};

// Level 1 is 20 pt, level 2 is 14 pt and deeper levels 12 pt; only levels 1 and 2 take the accent
// colour.
QTextCharFormat headingFormat(int level)
{
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    f.setFontPointSize(level == 1 ? 20 : level == 2 ? 14 : 12);
    f.setForeground(level <= 2 ? kAccent : QColor(0x26, 0x32, 0x38));
    return f;
}

// Heading sizes, spacing, a new page for every chapter, readable tables and images
// scaled to the page. Returns the headings for the contents.
QList<Heading> style(QTextDocument &doc, const QString &screens, double textWidth)
{
    QList<Heading> headings;
    QList<int> missing; // blocks of pictures that were not taken
    QTextCursor c(&doc);
    bool firstChapter = true;
    // Each block is seen once; heading blocks are styled and recorded, then skip the paragraph and
    // picture handling below.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextBlockFormat bf = b.blockFormat();
        const int level = bf.headingLevel();
        QTextCursor bc(b);
        if (level > 0) {
            bf.setTopMargin(level == 1 ? 0 : mm(5));
            bf.setBottomMargin(mm(level == 1 ? 6 : 2.5));
            // The first chapter gets no break of its own: front sets a break before the first
            // block of the text, which comes after the contents.
            if (level == 1 && !firstChapter)
                bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            if (level == 1)
                firstChapter = false;
            bc.setBlockFormat(bf);
            bc.select(QTextCursor::BlockUnderCursor);
            bc.mergeCharFormat(headingFormat(level));
            headings.append({level, b.text().trimmed(), b.position()});
            continue;
        }
        // Blocks inside table cells keep their own format; only paragraphs outside tables get the
        // spacing and the 115 % line height.
        if (!bc.currentTable()) {
            bf.setBottomMargin(mm(2.2));
            bf.setLineHeight(115, QTextBlockFormat::ProportionalHeight);
            // The caption under a picture: centred, a little space after.
            const QTextBlock prev = b.previous();
            // A block whose whole text is one object replacement character holds only a picture,
            // so the block after it is taken as its caption.
            if (prev.isValid() && prev.text() == QString(QChar::ObjectReplacementCharacter)) {
                bf.setAlignment(Qt::AlignHCenter);
                bf.setBottomMargin(mm(4));
            }
            bc.setBlockFormat(bf);
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.charFormat().isImageFormat())
                continue;
            QTextImageFormat img = frag.charFormat().toImageFormat();
            // The image's name from the Markdown is read as a path inside the screenshots
            // directory.
            const QString file = QDir(screens).filePath(img.name());
            QImage image(file);
            if (image.isNull()) {
                // A window the screenshot program could not open: the text stands alone.
                std::fprintf(stderr, "rovanex_manualpdf: warning: no picture %s\n", qPrintable(file));
                // Prepending keeps the list in falling block numbers, so deleting later blocks
                // first leaves the numbers still to be handled valid.
                missing.prepend(b.blockNumber());
                break;
            }
            // The loaded image is registered under the same name the text refers to, so layout and
            // painting take it from the document.
            doc.addResource(QTextDocument::ImageResource, QUrl(img.name()), image);
            // A 990-pixel screenshot at 160 per inch is 990 / 160 × 300 = 1856.25 device pixels,
            // below the roughly 1984-pixel text width, so it keeps that width; the height follows
            // the image's aspect ratio.
            const double w = std::min(textWidth, image.width() / kScreenDpi * kDpi);
            img.setWidth(picture(w));
            img.setHeight(picture(w * image.height() / image.width()));
            QTextCursor ic(&doc);
            // The selection covers exactly the image fragment, so only its format is replaced by
            // the sized one.
            ic.setPosition(frag.position());
            ic.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
            ic.setCharFormat(img);
            // A picture stands centred, with its caption (the next paragraph) below.
            QTextBlockFormat pf = b.blockFormat();
            pf.setAlignment(Qt::AlignHCenter);
            pf.setTopMargin(mm(2));
            pf.setBottomMargin(mm(1));
            pf.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
            ic.setBlockFormat(pf);
        }
    }
    // Remove those pictures with their captions (the paragraph below), last first.
    for (int n : missing) {
        // After the picture's block is removed, its caption moves up to the same number, so the
        // second pass looks at block n again and removes it only when it is italic.
        for (int k = 0; k < 2; ++k) {
            const QTextBlock b = doc.findBlockByNumber(n);
            if (!b.isValid() || (k == 1 && !b.charFormat().fontItalic() &&
                                 !(b.begin() != b.end() && b.begin().fragment().charFormat().fontItalic())))
                break;
            QTextCursor del(b);
            del.select(QTextCursor::BlockUnderCursor);
            // The first block has no separator before it, so the selection is stretched to the
            // next block to take the block out whole.
            if (n == 0)
                del.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
            del.removeSelectedText();
        }
    }
    // Tables: thin borders, padding, a shaded first row.
    for (QTextFrame *f : doc.rootFrame()->childFrames()) {
        auto *t = qobject_cast<QTextTable *>(f);
        if (!t)
            continue;
        QTextTableFormat tf = t->format();
        tf.setBorder(1);
        tf.setBorderBrush(QColor(0xb0, 0xbe, 0xc5));
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        tf.setBorderCollapse(true);
        tf.setCellPadding(mm(1.2));
        tf.setCellSpacing(0);
        tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        tf.setTopMargin(mm(1));
        tf.setBottomMargin(mm(3));
        t->setFormat(tf);
        // Cells of row 0 are shaded as the table's header row.
        for (int col = 0; col < t->columns(); ++col) {
            QTextTableCell cell = t->cellAt(0, col);
            QTextCharFormat cf = cell.format();
            cf.setBackground(QColor(0xe3, 0xee, 0xfa));
            cell.setFormat(cf);
        }
    }
    return headings;
}

// The title page and the contents go in front of the text; the contents' page numbers
// are filled in once the whole document is laid out.
QTextTable *front(QTextDocument &doc, const QList<Heading> &headings, const QImage &icon,
                  const QString &version)
{
    // An empty block is put at the very start and the cursor returned to it, so the title page and
    // contents are built in front of the original text.
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::Start);
    c.insertBlock();
    c.movePosition(QTextCursor::Start);

    QTextBlockFormat center;
    center.setAlignment(Qt::AlignHCenter);
    // The 55 mm top margin drops the icon, or the title when there is no icon, well down the title
    // page.
    center.setTopMargin(mm(55));
    c.setBlockFormat(center);
    if (!icon.isNull()) {
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("rovanex-icon")), icon);
        QTextImageFormat img;
        img.setName(QStringLiteral("rovanex-icon"));
        img.setWidth(mm(40));
        img.setHeight(mm(40));
        c.insertImage(img);
    }
    center.setTopMargin(mm(10));
    QTextCharFormat big;
    big.setFontPointSize(36);
    big.setFontWeight(QFont::Bold);
    big.setForeground(kAccent);
    // Each block takes a copy of center as it is at that moment, so changing its top margin
    // afterwards affects only the blocks still to come.
    c.insertBlock(center, big);
    c.insertText(QStringLiteral("Rovanex"));
    QTextCharFormat sub;
    sub.setFontPointSize(20);
    center.setTopMargin(mm(4));
    c.insertBlock(center, sub);
    c.insertText(QStringLiteral("Руководство пользователя"));
    QTextCharFormat small;
    small.setFontPointSize(12);
    small.setForeground(QColor(0x55, 0x5f, 0x66));
    center.setTopMargin(mm(6));
    c.insertBlock(center, small);
    // The line separator breaks the line inside one centred paragraph.
    c.insertText(QStringLiteral("Касса автовокзала: продажа, бронирование и возврат билетов,") +
                 QChar(QChar::LineSeparator) + QStringLiteral("реестр рейсов, отчёты и справочники"));
    center.setTopMargin(mm(70));
    c.insertBlock(center, small);
    // The month name comes from the Russian locale, for example the full month name followed by
    // the year.
    c.insertText(QStringLiteral("Версия %1 · %2")
                     .arg(version, QLocale(QLocale::Russian).toString(QDate::currentDate(),
                                                                      QStringLiteral("MMMM yyyy"))));

    QTextBlockFormat tocTitle;
    tocTitle.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    tocTitle.setBottomMargin(mm(6));
    // The contents title looks like a level 1 heading but has no heading level, so main's
    // page-number loop does not count it.
    c.insertBlock(tocTitle, headingFormat(1));
    c.insertText(QStringLiteral("Содержание"));

    // Only headings of levels 1 and 2 get a row; main fills the numbers using the same filter and
    // order.
    int rows = 0;
    for (const Heading &h : headings)
        rows += h.level <= 2;
    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setCellPadding(mm(0.6));
    tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    tf.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 92),
                                  QTextLength(QTextLength::PercentageLength, 8)});
    QTextTable *toc = c.insertTable(rows, 2, tf);
    int row = 0;
    for (const Heading &h : headings) {
        if (h.level > 2)
            continue;
        QTextCursor cell = toc->cellAt(row, 0).firstCursorPosition();
        QTextBlockFormat bf;
        bf.setLeftMargin(h.level == 2 ? mm(7) : 0);
        // Every chapter row after the first is set a little apart from the rows above it.
        bf.setTopMargin(h.level == 1 && row > 0 ? mm(2) : 0);
        cell.setBlockFormat(bf);
        QTextCharFormat cf;
        cf.setFontWeight(h.level == 1 ? QFont::Bold : QFont::Normal);
        cell.insertText(h.text, cf);
        QTextCursor num = toc->cellAt(row, 1).firstCursorPosition();
        QTextBlockFormat nf;
        nf.setAlignment(Qt::AlignRight);
        nf.setTopMargin(bf.topMargin());
        num.setBlockFormat(nf);
        // A placeholder that main later replaces with the real page number.
        num.insertText(QStringLiteral("00"), cf);
        ++row;
    }
    // The text starts on a page of its own.
    QTextCursor after(toc->lastCursorPosition());
    after.movePosition(QTextCursor::NextBlock);
    QTextBlockFormat first = after.blockFormat();
    first.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    after.setBlockFormat(first);
    return toc;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Exactly five arguments are needed; a wrong count exits with 2, an unreadable manual with 1.
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: rovanex_manualpdf MANUAL.md SCREENS_DIR ICON.png VERSION OUT.pdf\n");
        return 2;
    }
    QFile in(args.at(1));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "rovanex_manualpdf: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    const QString markdown = QString::fromUtf8(in.readAll());

    QPdfWriter writer(args.at(5));
    writer.setResolution(kDpi);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // Margins are given as left, top, right and bottom, in millimetres.
    writer.setPageMargins(QMarginsF(22, 20, 20, 18), QPageLayout::Millimeter);
    writer.setTitle(QStringLiteral("Rovanex. Руководство пользователя"));
    writer.setCreator(QStringLiteral("Rovanex ") + args.at(4));

    // The printable area in device pixels; the body is what is left after a 10 mm header band and
    // a 10 mm footer band.
    const QRectF page = writer.pageLayout().paintRectPixels(kDpi);
    const double headerSpace = deviceMm(10);
    const double footerSpace = deviceMm(10);
    // On A4 with these margins the body is 168 × 239 mm, about 1984 × 2823 device pixels.
    const QSizeF body(page.width(), page.height() - headerSpace - footerSpace);

    QTextDocument doc;
    // With the writer as paint device, fonts are measured at the writer's resolution.
    doc.documentLayout()->setPaintDevice(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10.5);
    doc.setDefaultFont(font);
    doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    // With no document margin and the page size set to the body, page i covers exactly the slice
    // from i × body height to (i + 1) × body height.
    doc.setDocumentMargin(0);
    doc.setPageSize(body);

    // The Markdown is styled before front inserts anything, so the headings list holds only the
    // manual's own headings.
    const QList<Heading> headings = style(doc, args.at(2), body.width());
    QTextTable *toc = front(doc, headings, QImage(args.at(3)), args.at(4));

    // Page numbers of the headings, now that everything is in place; the contents keep
    // their size, so filling them in moves nothing.
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    int row = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const int level = b.blockFormat().headingLevel();
        // The contents rows are filled in the order the headings come, and never past the table's
        // last row.
        if (level < 1 || level > 2 || row >= toc->rows())
            continue;
        // A block whose top is at 5700 gives 5700 / 2823 ≈ 2.02, so page 3, after the title page
        // and the contents.
        const int pageNo = int(layout->blockBoundingRect(b).top() / body.height()) + 1;
        QTextCursor num = toc->cellAt(row, 1).firstCursorPosition();
        // The placeholder is selected so the inserted number replaces it.
        num.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        num.insertText(QString::number(pageNo));
        ++row;
    }

    QPainter p(&writer);
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPointSizeF(8.5);
    const int pages = doc.pageCount();
    for (int i = 0; i < pages; ++i) {
        // The writer already has the first page open, so only later pages need newPage.
        if (i > 0)
            writer.newPage();
        if (i > 0) {
            // The running header and the page number; the title page has neither.
            p.setFont(small);
            p.setPen(QColor(0x55, 0x5f, 0x66));
            // The header sits in the 10 mm band, its text ending 3 mm above the body and a thin
            // rule 1.5 mm above it.
            p.drawText(QRectF(0, 0, body.width(), headerSpace - deviceMm(3)),
                       Qt::AlignLeft | Qt::AlignBottom, kHeader);
            p.setPen(QPen(QColor(0xb0, 0xbe, 0xc5), deviceMm(0.25)));
            p.drawLine(QPointF(0, headerSpace - deviceMm(1.5)), QPointF(body.width(), headerSpace - deviceMm(1.5)));
            p.setPen(QColor(0x55, 0x5f, 0x66));
            p.drawText(QRectF(0, headerSpace + body.height(), body.width(), footerSpace),
                       Qt::AlignHCenter | Qt::AlignBottom, QString::number(i + 1));
        }
        p.save();
        // The translation puts the document's slice for page i just below the header band; the
        // clip keeps lines from the pages before and after off this page.
        p.translate(0, headerSpace - i * body.height());
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = QRectF(0, i * body.height(), body.width(), body.height());
        p.setClipRect(ctx.clip);
        layout->draw(&p, ctx);
        p.restore();
    }
    p.end();
    return 0;
}
