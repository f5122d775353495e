#pragma once

#include "RowValues.h"

#include <QString>

#include <memory>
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
// On the editor's record it acts only while the record is in edit or insert state, and writes
// only into the record. Its own writes start no further rule: only the caller's columnEdited()
// calls do. The same rules apply to any other row (RowValues), which is always open for changes:
// a calculation that varies a typed value carries along what follows from it exactly as typing
// would.
class DerivedFields
{
public:
    explicit DerivedFields(DatasetRecord &record);
    explicit DerivedFields(RowValues &row);
    ~DerivedFields();
    DerivedFields(const DerivedFields &) = delete;
    DerivedFields &operator=(const DerivedFields &) = delete;

    // The user's new value of `column` has reached the record: typed (every keystroke), chosen
    // in a preset combo, or written as the default of a new dataset. Updates what follows.
    void columnEdited(const QString &column);

    // Inputs of these columns refuse an empty text (NumberEdit::setEmptyAllowed(false)): the
    // subsidies need both of their operands, and a typed area is the number its share follows.
    static bool needsNumber(const QString &column);
    // Whether the column only follows from others in the form (net building land, green and
    // traffic area in m², the municipal subsidies), rather than being a value of its own.
    static bool isDerived(const QString &column);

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

    // The record's state decides whether the rules act; none for a row of another kind.
    const DatasetRecord *m_record = nullptr;
    std::unique_ptr<RowValues> m_recordValues;
    RowValues &m_row;
};

} // namespace zuva
