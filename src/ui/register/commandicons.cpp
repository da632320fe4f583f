/*
 * Draws the main window's pictures in code with QPainter, so no image files are needed. drawn
 * paints a single transparent, antialiased pixmap, scaling the 16-unit drawing to the requested
 * size, and drawnIcon gathers 16, 24 and 32 pixel versions into one QIcon so Qt can pick the one
 * that fits. The funnel and sheet shapes are shared by several icons. Every call paints afresh and
 * no state is kept between calls.
 */
#include "commandicons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Drawn on a 16-unit grid and scaled, so one drawing serves every size.
template <typename Draw> QPixmap drawn(int size, Draw draw)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The scale maps the 16-unit grid onto the pixmap: at size 24 the factor is 1.5, so the point
    // (14.5, 2) lands at (21.75, 3).
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    return pm;
}

template <typename Draw> QIcon drawnIcon(Draw draw)
{
    QIcon icon;
    // Qt picks from these three sizes, and scales the closest one for any other size.
    for (int size : {16, 24, 32})
        icon.addPixmap(drawn(size, draw));
    return icon;
}

// A closed outline: the top edge runs from x 1.5 to 14.5 at y 2 and narrows to a stem between x
// 6.5 and 9.5. The stem's right side reaches y 14 and its left side y 12.5.
QPainterPath funnel()
{
    QPainterPath path;
    path.moveTo(1.5, 2);
    path.lineTo(14.5, 2);
    path.lineTo(9.5, 8);
    path.lineTo(9.5, 14);
    path.lineTo(6.5, 12.5);
    path.lineTo(6.5, 8);
    path.closeSubpath();
    return path;
}

// Half-unit coordinates put a one-unit pen on pixel centres at size 16, so the outline stays
// sharp. The cut from (10.5, 1.5) to (13.5, 4.5) forms the folded corner.
void sheet(QPainter &p, const QColor &tint)
{
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(10.5, 1.5);
    page.lineTo(13.5, 4.5);
    page.lineTo(13.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    p.drawPath(page);
    p.setPen(QPen(tint, 1.2));
    // Four text lines in the tint, 2.5 units apart, sitting inside the page outline.
    for (qreal y : {5.5, 8.0, 10.5, 13.0})
        p.drawLine(QPointF(5.5, y), QPointF(11.5, y));
}

} // namespace

namespace CommandIcons {

QPixmap filter(bool applied, int size)
{
    return drawn(size, [applied](QPainter &p) {
        const QColor edge = applied ? QColor(20, 110, 40) : QColor(120, 120, 120);
        p.setPen(QPen(edge, 1.1));
        // The empty funnel has a fully transparent brush, so only its grey outline shows.
        p.setBrush(applied ? QColor(60, 180, 75) : QColor(255, 255, 255, 0));
        p.drawPath(funnel());
    });
}

QIcon filterIcon()
{
    return drawnIcon([](QPainter &p) {
        p.setPen(QPen(QColor(30, 80, 150), 1.1));
        p.setBrush(QColor(90, 150, 220));
        p.drawPath(funnel());
    });
}

QIcon clearFilterIcon()
{
    return drawnIcon([](QPainter &p) {
        p.setPen(QPen(QColor(120, 120, 120), 1.1));
        p.setBrush(QColor(200, 200, 200));
        p.drawPath(funnel());
        // A round-capped red cross over the funnel's lower right corner, drawn after the funnel so
        // it lies on top.
        p.setPen(QPen(QColor(215, 0, 0), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
        p.drawLine(QPointF(14.5, 9.5), QPointF(9.5, 14.5));
    });
}

QIcon expensesIcon()
{
    return drawnIcon([](QPainter &p) {
        p.setPen(QPen(QColor(150, 100, 0), 1));
        p.setBrush(QColor(240, 190, 40));
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QRectF(2.5, 10.5 - i * 3, 9, 4));
        p.setBrush(QColor(250, 210, 70));
        // A lighter coin standing to the right of the stack.
        p.drawEllipse(QRectF(8.5, 5.5, 6.5, 6.5));
    });
}

QIcon sheetIcon(const QColor &tint)
{
    return drawnIcon([tint](QPainter &p) { sheet(p, tint); });
}

QIcon editIcon()
{
    return drawnIcon([](QPainter &p) {
        sheet(p, QColor(120, 140, 170));
        p.setPen(QPen(QColor(180, 110, 20), 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 12), QPointF(14.5, 5.5));
        p.setPen(QPen(QColor(40, 40, 40), 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 13), QPointF(8, 12));
    });
}

QIcon createIcon()
{
    return drawnIcon([](QPainter &p) {
        sheet(p, QColor(120, 140, 170));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 150, 50));
        p.drawEllipse(QRectF(7.5, 7.5, 8, 8));
        p.setPen(QPen(Qt::white, 1.6));
        p.drawLine(QPointF(11.5, 9), QPointF(11.5, 14));
        p.drawLine(QPointF(9, 11.5), QPointF(14, 11.5));
    });
}

QIcon refreshIcon()
{
    return drawnIcon([](QPainter &p) {
        p.setPen(QPen(QColor(30, 120, 60), 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree: the arc starts at 60° and spans 280°, leaving
        // an 80° gap at the top where the arrowhead goes.
        p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 280 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 120, 60));
        QPainterPath head;
        // The arrowhead triangle points right, with its tip at (12.5, 3.2) near the arc's open
        // end.
        head.moveTo(8.5, 0.5);
        head.lineTo(12.5, 3.2);
        head.lineTo(8.5, 6.0);
        head.closeSubpath();
        p.drawPath(head);
    });
}

} // namespace CommandIcons
