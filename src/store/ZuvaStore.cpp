#include "ZuvaStore.h"

#include "StorageError.h"
#include "UserSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zuva {

QString ZuvaStore::programFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString ZuvaStore::userFolderFor(const QString &programFolder)
{
    const QDir program(programFolder);
    // A user file beside the program is used wherever it lies, writable or not: moving it
    // silently would hide the user's datasets.
    if (QFileInfo::exists(program.filePath(QString::fromLatin1(UserFileName)))
        || QFileInfo(programFolder).isWritable())
        return programFolder;
    // GenericDataLocation honours XDG_DATA_HOME and falls back to ~/.local/share.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString folder = QDir(dataHome).filePath(QStringLiteral("ZUVA"));
    if (dataHome.isEmpty() || !QDir().mkpath(folder))
        throw ZuvaError(QStringLiteral("Der Programmordner „%1“ ist schreibgeschützt, und der Ordner für die "
                                       "Benutzerdatenbank „%2“ kann nicht angelegt werden.")
                            .arg(QDir::toNativeSeparators(programFolder), QDir::toNativeSeparators(folder))
                            .toStdString());
    return folder;
}

ZuvaStore::ZuvaStore(const QString &folder) : ZuvaStore(folder, LockWait()) {}

ZuvaStore::ZuvaStore(const QString &folder, const LockWait &lockWait, UserAccess access)
    : ZuvaStore(folder, folder, lockWait, access)
{
}

ZuvaStore::ZuvaStore(const QString &masterFolder, std::unique_ptr<SqlDatabase> serverUser, const LockWait &lockWait,
                     const QStringList &upgradeChanges)
    : m_folder(masterFolder), m_user(std::move(serverUser)), m_upgradeChanges(upgradeChanges),
      m_userReadOnly(m_user->isReadOnly())
{
    m_master = std::make_unique<SqlDatabase>(QDir(masterFolder).filePath(QString::fromLatin1(MasterFileName)),
                                             SqlDatabase::Mode::ReadOnly, lockWait);
}

ZuvaStore::ZuvaStore(const QString &masterFolder, const QString &userFolder, const LockWait &lockWait,
                     UserAccess access)
    : m_folder(masterFolder)
{
    m_master = std::make_unique<SqlDatabase>(QDir(masterFolder).filePath(QString::fromLatin1(MasterFileName)),
                                             SqlDatabase::Mode::ReadOnly, lockWait);
    const QString userPath = QDir(userFolder).filePath(QString::fromLatin1(UserFileName));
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
