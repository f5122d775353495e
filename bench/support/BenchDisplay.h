#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace zuva::bench {

// Without a display (a build machine, a terminal over ssh) the windows are drawn off screen; a
// platform chosen by the user stays.
inline void offscreenWithoutDisplay()
{
    if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
        && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace zuva::bench
