#pragma once

#include "ChildGrid.h"

namespace zuva {

class SqlDatabase;

// The settlement progress of a dataset (table Besiedelung): per forecast year the percentage of
// each building type's housing units completed, edited in place, with the sums of the five type
// columns in the footer. It has no navigator: its rows come from the settlement presets.
// Percentages are shown with two decimal places and stored as typed.
class BesiedelungGrid : public ChildGrid
{
    Q_OBJECT

public:
    BesiedelungGrid(SqlDatabase &user, SqlDatabase &master, QWidget *parent = nullptr);

    // Replaces the dataset's rows by the preset "leer", "mit_Mobilisierung" or
    // "ohne_Mobilisierung" at once, without a question; an edit not yet stored is dropped (the
    // preset wins). A failure is reported and leaves the stored rows and the edit as they were;
    // returns whether the preset was loaded.
    bool loadPreset(const QString &name);

private:
    SqlDatabase &m_master;
};

} // namespace zuva
