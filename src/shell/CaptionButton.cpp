/*
 * Makes push buttons named for screen readers by their cleaned caption, with auto-default off.
 */
#include "CaptionButton.h"

#include <QPushButton>

namespace zuva {

QPushButton *captionButton(const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    QString spoken = caption;
    spoken.remove(QLatin1Char('&'));
    // "&Suchen:" is read as "Suchen"; only one closing colon is dropped.
    if (spoken.endsWith(QLatin1Char(':')))
        spoken.chop(1);
    button->setAccessibleName(spoken);
    button->setAutoDefault(false);
    return button;
}

} // namespace zuva
