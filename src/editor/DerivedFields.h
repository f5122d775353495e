#pragma once

#include <QString>

#include <vector>

namespace zuva {

class DatasetRecord;

// The columns of a dataset that follow from others, kept in step with the user's changes:
// - the green area, the traffic area and the net building land follow from the gross building
//   land and the two shares (BerechneFlaeche);
// - a green or traffic area typed in m² turns back into its share, and the net building land
//   follows;
// - the municipal subsidies of the development levy and of the water, combined-sewer and
//   foul-water-sewer connection fees follow from a rate and the municipality's share.
// Whole m² and € are cut toward zero from the exact decimal result of the values shown.
//
// Acts only while the record is in edit or insert state, and writes only into the record. Its
// own writes start no further rule: only the window's columnEdited() calls do.
class DerivedFields
{
public:
    explicit DerivedFields(DatasetRecord &record);

    // The user's new value of `column` has reached the record: typed (every keystroke), chosen
    // in a preset combo, or written as the default of a new dataset. Updates what follows.
    void columnEdited(const QString &column);

    // Inputs of these columns refuse an empty text (NumberEdit::setEmptyAllowed(false)): the
    // subsidies need both of their operands, and a typed area is the number its share follows.
    static bool needsNumber(const QString &column);

private:
    struct Rule
    {
        QString input;
        void (DerivedFields::*apply)();
    };
    static const std::vector<Rule> &rules();

    void BerechneFlaeche();
    void DBFlGruenFlaechenUpdateData();
    void DBFlVerkehrsflaechenUpdateData();
    void BerechneAufschl();
    void BerechneESWasser();
    void BerechneESKanalMisch();
    void BerechneESKanalSchmutz();

    void shareFromArea(const QString &areaColumn, const QString &shareColumn);
    void writeNetArea();
    void subsidy(const QString &rateColumn, const QString &shareColumn, const QString &resultColumn);
    bool editing() const;

    DatasetRecord &m_record;
};

} // namespace zuva
