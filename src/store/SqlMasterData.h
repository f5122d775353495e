#pragma once

#include "MasterData.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zuva {

class SqlDatabase;

// The reference data read from the master database. The master is read-only, so every table read
// once is kept for the following runs (the command-line tool calculates many datasets in a row).
class SqlMasterData final : public MasterData
{
public:
    explicit SqlMasterData(SqlDatabase &master);

    // The tables of the master database that a calculation reads. An empty one makes every
    // dataset's figures from it zero (or, for Auswertung_Typen, stops every run).
    static QStringList calculationTables();

    std::optional<std::string> referenceYearValue() override;
    const ResultType *resultType(const std::string &typ) override;
    const std::vector<std::string> &resultTypeOrder() override;
    const std::vector<AgeRow> &municipalPopulation(long long pg) override;
    const std::vector<AgeRow> &buildingTypeProfile(const std::string &typ) override;
    double municipalRate(RateTable table, long long pg, int year) override;

private:
    std::vector<AgeRow> readAgeRows(const QString &table, const QString &keyColumn, const QVariant &key);

    SqlDatabase &m_master;
    std::optional<std::optional<std::string>> m_referenceYear;
    std::map<std::string, std::unique_ptr<ResultType>> m_resultTypes; // nullptr: no such type
    std::optional<std::vector<std::string>> m_resultTypeOrder;
    std::map<long long, std::vector<AgeRow>> m_population;
    std::map<std::string, std::vector<AgeRow>> m_profiles;
    // Per table and municipality the year values of the first row (empty without row).
    std::map<std::pair<int, long long>, std::optional<std::array<double, 20>>> m_rates;
};

} // namespace zuva
