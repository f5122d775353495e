#pragma once

namespace zuva {

class SqlDatabase;

// A read transaction: every statement inside sees the database as it was at the first one, so
// figures read from several tables never mix the rows of two calculation runs. Takes no write lock;
// in write-ahead-log mode it never waits for a writer.
class ReadSnapshot
{
public:
    explicit ReadSnapshot(SqlDatabase &db);
    ~ReadSnapshot();

    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;

private:
    SqlDatabase &m_db;
    bool m_open = false;
};

} // namespace zuva
