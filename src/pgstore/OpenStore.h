#pragma once

#include "ServerSetting.h"
#include "ZuvaStore.h"

#include <optional>

namespace zuva {

// The server chosen for the user data: `commandLine` (--db) if given, else ZUVA_DATABASE, else the
// entry [Datenbank] Verbindung= of a ZUVA.ini beside the program or in the user's configuration
// folder; nothing when none is set. A value that cannot be used (a password in it, say) throws
// ZuvaError saying where it was set.
std::optional<ServerSetting> configuredServer(const std::optional<QString> &commandLine);

// Opens the program's store: the master file from `masterFolder`, the user data on `server` when
// one is set, otherwise ZUVA_User.db in `userFolder`. On a server the tables are created or
// brought up to date (in one transaction, two programs starting at once one after the other); a
// login that may only read opens the user data read-only (userReadOnly()). Waits up to the
// LockWait's limit for a server that does not answer (then DatabaseBusyError).
ZuvaStore openStore(const QString &masterFolder, const QString &userFolder, const std::optional<ServerSetting> &server,
                    const LockWait &lockWait, ZuvaStore::UserAccess access);

} // namespace zuva
