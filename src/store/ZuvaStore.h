#pragma once

#include "LockWait.h"
#include "SqlDatabase.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace zuva {

// The two database files of the program: ZUVA_Master.db (reference data, read-only) and
// ZUVA_User.db (datasets and results), both in one folder, normally the program's own.
class ZuvaStore
{
public:
    static constexpr const char *MasterFileName = "ZUVA_Master.db";
    static constexpr const char *UserFileName = "ZUVA_User.db";

    // ReadWrite: the user file is opened for writing (the program and calculations), and a
    // write-protected file or folder is an error. ReadOnlyIfProtected (a check or an export): an
    // existing user file is opened for reading, which never waits for a writer, and for writing
    // only to add what its structure lacks, if it can be written.
    enum class UserAccess { ReadWrite, ReadOnlyIfProtected };

    // The folder of the running program, whatever the working directory.
    static QString programFolder();

    // Opens the master file read-only, then opens (or creates) the user file and brings it up to
    // date (taking the write lock only when something is missing). Throws ZuvaError naming the file and the problem; nothing is overwritten. Both
    // connections wait for another program holding a file as `lockWait` says.
    explicit ZuvaStore(const QString &folder);
    ZuvaStore(const QString &folder, const LockWait &lockWait, UserAccess access = UserAccess::ReadWrite);

    SqlDatabase &master() { return *m_master; }
    SqlDatabase &user() { return *m_user; }
    const QString &folder() const { return m_folder; }
    // What the upgrade changed when the user database was opened.
    const QStringList &upgradeChanges() const { return m_upgradeChanges; }
    bool userDatabaseCreated() const { return m_userCreated; }
    // A write-protected user file or folder, read with UserAccess::ReadOnlyIfProtected: nothing
    // was upgraded, and pendingUpgrade() says what an upgrade would change.
    bool userReadOnly() const { return m_userReadOnly; }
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
