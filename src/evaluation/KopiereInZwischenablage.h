#pragma once

namespace zuva {

class DataSet;
struct GridSnapshot;

// Puts the rows of a data set on the clipboard as tab-separated text (ClipboardText): every
// field with the field names as headings, for pasting into a spreadsheet. Throws ZuvaError when
// there is no clipboard.
void KopiereInZwischenablage(const DataSet &dataSet);
// The same for a grid as it shows (ClipboardText::fromSnapshot).
void KopiereInZwischenablage(const GridSnapshot &grid);

} // namespace zuva
