#pragma once

#include "DatasetInput.h"
#include "MasterData.h"

#include <array>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zuva {

// The reference data one calculation run of one dataset may ask for, fetched beforehand from the
// source on the thread that owns it (its reading may use a database connection), so that the run
// itself can go on another thread while the first one writes the previous dataset's results.
// Whatever the source fails to deliver fails again when the run asks for it, so the run's
// messages and their order are those of a run on the source itself.
class PrefetchedMasterData final : public MasterData
{
public:
    PrefetchedMasterData(MasterData &source, const DatasetInput &dataset);

    std::optional<std::string> referenceYearValue() override;
    const ResultType *resultType(const std::string &typ) override;
    const std::vector<std::string> &resultTypeOrder() override;
    const std::vector<AgeRow> &municipalPopulation(long long pg) override;
    const std::vector<AgeRow> &buildingTypeProfile(const std::string &typ) override;
    double municipalRate(RateTable table, long long pg, int year) override;

private:
    // A value of the source, or the error the source gave instead.
    template<typename T>
    struct Fetched
    {
        T value{};
        std::exception_ptr error;

        const T &get() const
        {
            if (error)
                std::rethrow_exception(error);
            return value;
        }
    };

    template<typename T, typename Fetch>
    static Fetched<T> fetch(Fetch fetchIt);
    [[noreturn]] static void notFetched(const std::string &what);

    Fetched<std::optional<std::string>> m_referenceYear;
    Fetched<const std::vector<std::string> *> m_order;
    std::vector<std::pair<std::string, Fetched<const ResultType *>>> m_types;
    std::optional<long long> m_pg;
    Fetched<const std::vector<AgeRow> *> m_population;
    std::vector<std::pair<std::string, Fetched<const std::vector<AgeRow> *>>> m_profiles;
    std::vector<std::pair<RateTable, Fetched<std::array<double, 20>>>> m_rates;
};

} // namespace zuva
