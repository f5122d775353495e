#pragma once

#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

namespace zuva {

// The program's own artwork, drawn at run time so that it is sharp at every screen scale: a new
// residential area at the edge of a village with its road, houses of the five building types,
// trees, and the program's name above.
class SettlementPicture
{
public:
    // Paints the scene into `area`; `title` and `subtitle` are set into the sky.
    static void paint(QPainter &painter, const QRectF &area, const QString &title, const QString &subtitle);

    // The scene as a pixmap of the logical size `size`; `devicePixelRatio` 0 takes the
    // application's highest screen scale.
    static QPixmap render(QSize size, const QString &title, const QString &subtitle, qreal devicePixelRatio = 0);

    // A transparent pixmap of the logical size `size` at the given scale (0: the application's
    // highest screen scale), ready to be painted on.
    static QPixmap canvas(QSize size, qreal devicePixelRatio = 0);

    // The small mark of the dataset list: a house and the program's name.
    static void paintLogo(QPainter &painter, const QRectF &area);

    static constexpr const char *Title = "ZUVA - Lumora";
    static constexpr const char *Subtitle = "Kosten und Einnahmen von Siedlungserweiterungen";
};

} // namespace zuva
