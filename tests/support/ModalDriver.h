#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace zuva {

// Acts on the next modal window as soon as it is open, from inside its own event loop: the way
// a test answers a dialog that exec() would otherwise wait on for ever. Gives up (and acts on
// nothing) if no modal window opens within `attempts` turns of the event loop.
inline void onNextModal(std::function<void(QWidget *)> act, int attempts = 200)
{
    QTimer::singleShot(0, [act = std::move(act), attempts]() mutable {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            act(modal);
            return;
        }
        if (attempts > 0)
            onNextModal(std::move(act), attempts - 1);
    });
}

} // namespace zuva
