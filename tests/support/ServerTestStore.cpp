/*
 * Builds an opener that keeps the master in the store's folder and opens the user data on the
 * PostgreSQL connection given.
 */
#include "ServerTestStore.h"

#include "OpenStore.h"

namespace zuva {

WindowTestStore::Opener serverOpener(const QString &connection)
{
    return [connection](const QString &folder) {
        const ServerSetting server{connection, QStringLiteral("Test")};
        return std::make_unique<ZuvaStore>(
            openStore(folder, folder, server, LockWait(), ZuvaStore::UserAccess::ReadWrite));
    };
}

} // namespace zuva
