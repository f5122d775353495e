#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace zuva {

// A result type of Auswertung_Typen: its cost bearers with their shares in percent, in column order.
// An empty share is kept as an empty optional; it books nothing.
struct ResultType
{
    std::string typ;
    std::vector<std::pair<std::string, std::optional<double>>> shares;
};

// One row of an age table (BvB for a municipality, BvB_Bebauungstypen for a building type).
struct AgeRow
{
    long long alter = 0;
    std::array<double, 20> jahr{}; // Jahr1 … Jahr20; empty values read as 0
};

// The per-municipality tables of the fiscal equalisation with one column per forecast year.
enum class RateTable {
    Ertragsanteile,
    SekundaereTransfers,
    ErtragsanteileRed,
    ErtragsanteileRedMax,
    SekundaereTransfersRed,
    SekundaereTransfersRedMax,
    UmlageJugendwohlfahrt,
    UmlageSozialhilfe,
    UmlageQVKAS,
};

const char *rateTableName(RateTable table);

// Read access to the reference data of the master database as the calculation needs it.
// Every call may throw ZuvaError with the database's message (missing table or column). What a
// call returns by reference or pointer stays valid and unchanged as long as the object lives.
class MasterData
{
public:
    virtual ~MasterData() = default;

    // Wert of the first FeldWerte row for table "ZUVA", column "Bezugsjahr" in Nummer order, if any.
    virtual std::optional<std::string> referenceYearValue() = 0;
    // The first row of Auswertung_Typen with this Typ, or nullptr if there is none.
    virtual const ResultType *resultType(const std::string &typ) = 0;
    // Every Typ of Auswertung_Typen in the order the table returns them.
    virtual const std::vector<std::string> &resultTypeOrder() = 0;
    // The rows of BvB for a municipality, ordered by Alter.
    virtual const std::vector<AgeRow> &municipalPopulation(long long pg) = 0;
    // The rows of BvB_Bebauungstypen for a building type, ordered by Alter.
    virtual const std::vector<AgeRow> &buildingTypeProfile(const std::string &typ) = 0;
    // Column Jahr<year> of the first row of the table for the municipality; 0 without row or value.
    virtual double municipalRate(RateTable table, long long pg, int year) = 0;
};

} // namespace zuva
