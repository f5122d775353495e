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
    const bool onlyReads = access == UserAccess::ReadOnlyIfProtected;
    if (onlyReads && !m_userCreated) {
        // Read without any lock that a writer could hold up; opened for writing only when its
        // structure lacks something and the file can take it.
        m_user = std::make_unique<SqlDatabase>(userPath, SqlDatabase::Mode::ReadOnly, lockWait);
        m_pendingUpgrade = UserSchema::pending(*m_user);
        m_userReadOnly = !SqlDatabase::writable(userPath);
        if (m_pendingUpgrade.isEmpty() || m_userReadOnly)
            return;
        m_pendingUpgrade.clear();
        m_user.reset();
    }
    try {
        m_user = std::make_unique<SqlDatabase>(userPath, SqlDatabase::Mode::ReadWrite, lockWait);
    } catch (const StorageError &error) {
        const bool protectedFile =
            error.kind() == StorageError::Kind::ReadOnly || error.kind() == StorageError::Kind::ReadOnlyFolder;
        if (!onlyReads || m_userCreated || !protectedFile)
            throw;
        m_user = std::make_unique<SqlDatabase>(userPath, SqlDatabase::Mode::ReadOnly, lockWait);
        m_userReadOnly = true;
        m_pendingUpgrade = UserSchema::pending(*m_user);
        return;
    }
    m_upgradeChanges = UserSchema::ensure(*m_user);
}

} // namespace zuva
