/*
 * Tests ZuvaStore::userFolderFor, which picks the folder for the user file. It returns the program
 * folder while that folder is writable or already holds the user file; otherwise it returns a ZUVA
 * folder in the XDG data folder, created on demand. The UserFolder fixture points HOME at a
 * temporary folder and clears XDG_DATA_HOME, so lookups land there, and restores both variables
 * afterwards. Tests that need a write-protected program folder skip where WriteProtection cannot
 * apply one.
 */
#include "StoreFixture.h"
#include "WriteProtection.h"
#include "ZuvaError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace zuva::test {
namespace {

// Where the user file of a program folder lives: beside the program in a build tree or a copied
// folder, in the user's data folder for an installed program the user cannot write to.
class UserFolder : public StoreFixture
{
protected:
    // HOME and XDG_DATA_HOME are process-wide, so each is saved before it is changed; the
    // temporary home is removed with the fixture.
    UserFolder()
    {
        m_home.setAutoRemove(true);
        m_oldHome = qgetenv("HOME");
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qunsetenv("XDG_DATA_HOME");
    }
    ~UserFolder() override
    {
        qputenv("HOME", m_oldHome);
        // qgetenv returns a null array for an unset variable, so an XDG_DATA_HOME that was unset
        // is unset again rather than set to empty.
        if (m_oldDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_oldDataHome);
    }

    // $HOME/.local/share is the XDG data default when XDG_DATA_HOME is unset; ZUVA is below it.
    QString homeDataFolder() const { return m_home.filePath(QStringLiteral(".local/share/ZUVA")); }

    QTemporaryDir m_home;
    QByteArray m_oldHome;
    QByteArray m_oldDataHome;
};

TEST_F(UserFolder, WritableProgramFolderKeepsTheUserFileBesideTheProgram)
{
    EXPECT_EQ(ZuvaStore::userFolderFor(folder()), folder());
    EXPECT_FALSE(QFileInfo::exists(homeDataFolder())) << "nothing is created in the user's data folder";
}

TEST_F(UserFolder, UserFileBesideAProtectedProgramIsStillUsed)
{
    { ZuvaStore created(folder()); }
    WriteProtection protection(folder());
    if (!protection.active())
        GTEST_SKIP() << "this file system cannot write-protect a folder";
    EXPECT_EQ(ZuvaStore::userFolderFor(folder()), folder());
}

TEST_F(UserFolder, ProtectedProgramFolderPutsTheUserFileIntoTheDataFolder)
{
    const QString dataHome = m_home.filePath(QStringLiteral("daten"));
    struct Case
    {
        const char *name;
        QByteArray xdgDataHome; // empty: not set
        QString expected;
    };
    // Each case sets or clears XDG_DATA_HOME before the lookup, and its store is destroyed before
    // the next case begins.
    const Case cases[] = {
        {"without XDG_DATA_HOME", {}, homeDataFolder()},
        {"with XDG_DATA_HOME", QFile::encodeName(dataHome), QDir(dataHome).filePath(QStringLiteral("ZUVA"))},
    };
    WriteProtection protection(folder());
    if (!protection.active())
        GTEST_SKIP() << "this file system cannot write-protect a folder";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.xdgDataHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", c.xdgDataHome);
        const QString userFolder = ZuvaStore::userFolderFor(folder());
        // The paths are compared as absolute paths, so a relative or differently written form of
        // the same folder still matches.
        EXPECT_EQ(QDir(userFolder).absolutePath(), QDir(c.expected).absolutePath());
        ASSERT_TRUE(QFileInfo(userFolder).isDir()) << "the folder is created";

        // The user database is created in the data folder, while the master file is still read
        // from the program folder.
        ZuvaStore store(folder(), userFolder, LockWait());
        EXPECT_TRUE(store.userDatabaseCreated());
        EXPECT_EQ(QFileInfo(store.user().filePath()).absoluteFilePath(),
                  QDir(userFolder).absoluteFilePath(QString::fromLatin1(ZuvaStore::UserFileName)));
        EXPECT_EQ(QFileInfo(store.master().filePath()).absoluteFilePath(),
                  QFileInfo(path(ZuvaStore::MasterFileName)).absoluteFilePath());
    }
    // Neither case wrote a user file into the protected program folder.
    EXPECT_FALSE(QFileInfo::exists(path(ZuvaStore::UserFileName)));
}

TEST_F(UserFolder, DataFolderThatCannotBeMadeIsNamed)
{
    // A file where the data folder should be: the folder cannot be created.
    const QString blocked = m_home.filePath(QStringLiteral("blockiert"));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A ZUVA folder cannot be made below a regular file, so the lookup must throw. The message
    // must mention write protection and give the blocked path with native separators.
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocked));
    WriteProtection protection(folder());
    if (!protection.active())
        GTEST_SKIP() << "this file system cannot write-protect a folder";
    try {
        ZuvaStore::userFolderFor(folder());
        FAIL() << "no error";
    } catch (const ZuvaError &error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("schreibgeschützt"), std::string::npos) << message;
        EXPECT_NE(message.find(QDir::toNativeSeparators(blocked + QStringLiteral("/ZUVA")).toStdString()),
                  std::string::npos)
            << message;
    }
}

} // namespace
} // namespace zuva::test
