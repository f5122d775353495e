/*
 * A frameless start-up window showing the settlement picture inside a one-pixel frame. Its size is
 * fixed to the picture plus the frame, and showEvent centres it on its screen. paintEvent fills
 * the frame colour and paints the scene inset by FrameWidth. showNow forces a paint before the
 * caller blocks.
 */
#include "StartUpScreen.h"

#include "SettlementPicture.h"

#include <QCoreApplication>
#include <QPainter>
#include <QScreen>

namespace zuva {

namespace {

const QColor FrameColour(0x4a, 0x5a, 0x6a);

} // namespace

StartUpScreen::StartUpScreen(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    // paintEvent covers every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QString::fromUtf8(SettlementPicture::Title));
    // 800×381 plus a frame on each side gives 802×383.
    setFixedSize(PictureSize + QSize(2 * FrameWidth, 2 * FrameWidth));
}

void StartUpScreen::showNow()
{
    show();
    raise();
    repaint();
    // The caller blocks the event loop for a while; let the window system put the picture up now.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QPixmap StartUpScreen::picture(qreal devicePixelRatio)
{
    return SettlementPicture::render(PictureSize, QString::fromUtf8(SettlementPicture::Title),
                                     QString::fromUtf8(SettlementPicture::Subtitle), devicePixelRatio);
}

void StartUpScreen::showEvent(QShowEvent *event)
{
    // availableGeometry leaves out taskbars and docks, so the window is centred in the free area.
    if (const QScreen *target = screen())
        move(target->availableGeometry().center() - rect().center());
    QWidget::showEvent(event);
}

void StartUpScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The picture covers everything except the FrameWidth border, which keeps this colour.
    painter.fillRect(rect(), FrameColour);
    SettlementPicture::paint(painter, QRectF(QPointF(FrameWidth, FrameWidth), QSizeF(PictureSize)),
                             QString::fromUtf8(SettlementPicture::Title), QString::fromUtf8(SettlementPicture::Subtitle));
}

} // namespace zuva
