#pragma once

class QWidget;

namespace zuva {

class DatasetRecord;

// The two buttons of the tab "techn. Infrastruktur" that fill in line lengths. Each asks
// "Kanal als Trennsystem?": a separate sewer gets the length, otherwise the combined sewer and
// the street drainage do. Both start an edit of a browsed record and post nothing. A failure
// is reported to the user in `window`'s name.

// "Berechne Vorgabewerte": every line inside the area is gross building land (m²) × the factor
// of line lengths (m per m²) long, cut to whole metres.
void btLaengenClick(QWidget *window, DatasetRecord &record);

// "Berechne Fläche": the calculator (running metres × width = area) opens on the connection
// road's area; its OK stores the area and gives every line of the external connection the
// running metres.
void btFlaecheClick(QWidget *window, DatasetRecord &record);

} // namespace zuva
