#pragma once

#include "LockWait.h"
#include "SqlDatabase.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace zuva {

// The two database files of the program: ZUVA_Master.db (reference data, read-only) in the
// program's folder and ZUVA_User.db (datasets and results), normally beside it; an installed
// program, whose folder the user cannot write, keeps the user file in the user's data folder.
class ZuvaStore
{
public:
    static constexpr const char *MasterFileName = "ZUVA_Master.db";
    static constexpr const char *UserFileName = "ZUVA_User.db";

    // ReadWrite: a write-protected user file or folder is an error (the program and calculations
    // write). ReadOnlyIfProtected (a check or an export): a write-protected one is opened for
    // reading only. Either way opening takes the write lock only to add what the structure lacks.
    enum class UserAccess { ReadWrite, ReadOnlyIfProtected };

    // The folder of the running program, whatever the working directory.
    static QString programFolder();

    // The folder of the user file that belongs to the program in `programFolder`: that folder
    // itself when it holds a ZUVA_User.db or the user may write there (a build tree, a copied
    // folder); otherwise $XDG_DATA_HOME/ZUVA (normally ~/.local/share/ZUVA), created when
    // missing. Throws ZuvaError when that folder cannot be created.
    static QString userFolderFor(const QString &programFolder);

    // Opens the master file read-only, then opens (or creates) the user file and brings it up to
    // date (taking the write lock only when something is missing). Throws ZuvaError naming the file and the problem; nothing is overwritten. Both
    // connections wait for another program holding a file as `lockWait` says.
    explicit ZuvaStore(const QString &folder);
    ZuvaStore(const QString &folder, const LockWait &lockWait, UserAccess access = UserAccess::ReadWrite);
    // The master file from `masterFolder`, the user file from `userFolder`.
    ZuvaStore(const QString &masterFolder, const QString &userFolder, const LockWait &lockWait,
              UserAccess access = UserAccess::ReadWrite);

    // The master file from `masterFolder` and the user data on a server, connected (read-only for a
    // login that may only read) and brought up to date by the caller.
    ZuvaStore(const QString &masterFolder, std::unique_ptr<SqlDatabase> serverUser, const LockWait &lockWait,
              const QStringList &upgradeChanges);

    SqlDatabase &master() { return *m_master; }
    SqlDatabase &user() { return *m_user; }
    // The folder of the master file.
    const QString &folder() const { return m_folder; }
    // What the upgrade changed when the user database was opened.
    const QStringList &upgradeChanges() const { return m_upgradeChanges; }
    bool userDatabaseCreated() const { return m_userCreated; }
    // A write-protected user file or folder, read with UserAccess::ReadOnlyIfProtected: nothing
    // was upgraded, and pendingUpgrade() says what an upgrade would change.
    bool userReadOnly() const { return m_userReadOnly; }
    // Whether the user data lives on a PostgreSQL server; user().filePath() then names it.
    bool userOnServer() const { return m_user->isServer(); }
    const QStringList &pendingUpgrade() const { return m_pendingUpgrade; }

private:
    QString m_folder;
    std::unique_ptr<SqlDatabase> m_master;
    std::unique_ptr<SqlDatabase> m_user;
    QStringList m_upgradeChanges;
    QStringList m_pendingUpgrade;
    bool m_userCreated = false;
    bool m_userReadOnly = false;
};

} // namespace zuva
