#pragma once

#include <QSize>
#include <QWidget>

namespace zuva {

// The picture shown while a new editor window prepares its preset values and queries: a window
// without caption bar, a one-pixel frame around the picture, centred on the screen.
class StartUpScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize PictureSize{800, 381};
    static constexpr int FrameWidth = 1;

    // A separate window even with a parent; the parent only owns it.
    explicit StartUpScreen(QWidget *parent = nullptr);

    // Shows the window and paints it at once, before the caller goes on with its long
    // preparation. A plain show() centres the window as well but paints it only when the event
    // loop runs again.
    void showNow();

    // The picture itself, at the logical size PictureSize.
    static QPixmap picture(qreal devicePixelRatio = 0);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace zuva
