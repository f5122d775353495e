/*
 * Supplies the engine with reference data held in memory: public containers that each test fills
 * in, and overrides that answer from them. Lookups of population and building profiles use
 * `operator[]`, so an unknown key inserts an empty list and returns it. Rates missing for a table
 * and PG read as 0.0. The result-type order is rebuilt from `typen` on each call, in the order the
 * types were added.
 */
#pragma once

#include "MasterData.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zuva::test {

// Reference data held in memory, set up by each test as it needs them.
class FakeMasterData : public MasterData
{
public:
    // `referenceYearValue` returns this value unchanged; it stays empty unless a test sets it.
    std::optional<std::string> bezugsjahr;
    std::vector<ResultType> typen;
    std::map<long long, std::vector<AgeRow>> bevoelkerung;
    std::map<std::string, std::vector<AgeRow>> profile;
    // Yearly rates per rate table and PG, in 20 slots where year 1 is index 0.
    std::map<std::pair<RateTable, long long>, std::array<double, 20>> saetze;

    // Four cost bearers as the shipped data has them, shares in percent.
    void addTyp(const std::string &typ, std::optional<double> gemeinde, std::optional<double> gebuehr = 0.0,
                std::optional<double> land = 0.0, std::optional<double> sonstige = 0.0)
    {
        // The four cost bearers are always written in the same order. A share may be nullopt,
        // which stands for a missing cell.
        typen.push_back({typ, {{"Gemeinde", gemeinde}, {"Gebührenpflichtige", gebuehr}, {"Land", land}, {"sonstige", sonstige}}});
        m_order.clear();
    }
    void addAllTypesToGemeinde()
    {
        for (const char *typ : {"öffentliches Gut", "Kanal", "Wasser", "sonstige Leitungen", "Finanzausgleich",
                                "soz. Infrastruktur Erhaltung"})
            addTyp(typ, 100.0);
    }
    // `operator[]` creates a zero-filled array for a new key, so setting only year 2 leaves the
    // other 19 years at 0.0.
    void setSatz(RateTable table, long long pg, int jahr, double wert) { saetze[{table, pg}][jahr - 1] = wert; }

    std::optional<std::string> referenceYearValue() override { return bezugsjahr; }
    const ResultType *resultType(const std::string &typ) override
    {
        // The first type whose name matches exactly is returned. The pointer points into `typen`,
        // so a later `addTyp` that grows the vector can invalidate it.
        for (const ResultType &t : typen)
            if (t.typ == typ)
                return &t;
        return nullptr;
    }
    const std::vector<std::string> &resultTypeOrder() override
    {
        m_order.clear();
        for (const ResultType &t : typen)
            m_order.push_back(t.typ);
        return m_order;
    }
    // Inserting an empty list for an unknown PG keeps the returned reference valid while the map
    // lives.
    const std::vector<AgeRow> &municipalPopulation(long long pg) override { return bevoelkerung[pg]; }
    const std::vector<AgeRow> &buildingTypeProfile(const std::string &typ) override { return profile[typ]; }
    double municipalRate(RateTable table, long long pg, int year) override
    {
        const auto found = saetze.find({table, pg});
        // For example, `setSatz(t, 40101, 2, 10.0)` makes year 2 read 10.0 and years 1 and 3 to 20
        // read 0.0.
        return found == saetze.end() ? 0.0 : found->second[static_cast<std::size_t>(year - 1)];
    }

private:
    std::vector<std::string> m_order;
};

} // namespace zuva::test
