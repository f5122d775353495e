/*
 * Runs zuva-cli as a child process on a dataset added by the fixture and checks its sensitivity
 * command: the tab-separated table it prints, that storing a reported low value and recalculating
 * gives the reported figure, that the user database file is left untouched, and that wrong command
 * lines fail with a message naming the fault. Every run goes through cli(), which releases the
 * fixture's store first and collects the exit code, the stdout lines and stderr. line() then picks
 * one row by its first cell. Tests that need the database after a run reach it again through
 * store().
 */
#include "StoreFixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace zuva::test {
namespace {

// zuva-cli sensitivity on the fixture's dataset: the format scripts read, agreement with a stored
// run of a varied value, and a user database left exactly as it was.
class CliSensitivity : public StoreFixture
{
protected:
    // Outcome of one CLI run: exitCode stays -1 unless the process result replaces it, lines holds
    // stdout with empty lines dropped, and err holds stderr as one string.
    struct Result
    {
        int exitCode = -1;
        QStringList lines;
        QString err;
    };

    // The arguments are the command, then --dir with the fixture folder, then the caller's
    // options. m_store is released before every run, so the test holds no store of its own while
    // the child process works on the folder. The two-minute wait is checked with EXPECT, not
    // ASSERT, so a timeout is reported but the partial result is still returned.
    Result cli(const QString &command, const QStringList &options)
    {
        m_store.reset();
        QProcess process;
        process.start(QStringLiteral(ZUVA_BIN_DIR "/zuva-cli"),
                      QStringList{command, QStringLiteral("--dir"), folder()} + options);
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitCode(),
                QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // The line of a field, split into its cells.
    static QStringList line(const Result &result, const QString &field)
    {
        // Only the first tab-separated cell is compared. The first matching line wins, and an
        // empty list comes back when no line matches, which the callers' size assertions then
        // reject.
        for (const QString &text : result.lines) {
            if (text.section(QLatin1Char('\t'), 0, 0) == field)
                return text.split(QLatin1Char('\t'));
        }
        return {};
    }

    // SHA-256 over the whole file, used to compare its contents before and after a run. A failed
    // open is reported non-fatally, and the hash is then taken over whatever readAll returns.
    QByteArray userFileHash()
    {
        QFile file(path("ZUVA_User.db"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
};

// With no --step given, the table must have a header, one row per input and a closing Basis row.
// Input rows must be sorted by falling span, and rows without a span (inputs of 0) may only come
// after all rows that have one.
TEST_F(CliSensitivity, PrintsEveryInputByDescendingSpanThenTheBase)
{
    const QString id = QString::number(addDataset());
    const Result result = cli(QStringLiteral("sensitivity"), {QStringLiteral("--id"), id});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // More than 60 lines means, besides the header and the Basis line, at least 59 input rows.
    ASSERT_GT(result.lines.size(), 60);
    EXPECT_EQ(result.lines.front(), QStringLiteral("Feld\tWert\tWert_niedrig\tWert_hoch\tErgebnis_niedrig\tErgebnis_hoch\tSpanne"));

    const QStringList base = result.lines.back().split(QLatin1Char('\t'));
    ASSERT_EQ(base.size(), 7);
    EXPECT_EQ(base[0], QStringLiteral("Basis"));
    EXPECT_FALSE(base[4].isEmpty());
    // The Basis row repeats one result in both result cells, because nothing is varied there.
    EXPECT_EQ(base[4], base[5]);

    // Starting from 1e300 lets the first span pass the descending check whatever its size.
    double previous = 1e300;
    bool spanEnded = false;
    // mid(1, size - 2) drops the header and the Basis line.
    for (const QString &text : result.lines.mid(1, result.lines.size() - 2)) {
        SCOPED_TRACE(text.toStdString());
        const QStringList cells = text.split(QLatin1Char('\t'));
        ASSERT_EQ(cells.size(), 7);
        // The field name is skipped because names such as ifKoErStraßeUnterbau contain an 'e'. In
        // the value cells an 'e' would mean exponent notation and a ',' a comma decimal separator,
        // and scripts reading the output accept neither.
        for (const QString &cell : cells.mid(1))
            EXPECT_FALSE(cell.contains(QLatin1Char('e')) || cell.contains(QLatin1Char(',')));
        if (cells[6].isEmpty()) {
            spanEnded = true;
            // An input of 0 has nothing to vary.
            EXPECT_EQ(cells[1], QStringLiteral("0"));
            EXPECT_TRUE(cells[2].isEmpty() && cells[4].isEmpty());
            continue;
        }
        EXPECT_FALSE(spanEnded) << "a span after an input without one";
        const double span = cells[6].toDouble();
        EXPECT_LE(span, previous);
        previous = span;
        // EXPECT_DOUBLE_EQ allows a few units in the last place between the printed span and the
        // difference recomputed from the two printed results.
        EXPECT_DOUBLE_EQ(span, std::fabs(cells[5].toDouble() - cells[4].toDouble()));
    }
    // The construction cost of the road is 70 €/m² in the fixture: 63 and 77 at 10 %.
    const QStringList road = line(result, QStringLiteral("ifKoErStraßeUnterbau"));
    ASSERT_EQ(road.size(), 7);
    // Cells 1 to 3 are value, low and high, compared as text, so they must print without trailing
    // zeros.
    EXPECT_EQ(road.mid(1, 3), (QStringList{QStringLiteral("70"), QStringLiteral("63"), QStringLiteral("77")}));
}

// For each case the low value the sensitivity run reports is written into the dataset, calc and
// figures are run, and the figure printed must equal the reported low result as text. The three
// cases cover a whole-number, a larger and a fractional step with both figures and two bearers.
// The stored value is read first and written back at the end of each case, so the next case starts
// from the fixture's values.
TEST_F(CliSensitivity, StoringTheLowValueAndCalculatingGivesTheReportedFigure)
{
    const qint64 id = addDataset();
    const struct { const char *column; const char *figure; const char *bearer; const char *step; } cases[] = {
        {"ifKoErStraßeUnterbau", "Barwert", "Gemeinde", "10"},
        {"auHebesatzAufschl", "Saldo", "Gemeinde", "25"},
        {"gsHebesatz", "Barwert", "keine Einschränkung", "7.5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        const QString column = QString::fromUtf8(c.column);
        const Result result = cli(QStringLiteral("sensitivity"),
                                  {QStringLiteral("--id"), QString::number(id), QStringLiteral("--figure"),
                                   QString::fromUtf8(c.figure), QStringLiteral("--bearer"), QString::fromUtf8(c.bearer),
                                   QStringLiteral("--step"), QString::fromUtf8(c.step), QStringLiteral("--rate"),
                                   QStringLiteral("4")});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        const QStringList cells = line(result, column);
        ASSERT_EQ(cells.size(), 7);

        const QVariant stored = store().user().scalar(
            QStringLiteral("SELECT [%1] FROM [ZUVA] WHERE [ID] = ?").arg(column), {id});
        store().user().exec(QStringLiteral("UPDATE [ZUVA] SET [%1] = ? WHERE [ID] = ?").arg(column),
                            {cells[2].toDouble(), id});
        // calc must rebuild the ledger from the changed column before figures can report on it.
        ASSERT_EQ(cli(QStringLiteral("calc"), {QStringLiteral("--id"), QString::number(id)}).exitCode, 0);
        const Result figures = cli(QStringLiteral("figures"), {QStringLiteral("--id"), QString::number(id),
                                                                QStringLiteral("--bearer"), QString::fromUtf8(c.bearer),
                                                                QStringLiteral("--rate"), QStringLiteral("4")});
        ASSERT_EQ(figures.exitCode, 0) << figures.err.toStdString();
        // The figures line is found by the dataset id in its first cell, and it has ten cells.
        const QStringList stated = line(figures, QString::number(id));
        ASSERT_EQ(stated.size(), 10);
        // Shortest round-trip digits: equal text is the same double.
        EXPECT_EQ(cells[4], stated[QLatin1String(c.figure) == QLatin1String("Saldo") ? 3 : 4]);
        store().user().exec(QStringLiteral("UPDATE [ZUVA] SET [%1] = ? WHERE [ID] = ?").arg(column), {stored, id});
    }
}

// The file is hashed and its timestamp taken after the fixture's store is released, so both
// reflect the file as it stands on disk before the command runs. Matching contents and an
// unchanged modification time together show that nothing was written.
TEST_F(CliSensitivity, LeavesTheUserDatabaseAsItWas)
{
    const QString id = QString::number(addDataset());
    m_store.reset();
    const QByteArray before = userFileHash();
    const QDateTime modified = QFileInfo(path("ZUVA_User.db")).lastModified();
    // Any write by the command would now give the file a later modification time.
    QThread::msleep(20);
    const Result result = cli(QStringLiteral("sensitivity"), {QStringLiteral("--id"), id});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(userFileHash(), before);
    EXPECT_EQ(QFileInfo(path("ZUVA_User.db")).lastModified(), modified);
}

// Each case gives a command line and the expected exit code. From the cases, an unknown id gives
// 1, and every malformed or unsupported option gives 2. stderr must contain the offending text
// (the id, the option or the rejected value), and stdout must stay empty. The cases cover a
// missing, replaced or repeated --id, a step of 0, above 100 or with a decimal comma, an unknown
// figure or bearer, --by-year, and options that figures or calc do not take.
TEST_F(CliSensitivity, WrongCommandLinesAreNamed)
{
    const QString id = QString::number(addDataset());
    const struct { QString command; QStringList options; int exitCode; const char *message; } cases[] = {
        {QStringLiteral("sensitivity"), {QStringLiteral("--id"), QStringLiteral("4711")}, 1, "4711"},
        {QStringLiteral("sensitivity"), {}, 2, "--id"},
        {QStringLiteral("sensitivity"), {QStringLiteral("--all")}, 2, "--id"},
        {QStringLiteral("sensitivity"), {QStringLiteral("--id"), id, QStringLiteral("--id"), QStringLiteral("99")}, 2, "--id"},
        {QStringLiteral("sensitivity"), {QStringLiteral("--id"), id, QStringLiteral("--step"), QStringLiteral("0")}, 2, "--step"},
        {QStringLiteral("sensitivity"), {QStringLiteral("--id"), id, QStringLiteral("--step"), QStringLiteral("10,5")}, 2, "10,5"},
        {QStringLiteral("sensitivity"), {QStringLiteral("--id"), id, QStringLiteral("--step"), QStringLiteral("101")}, 2, "--step"},
        {QStringLiteral("sensitivity"), {QStringLiteral("--id"), id, QStringLiteral("--figure"), QStringLiteral("Kapital")}, 2, "Kapital"},
        {QStringLiteral("sensitivity"), {QStringLiteral("--id"), id, QStringLiteral("--by-year")}, 2, "--by-year"},
        {QStringLiteral("sensitivity"), {QStringLiteral("--id"), id, QStringLiteral("--bearer"), QStringLiteral("Bund")}, 2, "Bund"},
        {QStringLiteral("figures"), {QStringLiteral("--id"), id, QStringLiteral("--step"), QStringLiteral("5")}, 2, "--step"},
        {QStringLiteral("calc"), {QStringLiteral("--id"), id, QStringLiteral("--rate"), QStringLiteral("5")}, 2, "--rate"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.command + QLatin1Char(' ') + c.options.join(QLatin1Char(' '))).toStdString());
        const Result result = cli(c.command, c.options);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
        EXPECT_TRUE(result.lines.isEmpty()) << "nothing printed on a wrong call";
    }
}

} // namespace
} // namespace zuva::test
