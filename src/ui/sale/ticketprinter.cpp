#include "ticketprinter.h"

#include "dialogbuttons.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace TicketPrinter {

bool print(QPrinter &printer, const QStringList &lines)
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
    const double lineMm = font.pointSizeF() / 72.0 * 25.4 * 1.25;
    const double heightMm = std::max(40.0, lines.size() * lineMm + 2 * kMarginMm + 4);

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
    return painter.end();
}

} // namespace TicketPrinter
