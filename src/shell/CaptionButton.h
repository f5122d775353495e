#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace zuva {

// A push button named for screen readers by its caption, without the mnemonic's '&' and a
// closing ':'. It is never the dialog's default button by itself: Enter in an input must not
// press it.
QPushButton *captionButton(const QString &caption, QWidget *parent);

} // namespace zuva
