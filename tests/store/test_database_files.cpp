/*
 * Tests how the store and SqlDatabase report files they cannot use: missing, corrupt,
 * write-protected, not ordinary files, or a master with a damaged page. Others check that opening
 * a user file another program holds locked goes ahead without waiting. A fixture overwrites a file
 * with text and reports the ZuvaError that opening the folder's store then throws. The last test
 * puts texts full of QString placeholders into paths and user data, and expects each error message
 * to show them verbatim.
 */
#include "DatabaseBusyError.h"
#include "LockHolder.h"
#include "SqlMasterData.h"
#include "StorageError.h"
#include "StoreFixture.h"
#include "TsvFile.h"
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
    // Overwrites the named file with 200 copies of a line of prose, so it has no database header,
    // and returns the bytes so the test can check they stay unchanged.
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

    // Opens the store on the fixture's folder and destroys it at once, returning the ZuvaError
    // text, or an empty string when opening succeeds.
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
    // The missing master must be reported before any user file is created, so a failed opening
    // leaves the folder as it was.
    EXPECT_FALSE(QFile::exists(path(ZuvaStore::UserFileName)));
}

TEST_F(DatabaseFiles, CorruptFilesAreNamedAndLeftUntouched)
{
    // In the second round both files are garbage and the message must name the master, so opening
    // examines the master before the user file.
    for (const char *file : {ZuvaStore::UserFileName, ZuvaStore::MasterFileName}) {
        SCOPED_TRACE(file);
        const QByteArray content = writeGarbage(file);
        const std::string message = openError();
        EXPECT_NE(message.find(file), std::string::npos) << message;
        EXPECT_NE(message.find("keine gültige Datenbank"), std::string::npos) << message;
        QFile in(path(file));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // Reporting the damage must not rewrite or repair the file: it keeps the exact bytes
        // written above.
        EXPECT_EQ(in.readAll(), content);
    }
}

TEST_F(DatabaseFiles, MasterIsOpenedReadOnly)
{
    // The master connection refuses the delete, and both rows of PG are still there afterwards.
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
        // The message carries both the database's own error text and the statement that failed.
        EXPECT_NE(message.find("no such column"), std::string::npos) << message;
        EXPECT_NE(message.find("SELECT [nichtda]"), std::string::npos) << message;
    }
}

TEST_F(DatabaseFiles, FoldersDevicesAndPipesAreNamedForWhatTheyAre)
{
    // A named pipe, a character device and a directory each carry a name a database could have,
    // yet each must be refused with its own description.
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
        // Each is tried read-only and read-write, and both modes must name the kind of object and
        // the file's name.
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
    // Some users or file systems ignore the protection; then the test cannot show anything and is
    // skipped.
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
    // With ReadOnlyIfProtected the store opens the protected file for reading, offers no upgrade,
    // and still sees the one dataset added above.
    ZuvaStore reading(folder(), LockWait(), ZuvaStore::UserAccess::ReadOnlyIfProtected);
    EXPECT_TRUE(reading.userReadOnly());
    EXPECT_TRUE(reading.pendingUpgrade().isEmpty());
    EXPECT_EQ(reading.user().scalar(QStringLiteral("SELECT count(*) FROM [ZUVA]")).toInt(), 1);
}

// A damaged page among the rows of a master table stops the reading with a message naming the file
// and the advice, instead of ending the rows early as if the table were shorter.
TEST_F(DatabaseFiles, DamagedMasterPageIsNamedNotReadAsFewerRows)
{
    // Enough result types for several pages, read in table order: the damaged last page is met
    // after rows have been read.
    masterSql({QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                              "INSERT INTO [Auswertung_Typen] SELECT 'Typ ' || i, 0, 0, 0, 100 FROM n")});
    qint64 page = 0;
    qint64 pageSize = 0;
    {
        SqlDatabase master(path(ZuvaStore::MasterFileName), SqlDatabase::Mode::ReadOnly);
        try {
            // Of the table's leaf pages, the one with the greatest path comes last in table order,
            // so a full read meets it only after rows of earlier leaves.
            page = master.scalar(QStringLiteral("SELECT [pageno] FROM dbstat WHERE [name] = 'Auswertung_Typen' AND "
                                                "[pagetype] = 'leaf' ORDER BY [path] DESC LIMIT 1"))
                       .toLongLong();
        } catch (const ZuvaError &) {
            GTEST_SKIP() << "this SQLite has no dbstat table to find a page by";
        }
        // More than one leaf is needed; otherwise the damaged page would be the first read and no
        // rows would precede it.
        ASSERT_GT(master.scalar(QStringLiteral("SELECT count(*) FROM dbstat WHERE [name] = 'Auswertung_Typen' AND "
                                               "[pagetype] = 'leaf'"))
                      .toLongLong(),
                  1);
        pageSize = master.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    }
    {
        QFile file(path(ZuvaStore::MasterFileName));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Pages are numbered from 1, so page n starts at byte (n - 1) × page size; the whole page
        // is overwritten with one repeated byte.
        ASSERT_TRUE(file.seek((page - 1) * pageSize));
        ASSERT_EQ(file.write(QByteArray(static_cast<int>(pageSize), '\xA5')), pageSize);
    }
    SqlMasterData masterData(store().master());
    try {
        const std::size_t types = masterData.resultTypeOrder().size();
        FAIL() << "read " << types << " of 406 types";
    } catch (const StorageError &error) {
        const std::string message = error.what();
        // Reading must fail as Damaged, naming the file and the check command, instead of
        // returning the types read before the bad page.
        EXPECT_EQ(error.kind(), StorageError::Kind::Damaged);
        EXPECT_NE(message.find("ZUVA_Master.db"), std::string::npos) << message;
        EXPECT_NE(message.find("„zuva-cli check“"), std::string::npos) << message;
    }
}

// Another program holds the write lock of the user file: opening it for the program (nothing to
// upgrade) and reading it for a check or an export go ahead at once, without waiting at all.
TEST_F(DatabaseFiles, ReadersNeverWaitForAWriter)
{
    addDataset();
    m_store.reset();
    LockHolder other(path(ZuvaStore::UserFileName), std::chrono::milliseconds(1000));
    ASSERT_TRUE(other.holding());
    LockWait noWait;
    // A limit of zero turns any wait on the lock into an immediate DatabaseBusyError, which the
    // loop reports as a failure.
    noWait.limit = std::chrono::milliseconds(0);
    for (const ZuvaStore::UserAccess access : {ZuvaStore::UserAccess::ReadWrite, ZuvaStore::UserAccess::ReadOnlyIfProtected}) {
        SCOPED_TRACE(static_cast<int>(access));
        try {
            ZuvaStore opened(folder(), noWait, access);
            // Opening read-write for the program must neither need an upgrade nor fall back to
            // read-only, and the one dataset must be readable despite the lock.
            EXPECT_TRUE(opened.upgradeChanges().isEmpty());
            EXPECT_FALSE(opened.userReadOnly());
            EXPECT_EQ(opened.user().scalar(QStringLiteral("SELECT count(*) FROM [ZUVA]")).toInt(), 1);
        } catch (const DatabaseBusyError &error) {
            ADD_FAILURE() << error.what();
        }
    }
}

// Every message that carries a path or a text of the user's fills its placeholders in one step:
// whatever the path or text contains stands in the message as it is.
TEST_F(DatabaseFiles, MessagesShowPathsAndTextsVerbatim)
{
    // Each text holds QString placeholders such as %1, %L1, %n and %99. If a message were filled
    // in several steps, an argument inserted earlier would be taken apart by a later step.
    const QString texts[] = {
        QStringLiteral("p %1 %2"), QStringLiteral("%2%1"), QStringLiteral("100%% %3"), QStringLiteral("%n Zeilen %L1"),
        QStringLiteral("\"Zitat\" 'x' „y“ %99"),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        // The text becomes a folder name, so the same placeholders also appear inside every path
        // the messages show.
        const QString place = QDir(folder()).filePath(text);
        ASSERT_TRUE(QDir().mkpath(place));
        const QString file = QDir(place).filePath(QStringLiteral("ZUVA_User.db"));
        const std::string shown = QFileInfo(file).absoluteFilePath().toStdString();
        const auto expectIn = [](const std::string &message, const std::string &part) {
            EXPECT_NE(message.find(part), std::string::npos) << "„" << part << "“ missing in: " << message;
        };

        // The wait of 2500 ms is shown in whole seconds as 2 s.
        expectIn(DatabaseBusyError(file, std::chrono::milliseconds(2500)).what(), shown + "“ und gibt sie nicht frei "
                                                                                 "(gewartet: 2 s)");
        for (const StorageError::Kind kind :
             {StorageError::Kind::DiskFull, StorageError::Kind::ReadOnly, StorageError::Kind::ReadOnlyFolder,
              StorageError::Kind::FileTooLarge, StorageError::Kind::IoError, StorageError::Kind::Damaged}) {
            // Every kind of storage error must show the absolute path and, in parentheses, the
            // text it was given.
            const std::string message = StorageError(kind, file, text).what();
            expectIn(message, shown);
            expectIn(message, "(" + text.toStdString() + ")");
        }
        try {
            SqlDatabase missing(file, SqlDatabase::Mode::ReadOnly);
            ADD_FAILURE() << "no error";
        } catch (const ZuvaError &error) {
            expectIn(error.what(), "„" + shown + "“ wurde nicht gefunden");
        }

        QFile tsv(QDir(place).filePath(QStringLiteral("tabelle.txt")));
        ASSERT_TRUE(tsv.open(QIODevice::WriteOnly));
        tsv.write("A\tB\n1\t2\n3\n");
        tsv.close();
        try {
            TsvFile::read(tsv.fileName());
            ADD_FAILURE() << "no error";
        } catch (const ZuvaError &error) {
            expectIn(error.what(), tsv.fileName().toStdString() + ":3: 1 Werte statt 2");
        }

        {
            SqlDatabase master(path(ZuvaStore::MasterFileName), SqlDatabase::Mode::ReadWrite);
            // The master is opened read-write directly to add a profile row whose type is the text
            // and whose Jahr1 is not a number.
            master.exec(QStringLiteral("INSERT INTO [BvB_Bebauungstypen] ([Typ], [Alter], [Jahr1]) VALUES (?, 5, 'kaputt')"),
                        {text});
        }
        m_store.reset();
        SqlMasterData masterData(store().master());
        try {
            // Reading that profile fails on the non-numeric year, and the message names the type
            // and the age exactly as stored.
            masterData.buildingTypeProfile(text.toStdString());
            ADD_FAILURE() << "no error";
        } catch (const ZuvaError &error) {
            expectIn(error.what(), "Typ " + text.toStdString() + ", Alter 5");
        }
    }
}

} // namespace
} // namespace zuva::test
