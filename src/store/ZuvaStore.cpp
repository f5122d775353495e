#include "ZuvaStore.h"

#include "StorageError.h"
#include "UserSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zuva {

QString ZuvaStore::programFolder()
{
    return QCoreApplication::applicationDirPath();
}

ZuvaStore::ZuvaStore(const QString &folder) : ZuvaStore(folder, LockWait()) {}

ZuvaStore::ZuvaStore(const QString &folder, const LockWait &lockWait, UserAccess access) : m_folder(folder)
{
    const QDir dir(folder);
    m_master = std::make_unique<SqlDatabase>(dir.filePath(QString::fromLatin1(MasterFileName)),
                                             SqlDatabase::Mode::ReadOnly, lockWait);
    const QString userPath = dir.filePath(QString::fromLatin1(UserFileName));
    m_userCreated = !QFileInfo::exists(userPath);
    // A command that only reads opens a file it may write for writing all the same: reading takes
    // no lock that a writer holds either way (write-ahead logging lets readers in beside it), and
    // only a connection that may write removes the log's side files when it closes.
    try {
        m_user = std::make_unique<SqlDatabase>(userPath, SqlDatabase::Mode::ReadWrite, lockWait);
    } catch (const StorageError &error) {
        const bool protectedFile =
            error.kind() == StorageError::Kind::ReadOnly || error.kind() == StorageError::Kind::ReadOnlyFolder;
        if (access != UserAccess::ReadOnlyIfProtected || m_userCreated || !protectedFile)
            throw;
        m_user = std::make_unique<SqlDatabase>(userPath, SqlDatabase::Mode::ReadOnly, lockWait);
        m_userReadOnly = true;
        m_pendingUpgrade = UserSchema::pending(*m_user);
        return;
    }
    m_upgradeChanges = UserSchema::ensure(*m_user);
}

} // namespace zuva
