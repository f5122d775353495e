#pragma once

#include "ChildGrid.h"

namespace zuva {

class PresetQuery;
class SqlDatabase;

// The building mix of a dataset (table Bebauung): type, building class and share of the net
// building land, with the pick lists of FeldWerte (descriptions shown, values stored), the sum
// of the shares in the footer and a row navigator. The shares must not add up to more than 100:
// a row that would push the stored sum above 100 is refused, and a stored sum above 100 (from
// an older version or another program) is reported whenever the rows are shown or changed.
class BebauungGrid : public ChildGrid
{
    Q_OBJECT

public:
    // Reads the pick lists of FeldWerte (table "Bebauung") once, here, through the window's
    // preset statement. Throws ZuvaError when FeldWerte cannot be read.
    BebauungGrid(SqlDatabase &user, PresetQuery &presets, QWidget *parent = nullptr);

    static const QString SumMessage;

protected:
    void checkStoredRows() override;
};

} // namespace zuva
