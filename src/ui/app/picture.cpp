/*
 * Draws the program's coach picture into a transparent square pixmap of the requested size. All
 * coordinates are written for a 100 by 100 box and scaled to the real size, so one drawing serves
 * every size.
 */
#include "picture.h"

#include <QPainter>
#include <QPainterPath>

QPixmap busPicture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // With size 96 the factor is 0.96, so the body's 84-unit width becomes about 81 pixels.
    p.scale(size / 100.0, size / 100.0);
    // Body.
    QPainterPath body;
    body.addRoundedRect(QRectF(8, 22, 84, 52), 10, 10);
    p.fillPath(body, QColor(30, 96, 170));
    // Windows.
    p.setBrush(QColor(210, 232, 250));
    p.setPen(Qt::NoPen);
    // The four windows start at x = 14, 33, 52 and 71 and are 15 wide, so the last ends at 86,
    // inside the body's span of 8 to 92.
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(14 + i * 19, 30, 15, 18), 3, 3);
    // Stripe and lights.
    p.fillRect(QRectF(8, 56, 84, 5), QColor(240, 180, 40));
    p.setBrush(QColor(255, 236, 150));
    p.drawEllipse(QRectF(84, 64, 6, 5));
    // Wheels.
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QRectF(20, 66, 16, 16));
    p.drawEllipse(QRectF(64, 66, 16, 16));
    p.setBrush(QColor(180, 180, 180));
    p.drawEllipse(QRectF(25, 71, 6, 6));
    p.drawEllipse(QRectF(69, 71, 6, 6));
    return pm;
}
