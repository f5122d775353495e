/*
 * Draws the evaluation toolbar icons in code. Each public function hands a drawing function to
 * drawn, which paints on a transparent pixmap at twice the resolution and sets a device pixel
 * ratio, so every drawing works in 20 × 20 logical coordinates. sheet and magnifier are shared
 * pieces, and Ink, Paper and Accent are the common colours.
 */
#include "EvaluationIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace zuva {

namespace {

// Drawn on a 20 × 20 grid, twice as fine for sharp edges on high-density screens.
constexpr int Size = 20;
constexpr qreal Scale = 2.0;

const QColor Ink(45, 60, 80);
const QColor Paper(250, 250, 250);
const QColor Accent(40, 110, 190);

QIcon drawn(const std::function<void(QPainter &)> &draw)
{
    // 20 × 2 = 40 pixels a side; with the device pixel ratio of 2, the painter still addresses 0 …
    // 20.
    QPixmap pixmap(static_cast<int>(Size * Scale), static_cast<int>(Size * Scale));
    pixmap.setDevicePixelRatio(Scale);
    // Transparent, so only the drawn shapes show.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    // The painter is ended before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

void sheet(QPainter &painter, const QRectF &rect)
{
    painter.setPen(QPen(Ink, 1.2));
    painter.setBrush(Paper);
    painter.drawRect(rect);
}

void magnifier(QPainter &painter, bool plus)
{
    painter.setPen(QPen(Ink, 1.8));
    painter.setBrush(Paper);
    // The lens spans 2.5 … 13.5 around the centre (8, 8), and the handle runs diagonally from its
    // rim to 17.5.
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    painter.setPen(QPen(Ink, 3.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(12.5, 12.5), QPointF(17.5, 17.5));
    painter.setPen(QPen(Accent, 1.8));
    // The minus passes through the lens centre; plus adds the vertical bar through the same point.
    painter.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
    if (plus)
        painter.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
}

} // namespace

QIcon EvaluationIcons::chart()
{
    return drawn([](QPainter &painter) {
        painter.setPen(QPen(Ink, 1.2));
        // The baseline at y = 18, with three bars standing on it, 9, 14 and 7 high.
        painter.drawLine(QPointF(2, 18), QPointF(18, 18));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Accent);
        painter.drawRect(QRectF(3.5, 9, 3, 9));
        painter.setBrush(QColor(220, 120, 40));
        painter.drawRect(QRectF(8.5, 4, 3, 14));
        painter.setBrush(QColor(70, 160, 80));
        painter.drawRect(QRectF(13.5, 11, 3, 7));
    });
}

QIcon EvaluationIcons::copy()
{
    return drawn([](QPainter &painter) {
        sheet(painter, QRectF(2.5, 2.5, 10, 12));
        // Drawn second, so it covers part of the first sheet; the loop draws lines at y 9, 11.5
        // and 14.
        sheet(painter, QRectF(7.5, 5.5, 10, 12));
        painter.setPen(QPen(Accent, 1.0));
        for (qreal y = 9; y <= 15; y += 2.5)
            painter.drawLine(QPointF(9.5, y), QPointF(15.5, y));
    });
}

QIcon EvaluationIcons::print()
{
    return drawn([](QPainter &painter) {
        // Drawing order gives the layering: the paper tray, then the body over it, then the output
        // sheet in front.
        sheet(painter, QRectF(5.5, 1.5, 9, 6));
        painter.setPen(QPen(Ink, 1.2));
        painter.setBrush(QColor(200, 205, 215));
        painter.drawRoundedRect(QRectF(1.5, 7.5, 17, 7), 1.5, 1.5);
        sheet(painter, QRectF(5.5, 12.5, 9, 6));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(70, 160, 80));
        painter.drawEllipse(QRectF(14.5, 9, 2, 2));
    });
}

QIcon EvaluationIcons::zoomIn()
{
    return drawn([](QPainter &painter) { magnifier(painter, true); });
}

QIcon EvaluationIcons::zoomOut()
{
    return drawn([](QPainter &painter) { magnifier(painter, false); });
}

QIcon EvaluationIcons::spreadsheet()
{
    return drawn([](QPainter &painter) {
        sheet(painter, QRectF(2.5, 2.5, 15, 15));
        painter.setPen(QPen(QColor(70, 160, 80), 1.0));
        // Horizontal lines at y 6.5, 10 and 13.5 (17 fails the test); with two vertical lines they
        // make a grid of 4 rows and 3 columns.
        for (qreal y = 6.5; y < 17; y += 3.5)
            painter.drawLine(QPointF(2.5, y), QPointF(17.5, y));
        painter.drawLine(QPointF(7.5, 2.5), QPointF(7.5, 17.5));
        painter.drawLine(QPointF(12.5, 2.5), QPointF(12.5, 17.5));
    });
}

} // namespace zuva
