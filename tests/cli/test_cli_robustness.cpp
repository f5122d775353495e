#include "LockHolder.h"
#include "StoreFixture.h"
#include "UserTables.h"
#include "WriteProtection.h"
#include "WriteTransaction.h"
#include "ZuvaError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <optional>
#include <random>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace zuva::test {
namespace {

using std::chrono::milliseconds;

const QString Cli = QStringLiteral(ZUVA_BIN_DIR "/zuva-cli");

// zuva-cli run against real files as an administrator meets them: other programs holding the
// file, a reader that goes away, a full device, a run killed halfway, a write-protected file.
class CliRobustness : public StoreFixture
{
protected:
    struct Result
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    Result cli(const QStringList &arguments)
    {
        m_store.reset(); // the tool opens the files itself
        QProcess process;
        process.start(Cli, arguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // zuva-cli run by a user who may not write the test's files. Root may write anything, so for
    // root a copy of the program (the build folder need not be open to others) runs as the user
    // "nobody"; an ordinary user runs it as it is. Empty if that cannot be arranged here.
    std::optional<Result> cliWithoutWriteRights(const QStringList &arguments)
    {
        m_store.reset();
        QString program = Cli;
        QStringList programArguments = arguments;
        if (geteuid() == 0) {
            const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            if (setpriv.isEmpty() || !m_programCopy.isValid())
                return std::nullopt;
            const QString copy = m_programCopy.filePath(QStringLiteral("zuva-cli"));
            if (!QFile::exists(copy) && !QFile::copy(Cli, copy))
                return std::nullopt;
            chmod(QFile::encodeName(m_programCopy.path()).constData(), 0755);
            chmod(QFile::encodeName(copy).constData(), 0755);
            program = setpriv;
            programArguments = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                           QStringLiteral("--clear-groups"), copy}
                               + arguments;
        }
        QProcess process;
        process.start(program, programArguments);
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        Result result{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                      QString::fromUtf8(process.readAllStandardError())};
        // setpriv itself failing, or the folder closed to that user (a private TMPDIR).
        if (result.err.startsWith(QStringLiteral("setpriv")) || result.err.contains(QStringLiteral("Berechtigung")))
            return std::nullopt;
        return result;
    }

    QTemporaryDir m_programCopy;

    // `copies` more datasets like `id`, with their building mix, settlement and special expenditures.
    std::vector<qint64> copies(qint64 id, int copies)
    {
        QStringList columns;
        for (const ColumnDef &column : zuvaColumns())
            columns << SqlDatabase::ident(QString::fromUtf8(column.name));
        const QString list = columns.join(QStringLiteral(", "));
        SqlDatabase &user = store().user();
        WriteTransaction transaction(user);
        std::vector<qint64> ids{id};
        for (int i = 0; i < copies; ++i) {
            user.exec(QStringLiteral("INSERT INTO [ZUVA] (%1) SELECT %1 FROM [ZUVA] WHERE [ID] = ?").arg(list), {id});
            const qint64 copy = user.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
            user.exec(QStringLiteral("INSERT INTO [Bebauung] ([ZUVA], [bbTyp], [bbBauklasse], [bbAnteil]) "
                                     "SELECT ?, [bbTyp], [bbBauklasse], [bbAnteil] FROM [Bebauung] WHERE [ZUVA] = ?"),
                      {copy, id});
            user.exec(QStringLiteral("INSERT INTO [Besiedelung] ([ZUVA], [Jahr], [EFHg], [EFHk], [RHg], [RHk], [GWB]) "
                                     "SELECT ?, [Jahr], [EFHg], [EFHk], [RHg], [RHk], [GWB] FROM [Besiedelung] WHERE [ZUVA] = ?"),
                      {copy, id});
            user.exec(QStringLiteral("INSERT INTO [Sonderausgaben] ([ZUVA], [Jahr], [Typ], [Bezeichnung], [Kostenträger], "
                                     "[Ausgabe]) SELECT ?, [Jahr], [Typ], [Bezeichnung], [Kostenträger], [Ausgabe] "
                                     "FROM [Sonderausgaben] WHERE [ZUVA] = ?"),
                      {copy, id});
            ids.push_back(copy);
        }
        transaction.commit();
        return ids;
    }

    // The rows a dataset has in Auswertung, bBvB and bWvB.
    std::array<qint64, 3> resultRows(qint64 id)
    {
        std::array<qint64, 3> rows{};
        const char *tables[] = {"Auswertung", "bBvB", "bWvB"};
        for (std::size_t t = 0; t < rows.size(); ++t)
            rows[t] = count(QStringLiteral("SELECT count(*) FROM [%1] WHERE [ZUVA] = ?").arg(QString::fromLatin1(tables[t])),
                            {id});
        return rows;
    }

    static std::set<qint64> reportedAsCalculated(const QString &out)
    {
        std::set<qint64> ids;
        static const QRegularExpression line(QStringLiteral("^Datensatz (\\d+): berechnet"),
                                             QRegularExpression::MultilineOption);
        for (auto match = line.globalMatch(out); match.hasNext();)
            ids.insert(match.next().captured(1).toLongLong());
        return ids;
    }
};

// Another program holds the write lock longer than SQLite's usual timeout of 10 s: the run waits,
// says so, and succeeds. With --wait 1 it gives up with status 3 and names the file.
TEST_F(CliRobustness, WaitsForAnotherProgramHoldingTheFile)
{
    const qint64 id = addDataset();
    m_store.reset();
    {
        LockHolder other(path(ZuvaStore::UserFileName), milliseconds(11500));
        ASSERT_TRUE(other.holding());
        const Result waited = cli({QStringLiteral("calc"), QStringLiteral("--dir"), folder(), QStringLiteral("--id"),
                                   QString::number(id)});
        EXPECT_EQ(waited.exitCode, 0) << waited.err.toStdString();
        EXPECT_TRUE(waited.err.contains(QStringLiteral("Ein anderes Programm verwendet gerade die Datenbank")))
            << waited.err.toStdString();
        EXPECT_TRUE(waited.out.contains(QStringLiteral("Datensatz %1: berechnet").arg(id))) << waited.out.toStdString();
    }
    LockHolder other(path(ZuvaStore::UserFileName), milliseconds(4000));
    ASSERT_TRUE(other.holding());
    const Result gaveUp = cli({QStringLiteral("calc"), QStringLiteral("--dir"), folder(), QStringLiteral("--all"),
                               QStringLiteral("--wait"), QStringLiteral("1")});
    EXPECT_EQ(gaveUp.exitCode, 3);
    EXPECT_TRUE(gaveUp.err.contains(QStringLiteral("Ein anderes Programm verwendet die Datei"))) << gaveUp.err.toStdString();
    EXPECT_TRUE(gaveUp.err.contains(QStringLiteral("ZUVA_User.db"))) << gaveUp.err.toStdString();
}

// Several runs started together on a file not yet in write-ahead-log mode all finish.
TEST_F(CliRobustness, RunsStartedTogetherAllFinish)
{
    const std::vector<qint64> ids = copies(addDataset(), 59);
    store().user().exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    m_store.reset();
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < 3; ++i) {
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->start(Cli, {QStringLiteral("calc"), QStringLiteral("--dir"), folder(), QStringLiteral("--all")});
    }
    for (const auto &run : runs) {
        ASSERT_TRUE(run->waitForFinished(120000));
        EXPECT_EQ(run->exitCode(), 0) << run->readAllStandardError().toStdString();
        EXPECT_TRUE(run->readAllStandardOutput().contains("60 Datensätze berechnet, 0 fehlgeschlagen"));
    }
    for (const qint64 id : ids)
        EXPECT_EQ(resultRows(id)[2], 20) << id;
}

// "zuva-cli calc --all | head -1": the reader is gone before the first line. The run is not killed
// by SIGPIPE; it stores everything and reports the failed output with status 1.
TEST_F(CliRobustness, ClosedOutputThrowsNoWorkAway)
{
    const std::vector<qint64> ids = copies(addDataset(), 9);
    m_store.reset();

    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    close(channel[0]);
    const QByteArray errPath = path("stderr.txt").toLocal8Bit();
    const int errFile = open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(errFile, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errFile, STDERR_FILENO);
    // The program must guard itself against SIGPIPE, whatever its parent does.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const QByteArray program = Cli.toLocal8Bit();
    const QByteArray dir = folder().toLocal8Bit();
    char *argv[] = {const_cast<char *>(program.constData()), const_cast<char *>("calc"), const_cast<char *>("--dir"),
                    const_cast<char *>(dir.constData()), const_cast<char *>("--all"), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.constData(), &actions, &attributes, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(channel[1]);
    close(errFile);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);

    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    QFile err(path("stderr.txt"));
    ASSERT_TRUE(err.open(QIODevice::ReadOnly));
    const QString message = QString::fromUtf8(err.readAll());
    EXPECT_TRUE(message.contains(QStringLiteral("Ausgabe konnte nicht vollständig geschrieben werden"))) << message.toStdString();
    for (const qint64 id : ids)
        EXPECT_EQ(resultRows(id)[2], 20) << id;
}

TEST_F(CliRobustness, ExportToAFullDeviceFails)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full on this system";
    const qint64 id = addDataset();
    cli({QStringLiteral("calc"), QStringLiteral("--dir"), folder(), QStringLiteral("--id"), QString::number(id)});
    for (const char *table : {"Auswertung", "bWvB"}) {
        SCOPED_TRACE(table);
        QProcess process;
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(Cli, {QStringLiteral("export"), QStringLiteral("--dir"), folder(), QStringLiteral("--id"),
                            QString::number(id), QStringLiteral("--table"), QString::fromLatin1(table)});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 1);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(err.contains(QStringLiteral("der Datenträger ist voll"))) << err.toStdString();
    }
}

// Killed at a random moment: every dataset the run reported as calculated is stored, every other
// one has all of its results or none, and the file is sound.
TEST_F(CliRobustness, KilledRunKeepsWhatItReported)
{
    const std::vector<qint64> ids = copies(addDataset(), 599);
    // A whole run, to know its duration and what a complete dataset holds.
    QElapsedTimer whole;
    whole.start();
    ASSERT_EQ(cli({QStringLiteral("calc"), QStringLiteral("--dir"), folder(), QStringLiteral("--all")}).exitCode, 0);
    const auto duration = static_cast<int>(whole.elapsed());
    const std::array<qint64, 3> complete = resultRows(ids.front());
    ASSERT_GT(complete[0], 0);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + ", whole run " + std::to_string(duration) + " ms");
    std::mt19937 random(seed);
    int killedHalfway = 0;
    for (int kill = 0; kill < 5; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        for (const char *table : {"Auswertung", "bBvB", "bWvB"})
            store().user().exec(QStringLiteral("DELETE FROM [%1]").arg(QString::fromLatin1(table)));
        m_store.reset();

        QProcess process;
        process.start(Cli, {QStringLiteral("calc"), QStringLiteral("--dir"), folder(), QStringLiteral("--all")});
        ASSERT_TRUE(process.waitForStarted());
        const int delay = std::uniform_int_distribution<int>(20, std::max(40, duration))(random);
        QByteArray out;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < delay && process.state() == QProcess::Running) {
            process.waitForReadyRead(5);
            out += process.readAllStandardOutput();
        }
        if (process.state() == QProcess::Running)
            ++killedHalfway;
        process.kill();
        process.waitForFinished();
        out += process.readAllStandardOutput();

        const std::set<qint64> reported = reportedAsCalculated(QString::fromUtf8(out));
        for (const qint64 id : ids) {
            const std::array<qint64, 3> rows = resultRows(id);
            if (reported.count(id) != 0)
                EXPECT_EQ(rows, complete) << "reported, not stored: " << id;
            else
                EXPECT_TRUE(rows == complete || rows == (std::array<qint64, 3>{0, 0, 0})) << "half written: " << id;
        }
        EXPECT_EQ(store().user().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
    // On a machine so busy that every run ended before its kill, the test has shown nothing.
    EXPECT_GT(killedHalfway, 0);
}

// A write-protected user database: a calculation names the file and says it is write-protected;
// check and export read it all the same.
TEST_F(CliRobustness, WriteProtectedUserDatabase)
{
    const qint64 id = addDataset();
    cli({QStringLiteral("calc"), QStringLiteral("--dir"), folder(), QStringLiteral("--id"), QString::number(id)});
    const WriteProtection protection(path(ZuvaStore::UserFileName));
    if (!protection.active())
        GTEST_SKIP() << "the file system cannot write-protect a file for this user";

    const Result calc = cli({QStringLiteral("calc"), QStringLiteral("--dir"), folder(), QStringLiteral("--all")});
    EXPECT_EQ(calc.exitCode, 1);
    EXPECT_TRUE(calc.err.contains(QStringLiteral("ZUVA_User.db"))) << calc.err.toStdString();
    EXPECT_TRUE(calc.err.contains(QStringLiteral("schreibgeschützt"))) << calc.err.toStdString();

    const Result check = cli({QStringLiteral("check"), QStringLiteral("--dir"), folder()});
    EXPECT_EQ(check.exitCode, 0) << check.err.toStdString();
    EXPECT_TRUE(check.out.contains(QStringLiteral("schreibgeschützt: nur gelesen"))) << check.out.toStdString();
    EXPECT_TRUE(check.out.contains(QStringLiteral("Benutzerdatenbank: Integritätsprüfung in Ordnung")));

    const Result exported = cli({QStringLiteral("export"), QStringLiteral("--dir"), folder(), QStringLiteral("--id"),
                                 QString::number(id), QStringLiteral("--table"), QStringLiteral("bWvB")});
    EXPECT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_EQ(exported.out.count(QLatin1Char('\n')), 21);
}

// A scenario folder copied to read-only media: the user database was opened before, so it is in
// write-ahead-log mode, and its side files are gone. Read by a user who may write neither the
// folder nor (first case) the file, export and check read it without creating anything, and a
// calculation says what is write-protected; nothing is called damaged.
TEST_F(CliRobustness, ReadOnlyFolderIsReadAndNeverCalledDamaged)
{
    const qint64 id = addDataset();
    ASSERT_EQ(cli({QStringLiteral("calc"), QStringLiteral("--dir"), folder(), QStringLiteral("--id"), QString::number(id)})
                  .exitCode,
              0);
    ASSERT_EQ(store().user().scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    m_store.reset();
    ASSERT_FALSE(QFile::exists(path(ZuvaStore::UserFileName) + QStringLiteral("-wal")));

    struct Fall
    {
        const char *name;
        QFile::Permissions userFile;
        const char *calcSays;
    };
    const QFile::Permissions readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const Fall faelle[] = {
        {"file and folder read-only", readable, "Die Datenbankdatei"},
        {"only the folder read-only", readable | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther,
         "Der Ordner"},
    };
    const QStringList before = QDir(folder()).entryList(QDir::Files);
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        ASSERT_TRUE(QFile::setPermissions(path(ZuvaStore::UserFileName), fall.userFile));
        ASSERT_TRUE(QFile::setPermissions(path(ZuvaStore::MasterFileName), readable));
        ASSERT_TRUE(QFile::setPermissions(folder(), readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        const auto exported = cliWithoutWriteRights({QStringLiteral("export"), QStringLiteral("--dir"), folder(),
                                                     QStringLiteral("--id"), QString::number(id), QStringLiteral("--table"),
                                                     QStringLiteral("bWvB")});
        const auto check = cliWithoutWriteRights({QStringLiteral("check"), QStringLiteral("--dir"), folder()});
        const auto calc = cliWithoutWriteRights({QStringLiteral("calc"), QStringLiteral("--dir"), folder(),
                                                 QStringLiteral("--all")});
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!exported || !check || !calc)
            GTEST_SKIP() << "zuva-cli cannot be run here by a user without write rights";

        EXPECT_EQ(exported->exitCode, 0) << exported->err.toStdString();
        EXPECT_EQ(exported->out.count(QLatin1Char('\n')), 21);

        EXPECT_EQ(check->exitCode, 0) << check->err.toStdString();
        EXPECT_TRUE(check->out.contains(QStringLiteral("schreibgeschützt: nur gelesen"))) << check->out.toStdString();
        EXPECT_TRUE(check->out.contains(QStringLiteral("Aufbau der Benutzerdatenbank: aktuell")));
        EXPECT_TRUE(check->out.contains(QStringLiteral("Benutzerdatenbank: Integritätsprüfung in Ordnung")));

        EXPECT_EQ(calc->exitCode, 1);
        EXPECT_TRUE(calc->err.contains(QString::fromUtf8(fall.calcSays))) << calc->err.toStdString();
        EXPECT_TRUE(calc->err.contains(QStringLiteral("schreibgeschützt"))) << calc->err.toStdString();
        for (const Result *result : {&*exported, &*check, &*calc})
            EXPECT_FALSE(result->err.contains(QStringLiteral("beschädigt"))) << result->err.toStdString();
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files), before);
    }
    QFile::setPermissions(path(ZuvaStore::UserFileName), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(path(ZuvaStore::MasterFileName), QFile::ReadOwner | QFile::WriteOwner);
}

// Another program holds the write lock of the user file (a running "calc --all"): export and
// check read beside it at once, where waiting even a second would give up with status 3.
TEST_F(CliRobustness, ReadersGoAheadBesideAWriter)
{
    const qint64 id = addDataset();
    cli({QStringLiteral("calc"), QStringLiteral("--dir"), folder(), QStringLiteral("--id"), QString::number(id)});
    LockHolder other(path(ZuvaStore::UserFileName), milliseconds(5000));
    ASSERT_TRUE(other.holding());
    const Result exported = cli({QStringLiteral("export"), QStringLiteral("--dir"), folder(), QStringLiteral("--id"),
                                 QString::number(id), QStringLiteral("--table"), QStringLiteral("bWvB"),
                                 QStringLiteral("--wait"), QStringLiteral("1")});
    EXPECT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_EQ(exported.out.count(QLatin1Char('\n')), 21);
    const Result check = cli({QStringLiteral("check"), QStringLiteral("--dir"), folder(), QStringLiteral("--wait"),
                              QStringLiteral("1")});
    EXPECT_EQ(check.exitCode, 0) << check.err.toStdString();
    EXPECT_TRUE(check.out.contains(QStringLiteral("Datensätze: 1"))) << check.out.toStdString();
    for (const Result *result : {&exported, &check})
        EXPECT_TRUE(result->err.isEmpty()) << result->err.toStdString();
}

// A page of the user file is damaged where the inputs of a later dataset lie. The run stops at it:
// no dataset after it gets results, every dataset reported as calculated has all of its results,
// and the message says to check the file and restore a backup.
TEST_F(CliRobustness, DamagedPageStopsTheRun)
{
    const std::vector<qint64> ids = copies(addDataset(), 199);
    SqlDatabase &user = store().user();
    // Leaf pages of the settlement table in key order, that is in the order of the datasets.
    std::vector<qint64> leaves;
    try {
        QSqlQuery pages = user.exec(QStringLiteral("SELECT [pageno] FROM dbstat WHERE [name] = 'Besiedelung' AND "
                                                   "[pagetype] = 'leaf' ORDER BY [path]"));
        while (pages.next())
            leaves.push_back(pages.value(0).toLongLong());
    } catch (const ZuvaError &) {
        GTEST_SKIP() << "this SQLite has no dbstat table to find a page by";
    }
    ASSERT_GT(leaves.size(), 10u);
    const qint64 pageSize = user.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    m_store.reset(); // checkpoints and closes: every page is in the file itself
    const qint64 damaged = leaves[leaves.size() * 3 / 4];
    {
        QFile file(path(ZuvaStore::UserFileName));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek((damaged - 1) * pageSize));
        ASSERT_EQ(file.write(QByteArray(static_cast<int>(pageSize), '\xA5')), pageSize);
    }

    const Result run = cli({QStringLiteral("calc"), QStringLiteral("--dir"), folder(), QStringLiteral("--all")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("ZUVA_User.db"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("beschädigt"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("„zuva-cli check“"))) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Abgebrochen. Gespeichert: "))) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("FEHLER"))) << run.out.toStdString();

    const std::set<qint64> reported = reportedAsCalculated(run.out);
    EXPECT_LT(reported.size(), ids.size());
    // The results tables lie on pages of their own; the damaged one holds inputs only.
    bool stopped = false;
    for (const qint64 id : ids) {
        SCOPED_TRACE(id);
        const std::array<qint64, 3> rows = resultRows(id);
        if (reported.count(id) != 0) {
            EXPECT_FALSE(stopped) << "reported after a dataset that was not stored";
            EXPECT_EQ(rows[2], 20);
        } else {
            stopped = true;
            EXPECT_EQ(rows, (std::array<qint64, 3>{0, 0, 0}));
        }
    }
}

TEST_F(CliRobustness, HelpRepeatedIdsAndLongArguments)
{
    for (const char *help : {"--help", "-h"}) {
        const Result usage = cli({QString::fromLatin1(help)});
        EXPECT_EQ(usage.exitCode, 0) << help;
        EXPECT_TRUE(usage.out.startsWith(QStringLiteral("Aufruf:"))) << help;
        EXPECT_TRUE(usage.err.isEmpty()) << help;
    }
    const qint64 id = addDataset();
    const Result once = cli({QStringLiteral("calc"), QStringLiteral("--dir"), folder(), QStringLiteral("--id"),
                             QString::number(id), QStringLiteral("--id"), QString::number(id)});
    EXPECT_EQ(once.exitCode, 0);
    EXPECT_EQ(once.out.count(QStringLiteral(": berechnet")), 1);
    EXPECT_TRUE(once.out.contains(QStringLiteral("1 Datensätze berechnet, 0 fehlgeschlagen")));

    const Result longId = cli({QStringLiteral("calc"), QStringLiteral("--dir"), folder(), QStringLiteral("--id"),
                               QString(100000, QLatin1Char('7')) + QLatin1Char('x')});
    EXPECT_EQ(longId.exitCode, 2);
    // The message and the usage, not the argument of 100 001 characters.
    EXPECT_LT(longId.err.size(), 5000);
    EXPECT_TRUE(longId.err.contains(QStringLiteral("(100001 Zeichen)"))) << longId.err.left(300).toStdString();
}

} // namespace
} // namespace zuva::test
