#pragma once

#include "ZuvaError.h"

#include <QString>

namespace zuva {

// The database file cannot take what is written to it: the disk is full, the file is write-protected
// or the system reports a write error. Unlike a fault in one dataset's values this concerns every
// following write, so a run of many datasets stops at it. SQLite may have rolled back the open
// transaction.
class StorageError : public ZuvaError
{
public:
    enum class Kind { DiskFull, ReadOnly, FileTooLarge, IoError };

    StorageError(Kind kind, const QString &filePath, const QString &detail = {});
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

} // namespace zuva
