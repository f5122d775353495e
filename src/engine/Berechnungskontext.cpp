#include "Berechnungskontext.h"

#include "ZuvaError.h"

#include <algorithm>
#include <cctype>

namespace zuva {

namespace {

bool equalsIgnoringAsciiCase(const std::string &a, const std::string &b)
{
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
    m_besiedelungZeile.fill(-1);
    for (std::size_t row = 0; row < dataset.besiedelung.size(); ++row) {
        const std::int64_t jahr = fieldAsInt(dataset.besiedelung[row].jahr, "Besiedelung.Jahr");
        if (jahr >= 1 && jahr <= AnzahlJahre && m_besiedelungZeile[static_cast<std::size_t>(jahr)] < 0)
            m_besiedelungZeile[static_cast<std::size_t>(jahr)] = static_cast<int>(row);
    }
}

const FieldValue &Berechnungskontext::DatensatzFeld(const std::string &column) const
{
    const auto found = m_dataset.record.find(column);
    if (found != m_dataset.record.end())
        return found->second;
    // SQLite matches column names without regard to ASCII letter case.
    for (const auto &[name, value] : m_dataset.record)
        if (equalsIgnoringAsciiCase(name, column))
            return value;
    throw ZuvaError("Die Spalte " + column + " fehlt in der Tabelle ZUVA.");
}

double Berechnungskontext::feldDouble(const std::string &column) const
{
    return fieldAsDouble(DatensatzFeld(column), column);
}

std::int64_t Berechnungskontext::feldInt(const std::string &column) const
{
    return fieldAsInt(DatensatzFeld(column), column);
}

const FieldValue *Berechnungskontext::besiedelungsWert(int jahr, int typIndex) const
{
    if (jahr < 1 || jahr > AnzahlJahre || typIndex < 0 || typIndex >= 5)
        return nullptr;
    const int row = m_besiedelungZeile[static_cast<std::size_t>(jahr)];
    if (row < 0)
        return nullptr;
    return &m_dataset.besiedelung[static_cast<std::size_t>(row)].anteile[static_cast<std::size_t>(typIndex)];
}

} // namespace zuva
