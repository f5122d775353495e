#pragma once

#include "ZuvaError.h"

#include <QString>

namespace zuva {

// The database file cannot take what is written to it: the disk is full, the file or its folder is
// write-protected, the system reports a write error, or SQLite finds the file damaged. Unlike a
// fault in one dataset's values this concerns every following write, so a run of many datasets
// stops at it (nothing more goes into a damaged file). SQLite may have rolled back the open
// transaction.
class StorageError : public ZuvaError
{
public:
    // ReadOnlyFolder: the file may be writable, but a database in write-ahead-log mode keeps two
    // side files beside it, which the folder does not let SQLite create.
    // On a server (`filePath` then names server and database): NotPermitted, the login may only
    // read; ConnectionLost, the connection broke (the open transaction is gone with it).
    enum class Kind { DiskFull, ReadOnly, ReadOnlyFolder, FileTooLarge, IoError, Damaged, NotPermitted, ConnectionLost };

    StorageError(Kind kind, const QString &filePath, const QString &detail = {});
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

} // namespace zuva
