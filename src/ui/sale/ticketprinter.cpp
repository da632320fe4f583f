/*
 * Lays out and paints ticket lines on a custom-sized receipt page for an ordinary printer. The
 * font is measured at 10 pt against the widest line and then scaled to the printable width. The
 * page height follows from the line count and the optional QR block. The lines are painted from
 * the top, with the QR image centred below them.
 */
#include "ticketprinter.h"

#include "dialogbuttons.h"
#include "printer/escpos.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace TicketPrinter {

bool print(QPrinter &printer, const QStringList &lines, const QString &qrText)
{
    // The font's size is chosen for the printable width; the page is as long as the lines.
    const double printableMm = kPaperWidthMm - 2 * kMarginMm;
    QFont font = ticketFont();
    font.setPointSizeF(10);
    int widest = 32;
    for (const QString &l : lines)
        widest = std::max(widest, int(l.size()));
    const QFontMetricsF probe(font, &printer);
    // Points per millimetre: 72 / 25.4. Probe at 10 pt and scale linearly.
    const double probeWidthMm =
        probe.horizontalAdvance(QString(widest, u'М')) / printer.resolution() * 25.4;
    if (probeWidthMm > 0)
        font.setPointSizeF(10 * printableMm / probeWidthMm * 0.98);
    // This is the line height in mm with 1.25 leading. It is used only to size the page; painting
    // steps by the font's own lineSpacing().
    const double lineMm = font.pointSizeF() / 72.0 * 25.4 * 1.25;
    // The receipt's QR code, as the receipt printer prints it: 30 mm square.
    const EscPos::Raster qr = qrText.isEmpty() ? EscPos::Raster() : EscPos::qrRaster(qrText, 1);
    constexpr double kQrMm = 30.0;
    const double qrMm = qr.height > 0 ? kQrMm + 4 : 0;
    // The page is never shorter than 40 mm. A present QR code adds its 30 mm plus 4 mm, and 4 mm
    // of slack sits below the text.
    const double heightMm = std::max(40.0, lines.size() * lineMm + qrMm + 2 * kMarginMm + 4);

    printer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(kPaperWidthMm, heightMm), QPageSize::Millimeter,
                              QStringLiteral("Чек"), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                    QPageLayout::Millimeter));

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setFont(font);
    const QFontMetricsF fm(painter.font(), painter.device());
    const double step = fm.lineSpacing();
    double y = fm.ascent();
    for (const QString &l : lines) {
        painter.drawText(QPointF(0, y), l);
        y += step;
    }
    if (qr.height > 0) {
        QImage image(qr.widthBytes * 8, qr.height, QImage::Format_Mono);
        image.setColor(0, qRgb(255, 255, 255));
        image.setColor(1, qRgb(0, 0, 0));
        // Colour 0 is white, so filling with 0 gives a blank image on which only the QR dots are
        // then set to black.
        image.fill(0);
        for (int row = 0; row < qr.height; ++row)
            for (int x = 0; x < qr.height; ++x)
                if (qr.dot(x, row))
                    image.setPixel(x, row, 1);
        // 30 mm is converted to device pixels at the printer's resolution, then centred across the
        // painter's device width.
        const double side = kQrMm / 25.4 * printer.resolution();
        const double left = (painter.device()->width() - side) / 2;
        painter.drawImage(QRectF(left, y, side, side), image.copy(0, 0, qr.height, qr.height));
    }
    return painter.end();
}

} // namespace TicketPrinter
