#include "StorageError.h"
#include "StoreFixture.h"
#include "WriteProtection.h"
#include "ZuvaError.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace zuva::test {
namespace {

class DatabaseFiles : public StoreFixture
{
protected:
    QByteArray writeGarbage(const char *file)
    {
        QFile out(path(file));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        const QByteArray garbage("Dies ist keine Datenbank, sondern ein Brief an die Gemeinde.\n", 62);
        QByteArray content;
        for (int i = 0; i < 200; ++i)
            content += garbage;
        out.write(content);
        return content;
    }

    std::string openError()
    {
        try {
            ZuvaStore opened(folder());
        } catch (const ZuvaError &error) {
            return error.what();
        }
        return {};
    }
};

TEST_F(DatabaseFiles, MissingMasterIsNamedAndNoUserFileIsMade)
{
    QFile::remove(path(ZuvaStore::MasterFileName));
    const std::string message = openError();
    EXPECT_NE(message.find("ZUVA_Master.db"), std::string::npos) << message;
    EXPECT_NE(message.find("nicht gefunden"), std::string::npos) << message;
    EXPECT_FALSE(QFile::exists(path(ZuvaStore::UserFileName)));
}

TEST_F(DatabaseFiles, CorruptFilesAreNamedAndLeftUntouched)
{
    for (const char *file : {ZuvaStore::UserFileName, ZuvaStore::MasterFileName}) {
        SCOPED_TRACE(file);
        const QByteArray content = writeGarbage(file);
        const std::string message = openError();
        EXPECT_NE(message.find(file), std::string::npos) << message;
        EXPECT_NE(message.find("keine gültige Datenbank"), std::string::npos) << message;
        QFile in(path(file));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), content);
    }
}

TEST_F(DatabaseFiles, MasterIsOpenedReadOnly)
{
    EXPECT_THROW(store().master().exec(QStringLiteral("DELETE FROM [PG]")), ZuvaError);
    EXPECT_EQ(store().master().scalar(QStringLiteral("SELECT count(*) FROM [PG]")).toInt(), 2);
}

TEST_F(DatabaseFiles, FailedStatementCarriesTheDatabaseText)
{
    try {
        store().user().exec(QStringLiteral("SELECT [nichtda] FROM [ZUVA]"));
        FAIL() << "no error";
    } catch (const ZuvaError &error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("no such column"), std::string::npos) << message;
        EXPECT_NE(message.find("SELECT [nichtda]"), std::string::npos) << message;
    }
}

TEST_F(DatabaseFiles, FoldersDevicesAndPipesAreNamedForWhatTheyAre)
{
    ASSERT_EQ(mkfifo(path("pipe.db").toLocal8Bit().constData(), 0600), 0);
    QDir(folder()).mkdir(QStringLiteral("ordner.db"));
    struct Fall
    {
        QString file;
        const char *expected;
    };
    const Fall faelle[] = {
        {path("pipe.db"), "keine gewöhnliche Datei"},
        {QStringLiteral("/dev/null"), "keine gewöhnliche Datei"},
        {path("ordner.db"), "ein Ordner"},
    };
    for (const Fall &fall : faelle) {
        for (const SqlDatabase::Mode mode : {SqlDatabase::Mode::ReadOnly, SqlDatabase::Mode::ReadWrite}) {
            SCOPED_TRACE(fall.file.toStdString());
            try {
                SqlDatabase opened(fall.file, mode);
                FAIL() << "no error";
            } catch (const ZuvaError &error) {
                const std::string message = error.what();
                EXPECT_NE(message.find(fall.expected), std::string::npos) << message;
                EXPECT_NE(message.find(QFileInfo(fall.file).fileName().toStdString()), std::string::npos) << message;
            }
        }
    }
}

// A write-protected user file is named and said to be so when the program opens it; a check or an
// export opens it for reading only, and then sees everything.
TEST_F(DatabaseFiles, WriteProtectedUserFile)
{
    addDataset();
    m_store.reset();
    const WriteProtection protection(path(ZuvaStore::UserFileName));
    if (!protection.active())
        GTEST_SKIP() << "the file system cannot write-protect a file for this user";
    try {
        ZuvaStore opened(folder());
        FAIL() << "no error";
    } catch (const StorageError &error) {
        const std::string message = error.what();
        EXPECT_EQ(error.kind(), StorageError::Kind::ReadOnly);
        EXPECT_NE(message.find("ZUVA_User.db"), std::string::npos) << message;
        EXPECT_NE(message.find("schreibgeschützt"), std::string::npos) << message;
    }
    ZuvaStore reading(folder(), LockWait(), ZuvaStore::UserAccess::ReadOnlyIfProtected);
    EXPECT_TRUE(reading.userReadOnly());
    EXPECT_TRUE(reading.pendingUpgrade().isEmpty());
    EXPECT_EQ(reading.user().scalar(QStringLiteral("SELECT count(*) FROM [ZUVA]")).toInt(), 1);
}

} // namespace
} // namespace zuva::test
