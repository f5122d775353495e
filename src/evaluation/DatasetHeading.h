#pragma once

#include <QString>

namespace zuva {

// What the evaluation needs to know of the dataset the editor shows, as the user sees it now
// (unsaved edits included): the key for its queries, the heading of its printouts and charts.
struct DatasetHeading
{
    qint64 id = 0;
    qint64 pg = 0;
    QString pgName;
    QString beschreibung;
    QString projekt;
    // auAnteilZuzug: share of residents moving in from other municipalities, in percent
    // (25 for 25 %); an empty field counts as 0.
    double anteilZuzug = 0.0;
};

} // namespace zuva
