/*
 * Holds one run's state: the dataset, the reference data and the growing RunResult, with column
 * lookups that convert values and name their source in errors. The constructor indexes the
 * settlement rows by year, so besiedelungsWert answers with one array access. ergebnistyp caches
 * result types per interned text, so the reference data are asked once per type. feld tries an
 * exact key before a case-insensitive scan.
 */
#include "Berechnungskontext.h"

#include "ZuvaError.h"

#include <algorithm>
#include <cctype>

namespace zuva {

namespace {

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    // The size check comes first; std::equal with three iterators would otherwise read past the
    // end of b.
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                  return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
              });
}

} // namespace

Berechnungskontext::Berechnungskontext(const DatasetInput &dataset, MasterData &master)
    : m_dataset(dataset), m_master(master)
{
    m_result.zuva = dataset.id;
    // A run books a few thousand rows (own-funds counter-rows included); room for them at once
    // spares growing the ledger step by step.
    m_result.ledger.reserve(4096);
    // -1 marks a year without a row; index 0 stays unused because years run 1 … AnzahlJahre.
    m_besiedelungZeile.fill(-1);
    for (std::size_t row = 0; row < dataset.besiedelung.size(); ++row) {
        // A year cell outside the allowed year range stops construction. Years within that range
        // but outside 1 … AnzahlJahre are skipped.
        const std::int64_t jahr = fieldAsYear(dataset.besiedelung[row].jahr, quelle("Besiedelung", "Jahr"));
        // Only the first row of a year is kept; later rows of the same year are ignored.
        if (jahr >= 1 && jahr <= AnzahlJahre && m_besiedelungZeile[static_cast<std::size_t>(jahr)] < 0)
            m_besiedelungZeile[static_cast<std::size_t>(jahr)] = static_cast<int>(row);
    }
}

const FieldValue *Berechnungskontext::feld(const DatasetInput &dataset, std::string_view column)
{
    // The exact lookup comes first; std::less<> lets the map search with a string_view without
    // building a string.
    const auto found = dataset.record.find(column);
    if (found != dataset.record.end())
        return &found->second;
    // SQLite matches column names without regard to ASCII letter case.
    for (const auto &[name, value] : dataset.record)
        if (equalsIgnoringAsciiCase(name, column))
            return &value;
    return nullptr;
}

const FieldValue &Berechnungskontext::DatensatzFeld(std::string_view column) const
{
    if (const FieldValue *value = feld(m_dataset, column))
        return *value;
    throw ZuvaError("Die Spalte " + std::string(column) + " fehlt in der Tabelle ZUVA.");
}

double Berechnungskontext::feldDouble(std::string_view column) const
{
    return fieldAsDouble(DatensatzFeld(column), quelle("ZUVA", column));
}

std::int64_t Berechnungskontext::feldInt(std::string_view column) const
{
    return fieldAsInt(DatensatzFeld(column), quelle("ZUVA", column));
}

std::int64_t Berechnungskontext::feldJahr(std::string_view column) const
{
    return fieldAsYear(DatensatzFeld(column), quelle("ZUVA", column));
}

const Berechnungskontext::Ergebnistyp *Berechnungskontext::ergebnistyp(std::string_view typ)
{
    // Texts of the run are compared by their place in the pool.
    for (const auto &[text, eintrag] : m_ergebnistypen)
        if (text.data() == typ.data() && text.size() == typ.size())
            return eintrag ? &*eintrag : nullptr;
    // An empty optional caches an unknown type, so it is not looked up again.
    std::optional<Ergebnistyp> eintrag;
    if (const ResultType *resultType = m_master.resultType(std::string(typ))) {
        eintrag.emplace();
        eintrag->typ = typ;
        for (const auto &[kostentraeger, anteil] : resultType->shares)
            eintrag->anteile.emplace_back(text(kostentraeger), anteil);
    }
    // A deque keeps earlier entries in place on emplace_back, so pointers returned before stay
    // valid.
    m_ergebnistypen.emplace_back(typ, std::move(eintrag));
    const auto &added = m_ergebnistypen.back().second;
    return added ? &*added : nullptr;
}

const FieldValue *Berechnungskontext::besiedelungsWert(int jahr, int typIndex) const
{
    // An out-of-range year or index, including -1 for an unknown code, gives nullptr.
    if (jahr < 1 || jahr > AnzahlJahre || typIndex < 0 || typIndex >= 5)
        return nullptr;
    const int row = m_besiedelungZeile[static_cast<std::size_t>(jahr)];
    if (row < 0)
        return nullptr;
    return &m_dataset.besiedelung[static_cast<std::size_t>(row)].anteile[static_cast<std::size_t>(typIndex)];
}

} // namespace zuva
