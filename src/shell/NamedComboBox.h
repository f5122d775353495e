#pragma once

namespace zuva {

// Qt names a combo box on Linux by its current text, so two combos showing "Gemeinde" sound alike
// to a screen reader and neither says what it chooses. Once installed, every combo box that has an
// accessible name (or a label it is the buddy of) is read by that name, with the chosen text as its
// value. Installing again changes nothing; every window with a combo box calls it.
void nameComboBoxesByCaption();

} // namespace zuva
