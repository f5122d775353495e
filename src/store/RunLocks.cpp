#include "RunLocks.h"

#include "DatasetInput.h"
#include "FieldValue.h"
#include "SqlDatabase.h"
#include "ZuvaError.h"

namespace zuva {

namespace {

// The program's own ranges of lock keys, apart from each other and from the key that guards the
// creation of the tables: a dataset's key is 2^48 + its ID, a municipality's 2^49 + its number.
constexpr std::int64_t DatasetKeys = std::int64_t{1} << 48;
constexpr std::int64_t MunicipalityKeys = std::int64_t{1} << 49;
constexpr std::int64_t KeyMask = DatasetKeys - 1;

} // namespace

RunLocks::RunLocks(SqlDatabase &user)
{
    if (!user.isServer())
        return;
    m_wait.emplace(user, QStringLiteral("SELECT 1 FROM (SELECT pg_advisory_xact_lock(CAST(? AS bigint))) AS locked"));
    m_try.emplace(user,
                  QStringLiteral("SELECT CASE WHEN pg_try_advisory_xact_lock(CAST(? AS bigint)) THEN 1 ELSE 0 END"));
}

void RunLocks::transactionStarted()
{
    m_held = 0;
    m_heldMunicipality = false;
    m_keys.clear();
}

bool RunLocks::take(std::int64_t key, bool mayWait)
{
    if (!m_wait)
        return true;
    // Held until the transaction ends: a further dataset of a municipality asks the server no more.
    if (m_keys.contains(key))
        return true;
    SqliteStatement &statement = mayWait ? *m_wait : *m_try;
    const SqliteStatement::ResetOnExit reset(statement);
    statement.bind(1, key);
    const bool granted = statement.next() && (mayWait || statement.int64(0) == 1);
    if (granted) {
        ++m_held;
        m_keys.insert(key);
    }
    return granted;
}

bool RunLocks::dataset(std::int64_t id)
{
    return take(DatasetKeys | (id & KeyMask), m_held == 0);
}

bool RunLocks::municipality(const DatasetInput &input)
{
    const auto pg = input.record.find("PG");
    if (pg == input.record.end())
        return true;
    std::int64_t number = 0;
    try {
        number = fieldAsInt(pg->second, {"ZUVA", "PG", input.id});
    } catch (const ZuvaError &) {
        return true;
    }
    const bool granted = take(MunicipalityKeys | (number & KeyMask), !m_heldMunicipality && m_held <= 1);
    m_heldMunicipality = m_heldMunicipality || granted;
    return granted;
}

} // namespace zuva
