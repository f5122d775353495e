/*
 * Draws the program's artwork with QPainter: a village-edge scene for the start-up screen and a
 * small logo card. Every shape is placed through a Frame, in fractions of the target rectangle, so
 * one drawing fits any size and screen scale. paint runs its steps in a fixed order: sky, land,
 * road, buildings, caption. Each step paints over the ones before it, so this order decides what
 * covers what. render and the logo callers first get a transparent, scaled pixmap from canvas and
 * then paint into it in logical coordinates.
 */
#include "SettlementPicture.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace zuva {

namespace {

const QColor SkyTop(0xc9, 0xe2, 0xf2);
const QColor SkyBottom(0xf3, 0xf7, 0xf2);
const QColor Sun(0xfb, 0xe3, 0x9a);
const QColor FarHills(0xb4, 0xd3, 0xa0);
const QColor Meadow(0x8d, 0xbd, 0x6e);
const QColor MeadowDark(0x79, 0xab, 0x5d);
const QColor Road(0x86, 0x8b, 0x92);
const QColor RoadLine(0xf4, 0xf4, 0xf0);
const QColor Wall(0xf4, 0xee, 0xe1);
const QColor WallWarm(0xec, 0xdc, 0xc0);
const QColor Roof(0xb3, 0x4f, 0x39);
const QColor RoofDark(0x8e, 0x3c, 0x2b);
const QColor Glass(0x7f, 0xa7, 0xc6);
const QColor Door(0x6b, 0x4a, 0x34);
const QColor Block(0xe2, 0xe0, 0xdc);
const QColor Outline(0x5a, 0x55, 0x50);
const QColor TreeCrown(0x5a, 0x95, 0x4a);
const QColor TreeCrownLight(0x6f, 0xa8, 0x58);
const QColor Trunk(0x6d, 0x53, 0x3c);
const QColor Ink(0x1d, 0x35, 0x57);
const QColor InkSoft(0x3a, 0x55, 0x70);

// The scene is laid out in fractions of the picture's width and height, so that it fills any
// size; `s` scales the details (line widths, windows) with the height.
struct Frame
{
    // Positions scale with the width and height separately, but sizes use s, which scales with the
    // height only. For an 800×381 area at the origin, x(0.5) is 400, y(0.2) is 76.2 and s(0.1) is
    // 38.1.
    QRectF r;
    qreal x(qreal f) const { return r.left() + f * r.width(); }
    qreal y(qreal f) const { return r.top() + f * r.height(); }
    QPointF at(qreal fx, qreal fy) const { return {x(fx), y(fy)}; }
    qreal s(qreal f) const { return f * r.height(); }
};

void window(QPainter &p, const QRectF &rect)
{
    // Leaves the brush set to Glass; the callers set Door again before each door.
    p.setBrush(Glass);
    p.drawRect(rect);
}

// A single-family house standing on `base` (bottom left corner), `w` wide.
void house(QPainter &p, QPointF base, qreal w, const QColor &wall, const QColor &roof, qreal pen)
{
    // For w = 100, the walls are 62 high, the roof peak is 45 above them, and the eaves reach 9
    // past each side.
    const qreal wallH = w * 0.62;
    const QRectF walls(base.x(), base.y() - wallH, w, wallH);
    p.setPen(QPen(Outline, pen));
    p.setBrush(wall);
    p.drawRect(walls);

    QPainterPath roofPath;
    const qreal eave = w * 0.09;
    roofPath.moveTo(walls.left() - eave, walls.top());
    roofPath.lineTo(walls.center().x(), walls.top() - w * 0.45);
    roofPath.lineTo(walls.right() + eave, walls.top());
    roofPath.closeSubpath();
    p.setBrush(roof);
    p.drawPath(roofPath);

    // The door and the windows are laid out in tenths of the width: for w = 100 the door is 16×34,
    // centred at x + 50, and each window is 20×16.
    const qreal unit = w / 10.0;
    p.setBrush(Door);
    p.drawRect(QRectF(walls.left() + 4.2 * unit, base.y() - 3.4 * unit, 1.6 * unit, 3.4 * unit));
    window(p, QRectF(walls.left() + 1.2 * unit, walls.top() + 1.3 * unit, 2.0 * unit, 1.6 * unit));
    window(p, QRectF(walls.right() - 3.2 * unit, walls.top() + 1.3 * unit, 2.0 * unit, 1.6 * unit));
}

// A row of `units` attached houses under one roof.
void rowHouses(QPainter &p, QPointF base, qreal unitW, int units, qreal pen)
{
    // For 3 units of 30 the walls are 90×25.5. The roof is a trapezoid whose ridge runs from 10.5
    // in from each end, 12.6 above the walls.
    const qreal w = unitW * units;
    const qreal wallH = unitW * 0.85;
    const QRectF walls(base.x(), base.y() - wallH, w, wallH);
    p.setPen(QPen(Outline, pen));
    p.setBrush(WallWarm);
    p.drawRect(walls);

    QPainterPath roofPath;
    const qreal eave = unitW * 0.08;
    roofPath.moveTo(walls.left() - eave, walls.top());
    roofPath.lineTo(walls.left() + unitW * 0.35, walls.top() - unitW * 0.42);
    roofPath.lineTo(walls.right() - unitW * 0.35, walls.top() - unitW * 0.42);
    roofPath.lineTo(walls.right() + eave, walls.top());
    roofPath.closeSubpath();
    p.setBrush(RoofDark);
    p.drawPath(roofPath);

    const qreal unit = unitW / 10.0;
    for (int i = 0; i < units; ++i) {
        const qreal left = walls.left() + i * unitW;
        // Only the inner party walls are drawn, two lines for three units, with the Outline pen
        // still in effect.
        if (i > 0)
            p.drawLine(QPointF(left, walls.top()), QPointF(left, walls.bottom()));
        p.setBrush(Door);
        p.drawRect(QRectF(left + 1.5 * unit, base.y() - 4.0 * unit, 2.0 * unit, 4.0 * unit));
        window(p, QRectF(left + 5.0 * unit, base.y() - 4.0 * unit, 3.2 * unit, 2.2 * unit));
        window(p, QRectF(left + 2.0 * unit, walls.top() + 1.0 * unit, 6.0 * unit, 1.8 * unit));
    }
}

// A multi-storey block with `floors` floors and a flat roof.
void block(QPainter &p, QPointF base, qreal w, int floors, qreal pen)
{
    // The height is floors storeys plus 0.3 of a storey above the top windows. With w = 76.2 and 4
    // floors, floorH is about 18.3 and the walls are about 78.6 high.
    const qreal floorH = w * 0.24;
    const QRectF walls(base.x(), base.y() - floors * floorH - floorH * 0.3, w, floors * floorH + floorH * 0.3);
    p.setPen(QPen(Outline, pen));
    p.setBrush(Block);
    p.drawRect(walls);
    p.setBrush(Outline);
    // A flat roof slab, 6% wider than the walls so it overhangs 3% on each side, resting on top of
    // them.
    p.drawRect(QRectF(walls.left() - w * 0.03, walls.top() - floorH * 0.12, w * 1.06, floorH * 0.12));

    const int columns = 4;
    const qreal cell = w / columns;
    for (int f = 0; f < floors; ++f) {
        const qreal top = walls.top() + floorH * 0.3 + f * floorH;
        for (int c = 0; c < columns; ++c) {
            // f grows downward, so floors - 1 is the ground floor. Its door spans top +
            // 0.25·floorH to top + floorH, which is exactly the base line.
            if (f == floors - 1 && c == 1) {
                p.setBrush(Door);
                p.drawRect(QRectF(walls.left() + c * cell + cell * 0.25, top + floorH * 0.25, cell * 0.5, floorH * 0.75));
                continue;
            }
            window(p, QRectF(walls.left() + c * cell + cell * 0.22, top + floorH * 0.22, cell * 0.56, floorH * 0.5));
        }
    }
}

void tree(QPainter &p, QPointF base, qreal h)
{
    // Leaves the pen off; the building functions set their own pen, so a tree drawn before them
    // changes nothing.
    p.setPen(Qt::NoPen);
    p.setBrush(Trunk);
    p.drawRect(QRectF(base.x() - h * 0.05, base.y() - h * 0.4, h * 0.1, h * 0.4));
    p.setBrush(TreeCrown);
    // The crown's centre is 0.62h above the base and its vertical radius is 0.36h, so a tree of
    // height h reaches 0.98h.
    p.drawEllipse(QPointF(base.x(), base.y() - h * 0.62), h * 0.3, h * 0.36);
    p.setBrush(TreeCrownLight);
    p.drawEllipse(QPointF(base.x() - h * 0.08, base.y() - h * 0.72), h * 0.14, h * 0.16);
}

void sky(QPainter &p, const Frame &f)
{
    QLinearGradient gradient(f.r.topLeft(), f.r.bottomLeft());
    gradient.setColorAt(0.0, SkyTop);
    // From 0.65 down, the sky keeps SkyBottom, since a gradient pads with its last stop.
    gradient.setColorAt(0.65, SkyBottom);
    p.fillRect(f.r, gradient);

    const QPointF sunCentre = f.at(0.86, 0.2);
    QRadialGradient glow(sunCentre, f.s(0.16));
    // The sun is solid up to 45% of its radius and then fades to transparent white at the edge.
    // For a height of 381 the radius is about 61.
    glow.setColorAt(0.0, Sun);
    glow.setColorAt(0.45, Sun);
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(sunCentre, f.s(0.16), f.s(0.16));
}

void land(QPainter &p, const Frame &f)
{
    QPainterPath hills;
    // Far hills undulate between 49% and 61% of the height; the meadow is painted over them from
    // about 64% down.
    hills.moveTo(f.at(0.0, 0.6));
    hills.cubicTo(f.at(0.18, 0.5), f.at(0.32, 0.55), f.at(0.48, 0.58));
    hills.cubicTo(f.at(0.64, 0.61), f.at(0.78, 0.49), f.at(1.0, 0.56));
    hills.lineTo(f.at(1.0, 1.0));
    hills.lineTo(f.at(0.0, 1.0));
    hills.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(FarHills);
    p.drawPath(hills);

    QPainterPath meadow;
    meadow.moveTo(f.at(0.0, 0.7));
    meadow.cubicTo(f.at(0.3, 0.64), f.at(0.6, 0.66), f.at(1.0, 0.64));
    meadow.lineTo(f.at(1.0, 1.0));
    meadow.lineTo(f.at(0.0, 1.0));
    meadow.closeSubpath();
    QLinearGradient grass(f.at(0, 0.65), f.at(0, 1.0));
    grass.setColorAt(0.0, Meadow);
    grass.setColorAt(1.0, MeadowDark);
    p.setBrush(grass);
    p.drawPath(meadow);
}

// The new access street, winding from the front edge into the area and ending in a turning circle.
void road(QPainter &p, const Frame &f)
{
    QPainterPath band;
    band.moveTo(f.at(0.30, 1.0));
    // The band narrows from 0.30–0.56 of the width at the bottom edge to 0.62–0.655 at 67% of the
    // height.
    band.cubicTo(f.at(0.40, 0.86), f.at(0.58, 0.78), f.at(0.62, 0.67));
    band.lineTo(f.at(0.655, 0.67));
    band.cubicTo(f.at(0.65, 0.78), f.at(0.58, 0.88), f.at(0.56, 1.0));
    band.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Road);
    p.drawPath(band);
    // The turning circle at the end of the new street.
    p.drawEllipse(f.at(0.6375, 0.665), f.x(0.045) - f.x(0.0), f.s(0.03));

    QPainterPath centre;
    centre.moveTo(f.at(0.43, 1.0));
    centre.cubicTo(f.at(0.50, 0.87), f.at(0.61, 0.78), f.at(0.637, 0.67));
    QPen dash(RoadLine, f.s(0.008));
    // Dash lengths are in pen widths: with a pen of about 3 px at a height of 381, dashes are
    // about 12 px and gaps about 9 px.
    dash.setDashPattern({4.0, 3.0});
    p.setPen(dash);
    p.setBrush(Qt::NoBrush);
    p.drawPath(centre);
}

void buildings(QPainter &p, const Frame &f)
{
    // The pen never falls below 0.6 px; at a height of 381 it is about 1.5 px.
    const qreal pen = qMax<qreal>(0.6, f.s(0.004));
    // Back row first, so that nearer buildings cover farther ones.
    tree(p, f.at(0.58, 0.655), f.s(0.11));
    house(p, f.at(0.49, 0.675), f.s(0.085), Wall, Roof, pen);
    house(p, f.at(0.68, 0.665), f.s(0.08), WallWarm, RoofDark, pen);
    rowHouses(p, f.at(0.75, 0.69), f.s(0.075), 3, pen);
    tree(p, f.at(0.97, 0.68), f.s(0.14));

    // The middle row's bases lie at 0.78–0.86 of the height, the back row's at 0.655–0.69 and the
    // front's at 0.84–0.96, so each row overlaps the one behind it.
    block(p, f.at(0.08, 0.80), f.s(0.2), 4, pen);
    house(p, f.at(0.28, 0.78), f.s(0.13), WallWarm, Roof, pen);
    tree(p, f.at(0.045, 0.86), f.s(0.2));

    house(p, f.at(0.66, 0.84), f.s(0.15), Wall, RoofDark, pen);
    house(p, f.at(0.82, 0.87), f.s(0.17), WallWarm, Roof, pen);
    tree(p, f.at(0.79, 0.93), f.s(0.2));
    tree(p, f.at(0.2, 0.96), f.s(0.22));
}

void caption(QPainter &p, const Frame &f, const QString &title, const QString &subtitle)
{
    QFont titleFont = QGuiApplication::font();
    // The title is 13% of the height, at least 8 px: 50 px for 381.
    titleFont.setPixelSize(qMax(8, qRound(f.s(0.13))));
    titleFont.setBold(true);
    p.setFont(titleFont);
    const qreal left = f.x(0.05);
    const qreal titleBaseline = f.y(0.2);
    p.setPen(Ink);
    p.drawText(QPointF(left, titleBaseline), title);

    QFont subtitleFont = QGuiApplication::font();
    subtitleFont.setPixelSize(qMax(6, qRound(f.s(0.05))));
    p.setFont(subtitleFont);
    p.setPen(InkSoft);
    // The subtitle never runs out of the picture, whatever the font.
    const QString fitted = QFontMetricsF(subtitleFont).elidedText(subtitle, Qt::ElideRight, f.r.width() * 0.9);
    // The subtitle's baseline is 0.085 of the height below the title's: 76.2 and 108.6 for a
    // height of 381.
    p.drawText(QPointF(left, titleBaseline + f.s(0.085)), fitted);
}

} // namespace

void SettlementPicture::paint(QPainter &painter, const QRectF &area, const QString &title, const QString &subtitle)
{
    // save and restore return the caller's painter (pen, brush, font, hints, clip) unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The clip keeps eaves, the sun's glow and trees near the edges from painting outside area.
    painter.setClipRect(area);
    const Frame frame{area};
    sky(painter, frame);
    land(painter, frame);
    road(painter, frame);
    buildings(painter, frame);
    caption(painter, frame, title, subtitle);
    painter.restore();
}

QPixmap SettlementPicture::canvas(QSize size, qreal devicePixelRatio)
{
    // A ratio of zero or less takes the application's scale, or 1 when no GUI application exists.
    // At 1.5, 800×381 becomes 1200×572 device pixels, because QSize * qreal rounds.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : (qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // The fill keeps any part the painting does not cover, such as the logo card's rounded
    // corners, transparent.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap SettlementPicture::render(QSize size, const QString &title, const QString &subtitle, qreal devicePixelRatio)
{
    QPixmap pixmap = canvas(size, devicePixelRatio);
    QPainter painter(&pixmap);
    // The device pixel ratio makes the painter work in logical coordinates, so the scene is
    // painted into 0..size, not into the larger device size.
    paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), title, subtitle);
    return pixmap;
}

void SettlementPicture::paintLogo(QPainter &painter, const QRectF &area)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Frame f{area};

    // The half-pixel inset puts the 1 px outline, which is centred on the path, fully inside area.
    const QRectF card = area.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient background(card.topLeft(), card.bottomLeft());
    background.setColorAt(0.0, Qt::white);
    background.setColorAt(1.0, SkyBottom);
    painter.setPen(QPen(InkSoft, 1.0));
    painter.setBrush(background);
    painter.drawRoundedRect(card, f.s(0.1), f.s(0.1));

    // A strip of meadow with a house on it.
    QPainterPath meadow;
    meadow.moveTo(f.at(0.04, 0.84));
    meadow.cubicTo(f.at(0.14, 0.78), f.at(0.26, 0.8), f.at(0.36, 0.84));
    meadow.lineTo(f.at(0.36, 0.9));
    meadow.lineTo(f.at(0.04, 0.9));
    meadow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Meadow);
    painter.drawPath(meadow);
    // The house is 44% of the height wide and stands on the meadow strip at the left. For a 200×50
    // area it is 22 px wide, the name text is 18 px and the second line is 10 px.
    house(painter, f.at(0.09, 0.82), f.s(0.44), Wall, Roof, qMax<qreal>(0.8, f.s(0.012)));

    QFont nameFont = QGuiApplication::font();
    nameFont.setPixelSize(qMax(6, qRound(f.s(0.36))));
    nameFont.setBold(true);
    painter.setFont(nameFont);
    painter.setPen(Ink);
    painter.drawText(QPointF(f.x(0.41), f.y(0.55)), QStringLiteral("ZUVA"));

    QFont subFont = QGuiApplication::font();
    subFont.setPixelSize(qMax(5, qRound(f.s(0.2))));
    painter.setFont(subFont);
    painter.setPen(InkSoft);
    painter.drawText(QPointF(f.x(0.42), f.y(0.8)), QStringLiteral("Lumora"));
    painter.restore();
}

} // namespace zuva
