/*
 * Fills a PrefetchedMasterData from a live source in its constructor, then answers the run from
 * memory. Each fetch runs the source call at once and keeps either its result or the exception it
 * threw. The accessors return that result or rethrow that exception, and they throw an internal
 * ZuvaError for anything the constructor did not ask for. Lookups are linear searches over short
 * lists.
 */
#include "PrefetchedMasterData.h"

#include "Berechnungskontext.h"
#include "EngineItems.h"
#include "ZuvaError.h"

namespace zuva {

namespace {

constexpr std::array<RateTable, 9> RateTables = {
    RateTable::Ertragsanteile,        RateTable::SekundaereTransfers,    RateTable::ErtragsanteileRed,
    RateTable::ErtragsanteileRedMax,  RateTable::SekundaereTransfersRed, RateTable::SekundaereTransfersRedMax,
    RateTable::UmlageJugendwohlfahrt, RateTable::UmlageSozialhilfe,      RateTable::UmlageQVKAS,
};

} // namespace

template<typename T, typename Fetch>
PrefetchedMasterData::Fetched<T> PrefetchedMasterData::fetch(Fetch fetchIt)
{
    Fetched<T> fetched;
    try {
        // Any exception is kept, not only ZuvaError, so it is rethrown unchanged later.
        fetched.value = fetchIt();
    } catch (...) {
        fetched.error = std::current_exception();
    }
    return fetched;
}

void PrefetchedMasterData::notFetched(const std::string &what)
{
    throw ZuvaError("Interner Fehler: " + what + " wurde vor der Berechnung nicht aus der Stammdatenbank gelesen.");
}

PrefetchedMasterData::PrefetchedMasterData(MasterData &source, const DatasetInput &dataset)
{
    m_referenceYear = fetch<std::optional<std::string>>([&] { return source.referenceYearValue(); });
    m_order = fetch<const std::vector<std::string> *>([&] { return &source.resultTypeOrder(); });

    // The types the items book under, and those interest books under.
    std::vector<std::string> types(GebuchteErgebnistypen.begin(), GebuchteErgebnistypen.end());
    // Without the order, no result types beyond GebuchteErgebnistypen are fetched; the order's
    // error comes back when resultTypeOrder is called.
    if (!m_order.error)
        types.insert(types.end(), m_order.value->begin(), m_order.value->end());
    for (const std::string &typ : types) {
        bool known = false;
        // A type that is listed twice is fetched only once.
        for (const auto &[fetchedTyp, type] : m_types)
            known = known || fetchedTyp == typ;
        if (!known)
            m_types.emplace_back(typ, fetch<const ResultType *>([&] { return source.resultType(typ); }));
    }

    // A municipality that cannot be read stops the run before it asks for the municipality's data.
    if (const FieldValue *pg = Berechnungskontext::feld(dataset, "PG")) {
        try {
            m_pg = fieldAsInt(*pg, {"ZUVA", "PG", dataset.id});
        } catch (const ZuvaError &) {
            // The run reads the same value and stops with this message itself.
        }
    }
    // Without a readable PG, m_pg stays empty and nothing about the municipality is fetched; later
    // requests for it end in notFetched.
    if (m_pg) {
        m_population = fetch<const std::vector<AgeRow> *>([&] { return &source.municipalPopulation(*m_pg); });
        for (const RateTable table : RateTables)
            m_rates.emplace_back(table, fetch<std::array<double, 20>>([&] {
                                     std::array<double, 20> years{};
                                     for (int year = 1; year <= 20; ++year)
                                         years[static_cast<std::size_t>(year - 1)] = source.municipalRate(table, *m_pg, year);
                                     return years;
                                 }));
    }

    // Profiles are asked for the five building types only.
    for (const BebauungZeile &zeile : dataset.bebauung) {
        const std::string typ = fieldAsString(zeile.bbTyp);
        // Types without an index count as already known and are skipped, so only codes that
        // bebauungstypIndex recognises are fetched, each one once.
        bool known = bebauungstypIndex(typ) < 0;
        for (const auto &[fetchedTyp, profile] : m_profiles)
            known = known || fetchedTyp == typ;
        if (!known)
            m_profiles.emplace_back(typ, fetch<const std::vector<AgeRow> *>([&] { return &source.buildingTypeProfile(typ); }));
    }
}

std::optional<std::string> PrefetchedMasterData::referenceYearValue()
{
    return m_referenceYear.get();
}

const ResultType *PrefetchedMasterData::resultType(const std::string &typ)
{
    for (const auto &[fetchedTyp, type] : m_types)
        if (fetchedTyp == typ)
            return type.get();
    // A type that was not prefetched is an internal error; a type the source had no row for
    // returns the stored nullptr.
    notFetched("Der Ergebnistyp " + typ);
}

const std::vector<std::string> &PrefetchedMasterData::resultTypeOrder()
{
    return *m_order.get();
}

const std::vector<AgeRow> &PrefetchedMasterData::municipalPopulation(long long pg)
{
    if (m_pg != pg)
        notFetched("Die Bevölkerung der Gemeinde " + std::to_string(pg));
    return *m_population.get();
}

const std::vector<AgeRow> &PrefetchedMasterData::buildingTypeProfile(const std::string &typ)
{
    for (const auto &[fetchedTyp, profile] : m_profiles)
        if (fetchedTyp == typ)
            return *profile.get();
    notFetched("Das Altersprofil des Bebauungstyps " + typ);
}

double PrefetchedMasterData::municipalRate(RateTable table, long long pg, int year)
{
    // An empty m_pg never equals pg, so without a prefetched municipality every rate request fails
    // here, as does any year outside 1 … 20.
    if (m_pg != pg || year < 1 || year > 20)
        notFetched(std::string("Der Satz der Tabelle ") + rateTableName(table) + " für die Gemeinde " + std::to_string(pg)
                   + ", Jahr " + std::to_string(year) + ",");
    for (const auto &[fetchedTable, years] : m_rates)
        if (fetchedTable == table)
            return years.get()[static_cast<std::size_t>(year - 1)];
    notFetched(std::string("Die Tabelle ") + rateTableName(table));
}

} // namespace zuva
