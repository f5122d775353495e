/*
 * Draws the logo on a transparent pixmap of Size, at the application's screen scale.
 */
#include "ZuvaLogo.h"

#include "SettlementPicture.h"

#include <QPainter>

namespace zuva {

QPixmap ZuvaLogo::pixmap()
{
    QPixmap logo = SettlementPicture::canvas(Size);
    QPainter painter(&logo);
    SettlementPicture::paintLogo(painter, QRectF(QPointF(0, 0), QSizeF(Size)));
    return logo;
}

} // namespace zuva
