#pragma once

#include <QPixmap>
#include <QSize>

namespace zuva {

// The program's small logo for the header of the dataset list.
class ZuvaLogo
{
public:
    static constexpr QSize Size{169, 81};

    // The logo, Size in logical pixels, sharp at the application's screen scale.
    static QPixmap pixmap();
};

} // namespace zuva
