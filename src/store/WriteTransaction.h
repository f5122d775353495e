#pragma once

namespace zuva {

class SqlDatabase;

// A write transaction (BEGIN IMMEDIATE) that rolls back unless commit() was called, so that an
// operation either takes effect completely or leaves the database as it was.
class WriteTransaction
{
public:
    explicit WriteTransaction(SqlDatabase &db);
    ~WriteTransaction();

    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    void commit();

private:
    SqlDatabase &m_db;
    bool m_open = false;
};

} // namespace zuva
