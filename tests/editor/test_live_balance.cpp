// The balance of the values as typed: the engine input built from the editor equals what the store
// reads once the values are stored, the run in memory equals what "Berechnen" stores, the strip
// under the tabs follows typing without touching the user database, and a failing run keeps the
// last good figures greyed.

#include "BebauungGrid.h"
#include "BesiedelungGrid.h"
#include "Berechnungslauf.h"
#include "ChildTableModel.h"
#include "DatasetReader.h"
#include "DatasetRecord.h"
#include "DatasetRoutines.h"
#include "DecisionFigures.h"
#include "EditorWindow.h"
#include "FieldTable.h"
#include "FigureSettings.h"
#include "Kostentraegerwahl.h"
#include "LedgerTotalsReader.h"
#include "LiveBalance.h"
#include "LiveBalancePanel.h"
#include "MessageRecorder.h"
#include "NumberFormats.h"
#include "PrefetchedMasterData.h"
#include "SonderausgabenGrid.h"
#include "SqlDatabase.h"
#include "SqlMasterData.h"
#include "TypedDatasetInput.h"
#include "Typing.h"
#include "WindowTestStore.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSettings>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtTest>

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

namespace zuva {

namespace {

// Compares the object representations, so 0.0 and -0.0 differ where == would call them equal; used
// wherever stored and computed doubles must agree bit for bit.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Both values must hold the same alternative, so an integer 5 and a real 5.0 are different fields,
// and a type change on storing does not go unnoticed.
bool sameField(const FieldValue &a, const FieldValue &b)
{
    if (a.index() != b.index())
        return false;
    if (std::holds_alternative<double>(a))
        return sameBits(std::get<double>(a), std::get<double>(b));
    return a == b;
}

QString show(const FieldValue &value)
{
    // The array is indexed by the variant's alternative index, so these names follow FieldValue's
    // alternative order.
    static const char *kinds[] = {"NULL", "integer", "real", "text"};
    QString text = QString::fromLatin1(kinds[value.index()]);
    if (std::holds_alternative<double>(value))
        return text + QLatin1Char(' ') + QString::number(std::get<double>(value), 'g', 17);
    return text + QLatin1Char(' ') + QString::fromStdString(describeValue(value));
}

// The user database as another program sees it: the bytes and modification times of the file and
// of its write-ahead log (where changes go first).
struct FileState
{
    // The SHA-256 of each file's bytes, or an empty array when the file cannot be opened, for
    // example a log not yet created.
    QList<QByteArray> hashes;
    QList<QDateTime> modified;

    static FileState of(const QString &path)
    {
        FileState state;
        // The main file and its "-wal" log are read in that order, so a write that reached only
        // the log still changes the state.
        for (const QString &file : {path, path + QStringLiteral("-wal")}) {
            QFile content(file);
            state.hashes << (content.open(QIODevice::ReadOnly)
                                 ? QCryptographicHash::hash(content.readAll(), QCryptographicHash::Sha256)
                                 : QByteArray());
            // Modification times count as well, so a write that leaves the bytes the same is still
            // caught.
            state.modified << QFileInfo(file).lastModified();
        }
        return state;
    }
    bool operator==(const FileState &other) const { return hashes == other.hashes && modified == other.modified; }
};

// Counts the statements run on a connection while it lives.
class StatementCounter
{
public:
    // With SQLITE_TRACE_STMT, SQLite calls count each time a statement starts on this connection;
    // the connection must outlive the counter.
    explicit StatementCounter(SqlDatabase &db) : m_handle(db.handle())
    {
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &StatementCounter::count, this);
    }
    // The destructor unregisters the callback, so the connection keeps no pointer to a destroyed
    // counter.
    ~StatementCounter() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }
    // Copying is disabled because the callback was registered with this object's address.
    StatementCounter(const StatementCounter &) = delete;
    StatementCounter &operator=(const StatementCounter &) = delete;

    int statements() const { return m_statements; }

private:
    // A trace callback's return value is ignored by SQLite; only the count matters here, not the
    // statement details passed in.
    static int count(unsigned, void *self, void *, void *)
    {
        ++static_cast<StatementCounter *>(self)->m_statements;
        return 0;
    }

    sqlite3 *m_handle;
    int m_statements = 0;
};

// Reference data that answers slowly: a run on it takes long enough to change the values meanwhile.
class SlowMasterData final : public MasterData
{
public:
    explicit SlowMasterData(std::unique_ptr<MasterData> source) : m_source(std::move(source)) {}

    std::optional<std::string> referenceYearValue() override
    {
        // Only this call is delayed; every other query goes straight to the wrapped source.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return m_source->referenceYearValue();
    }
    const ResultType *resultType(const std::string &typ) override { return m_source->resultType(typ); }
    const std::vector<std::string> &resultTypeOrder() override { return m_source->resultTypeOrder(); }
    const std::vector<AgeRow> &municipalPopulation(long long pg) override { return m_source->municipalPopulation(pg); }
    const std::vector<AgeRow> &buildingTypeProfile(const std::string &typ) override
    {
        return m_source->buildingTypeProfile(typ);
    }
    double municipalRate(RateTable table, long long pg, int year) override
    {
        return m_source->municipalRate(table, pg, year);
    }

private:
    std::unique_ptr<MasterData> m_source;
};

} // namespace

// Each slot starts with init's dataset shown in the editor, its defaults stored and the first live
// run finished.
class TestLiveBalance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rowsBeingTypedCountOnceComplete();
    void liveRunEqualsStoredResultsOnRandomDatasets();
    void typingShowsProvisionalFiguresAndCancelKeepsTheStoredOnes();
    void burstOfChangesRunsTheEngineOnce();
    void resultForOutdatedValuesIsDropped();
    void failingRunKeepsTheLastFiguresGreyed();
    void costBearerChoiceChangesTheFigures();
    void referenceDataFollowTheMunicipalityAndTheBuildingTypes();
    void refreshedFiguresLeaveTheLayoutAlone();
    void rateIsReadAgainWhenTheEditorBecomesActive();
    void statusFollowsWhatAnotherProgramStored();

private:
    void openEditor(qint64 id);
    void waitForPanel();
    LiveBalancePanel *panel() const { return m_editor->liveBalance(); }
    // The user database file whose bytes and times FileState compares before and after typing.
    QString userFile() const { return m_db->store().folder() + QStringLiteral("/ZUVA_User.db"); }
    qint64 newDataset();
    // Takes the editable field whose accessible description is the column name. If there is none,
    // it takes the child with that object name, or null.
    QLineEdit *input(const QString &column) const;
    void fillRandomly(QRandomGenerator &random);
    RunResult runNow();

    std::unique_ptr<WindowTestStore> m_db;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<EditorWindow> m_editor;
    // The ID of the dataset shown in the editor; openEditor sets it, and the stored-result queries
    // use it.
    qint64 m_id = 0;
};

void TestLiveBalance::initTestCase()
{
    // The rate and cost bearer last chosen live in the settings: the test's own, at their defaults.
    QStandardPaths::setTestModeEnabled(true);
    // Clearing restores the defaults the checks below compare against: the bearer "Gemeinde" and a
    // rate of 3.
    QSettings(QStringLiteral("ZUVA"), QStringLiteral("ZUVA - Lumora")).clear();
    // Set once for the run; locale-formatted texts, such as the stored rate typed back in, follow
    // it.
    NumberFormats::apply(QLocale(QLocale::German, QLocale::Austria));
}

void TestLiveBalance::init()
{
    // The full master database from the build folder, so the engine runs on complete reference
    // data.
    m_db = std::make_unique<WindowTestStore>(QStringLiteral(ZUVA_BIN_DIR "/ZUVA_Master.db"));
    m_messages = std::make_unique<MessageRecorder>();
    // The dataset exists before the window is made; openEditor then loads and shows it.
    m_id = newDataset();
    m_editor = std::make_unique<EditorWindow>(m_db->user(), m_db->master());
    openEditor(m_id);
}

void TestLiveBalance::cleanup()
{
    m_editor.reset();
    m_messages.reset();
    m_db.reset();
}

qint64 TestLiveBalance::newDataset()
{
    // The lowest municipality ID in the master, so every new dataset starts in the same
    // municipality.
    const qint64 pg = m_db->master().scalar(QStringLiteral("SELECT min([ID]) FROM [PG]")).toLongLong();
    const qint64 id = DatasetRoutines::createDataset(m_db->user(), m_db->master(), pg);
    // Two rows whose shares of 60 and 40 make a valid mix of exactly 100 %.
    m_db->user().exec(QStringLiteral("INSERT INTO [Bebauung] ([ZUVA], [bbTyp], [bbBauklasse], [bbAnteil]) "
                                     "VALUES (?, 'EFHg', 'I', 60), (?, 'GWB', 'III', 40)"),
                      {id, id});
    return id;
}

void TestLiveBalance::openEditor(qint64 id)
{
    m_id = id;
    m_editor->setValID(id);
    m_editor->show();
    // Waits for the window to be exposed, not activated; activation is sent by hand where a check
    // needs it.
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
    // A new dataset as the new-dataset flow leaves it: every default stored, the settlement preset
    // loaded.
    m_editor->Set_Defaults();
    // Storing the defaults puts the record in Browse, with the stored values equal to the shown
    // ones.
    m_editor->storePendingEdits();
    // The preset is loaded only when the dataset has no settlement rows, so a reopened dataset
    // keeps its own rows.
    if (m_editor->besiedelung()->model()->rowCount() == 0)
        QVERIFY(m_editor->besiedelung()->loadPreset(QStringLiteral("mit_Mobilisierung")));
    // Returns only after the live run for the opened values has finished.
    waitForPanel();
}

void TestLiveBalance::waitForPanel()
{
    // Polls the event loop for up to ten seconds, so a run that never ends fails here instead of
    // hanging.
    QTRY_VERIFY_WITH_TIMEOUT(!panel()->balance().busy(), 10000);
}

QLineEdit *TestLiveBalance::input(const QString &column) const
{
    for (QLineEdit *candidate : m_editor->findChildren<QLineEdit *>()) {
        if (candidate->accessibleDescription() == column && !candidate->isReadOnly())
            return candidate;
    }
    return m_editor->findChild<QLineEdit *>(column);
}

// The values as typed, calculated here and now on the window's reference data.
RunResult TestLiveBalance::runNow()
{
    const DatasetInput typed = typedDatasetInput(*m_editor);
    PrefetchedMasterData master(m_editor->masterData(), typed);
    // Runs synchronously on this thread and gives the expected figures the strip is compared with.
    return Berechnungslauf(typed, master);
}

void TestLiveBalance::rowsBeingTypedCountOnceComplete()
{
    ChildTableModel *mix = m_editor->bebauung()->model();
    ChildTableModel *settlement = m_editor->besiedelung()->model();
    const DatasetInput before = typedDatasetInput(*m_editor);
    // The two rows newDataset inserted and the 20 rows of the settlement preset.
    QCOMPARE(before.bebauung.size(), std::size_t{2});
    QCOMPARE(before.besiedelung.size(), std::size_t{20});

    // A new row counts only once every cell is filled.
    const int row = mix->appendNewRow();
    QVERIFY(mix->setData(mix->index(row, 0), QStringLiteral("RHk")));
    // Type and share are filled but the class is still missing, so the row is incomplete and not
    // counted.
    QVERIFY(mix->setData(mix->index(row, 2), 0));
    QCOMPARE(typedDatasetInput(*m_editor).bebauung.size(), std::size_t{2});
    // Filling the class completes the row; it becomes the third row, with the share kept as the
    // integer 0.
    QVERIFY(mix->setData(mix->index(row, 1), QStringLiteral("II")));
    const DatasetInput typed = typedDatasetInput(*m_editor);
    QCOMPARE(typed.bebauung.size(), std::size_t{3});
    QVERIFY(sameField(typed.bebauung[2].bbTyp, FieldValue(std::string("RHk"))));
    QVERIFY(sameField(typed.bebauung[2].bbAnteil, FieldValue(std::int64_t{0})));
    // Drops the pending row, so the next part starts from the stored mix.
    mix->cancelPending();

    // A stored row with an emptied cell counts as stored until the cell is filled again.
    const int efhg = settlement->columnOf(QStringLiteral("EFHg"));
    // anteile[0] of row 4 is the EFHg cell changed below.
    const FieldValue storedShare = before.besiedelung[4].anteile[0];
    // Emptying a stored cell leaves the stored value in the input, not null.
    QVERIFY(settlement->setData(settlement->index(4, efhg), QVariant()));
    QVERIFY(sameField(typedDatasetInput(*m_editor).besiedelung[4].anteile[0], storedShare));
    // A filled cell takes over, as a real number.
    QVERIFY(settlement->setData(settlement->index(4, efhg), 12.5));
    QVERIFY(sameField(typedDatasetInput(*m_editor).besiedelung[4].anteile[0], FieldValue(12.5)));
}

void TestLiveBalance::fillRandomly(QRandomGenerator &random)
{
    DatasetRecord &record = m_editor->record();
    // Every number input a user may type, varied around its preset; years and derived values not.
    for (const EditorField &field : editorFields()) {
        const QString column = QString::fromUtf8(field.column);
        // Skips non-number, read-only and year fields, the municipality number, and any column the
        // record lacks.
        if (field.kind != FieldKind::Number || field.readOnly || column == QLatin1String("PG")
            || column.contains(QLatin1String("Jahr")) || !record.hasColumn(column))
            continue;
        const double current = record.value(column).toDouble();
        // A factor from 0.5 to just under 1.5 around the preset. A preset of 0 would stay 0, so
        // about one in three such fields gets a value below 50 instead.
        double value = current * (0.5 + random.generateDouble());
        if (current == 0.0 && random.bounded(3) == 0)
            value = random.generateDouble() * 50.0;
        // Share columns, whose names contain "Ant", are kept between 0 and 100.
        if (column.contains(QLatin1String("Ant")))
            value = std::clamp(value, 0.0, 100.0);
        // As the number input hands it over: without decimals a whole number, whatever the column.
        if (isIntegerColumn(column) || field.decimals == 0) {
            record.setValue(column, qlonglong(std::llround(value)));
        } else {
            const double scale = std::pow(10.0, field.decimals);
            // Rounded to the field's decimals: with 2 decimals, 12.3456 becomes 1234.56, rounds to
            // 1235 and divides back to 12.35.
            record.setValue(column, std::round(value * scale) / scale);
        }
    }

    // The building mix: one stored row changed and one row being typed, within 100 % together.
    ChildTableModel *mix = m_editor->bebauung()->model();
    // Stored rows 0 and 1 get up to 39 each and the new row up to 19, at most 97 in all, so the
    // mix never exceeds 100 %.
    const int first = static_cast<int>(random.bounded(40));
    QVERIFY(mix->setData(mix->index(0, 2), first));
    // storePending after each change makes these rows count as stored, while the third row stays
    // pending.
    mix->storePending();
    QVERIFY(mix->setData(mix->index(1, 2), static_cast<int>(random.bounded(40))));
    mix->storePending();
    const int row = mix->appendNewRow();
    const auto &types = mix->column(0).pickList;
    const auto &classes = mix->column(1).pickList;
    // Type and class are drawn from the columns' own pick lists, so they are valid choices.
    QVERIFY(!types.isEmpty() && !classes.isEmpty());
    QVERIFY(mix->setData(mix->index(row, 0), types.at(random.bounded(types.size())).value));
    QVERIFY(mix->setData(mix->index(row, 1), classes.at(random.bounded(classes.size())).value));
    QVERIFY(mix->setData(mix->index(row, 2), static_cast<int>(random.bounded(20))));

    // One settlement row being changed.
    ChildTableModel *settlement = m_editor->besiedelung()->model();
    const int year = static_cast<int>(random.bounded(settlement->rowCount()));
    // One of the five share columns, 1 to 5, in a random year, set to a value from 0 to 30 with
    // two decimals.
    QVERIFY(settlement->setData(settlement->index(year, 1 + static_cast<int>(random.bounded(5))),
                                std::round(random.generateDouble() * 3000.0) / 100.0));

    // A special expenditure being typed.
    ChildTableModel *special = m_editor->sonderausgaben()->model();
    const int expense = special->appendNewRow();
    const auto &resultTypes = special->column(special->columnOf(QStringLiteral("Typ"))).pickList;
    const auto &bearers = special->column(special->columnOf(QStringLiteral("Kostenträger"))).pickList;
    QVERIFY(!resultTypes.isEmpty() && !bearers.isEmpty());
    // The columns in order: a year from 1 to 20, result type, name, cost bearer, and an amount of
    // up to 100000 with cents.
    QVERIFY(special->setData(special->index(expense, 0), static_cast<int>(1 + random.bounded(20))));
    QVERIFY(special->setData(special->index(expense, 1), resultTypes.at(random.bounded(resultTypes.size())).value));
    QVERIFY(special->setData(special->index(expense, 2), QStringLiteral("Zufall")));
    QVERIFY(special->setData(special->index(expense, 3), bearers.at(random.bounded(bearers.size())).value));
    QVERIFY(special->setData(special->index(expense, 4), std::round(random.generateDouble() * 1e7) / 100.0));
}

void TestLiveBalance::liveRunEqualsStoredResultsOnRandomDatasets()
{
    // Fixed seeds draw the same datasets on every run. The first seed uses init's dataset; each
    // later one gets a new dataset in the reopened window.
    for (const quint32 seed : {11u, 23u, 37u, 41u, 59u}) {
        if (seed != 11u) {
            m_editor->close();
            openEditor(newDataset());
        }
        QRandomGenerator random(seed);
        fillRandomly(random);
        // A QVERIFY failing inside fillRandomly only returns from it, so the failure is picked up
        // here.
        if (QTest::currentTestFailed())
            return;

        // The live run, with the user database untouched and not even read meanwhile.
        const FileState before = FileState::of(userFile());
        {
            // The counter covers only the wait; zero statements shows the live run neither reads
            // nor writes the user database.
            StatementCounter counter(m_db->user());
            waitForPanel();
            QCOMPARE(counter.statements(), 0);
        }
        QCOMPARE(FileState::of(userFile()), before);
        // The live outcome is kept so it can be compared with what calculate stores.
        const LiveBalance::Outcome live = panel()->balance().latest();
        QVERIFY2(live.ok(), qPrintable(live.error));
        QCOMPARE(panel()->statusText(), LiveBalancePanel::Vorlaeufig);
        // Taken while the values are still only typed, before storing.
        const DatasetInput typed = typedDatasetInput(*m_editor);

        // Stored, the dataset reads back exactly as typed.
        m_editor->storePendingEdits();
        const DatasetInput stored = DatasetReader::load(m_db->user(), m_id);
        // Same column count on both sides, so a column present only in the stored record fails
        // here.
        QCOMPARE(stored.record.size(), typed.record.size());
        for (const auto &[column, value] : stored.record) {
            const auto found = typed.record.find(column);
            QVERIFY2(found != typed.record.end(), column.c_str());
            // The save counts the dataset's version up and notes its time: no input.
            if (column == "Version" || column == "Geändert")
                continue;
            // Same type and the same bits, not merely equal values.
            QVERIFY2(sameField(found->second, value),
                     qPrintable(QStringLiteral("%1: gespeichert %2, getippt %3")
                                    .arg(QString::fromStdString(column), show(value), show(found->second))));
        }
        QCOMPARE(stored.bebauung.size(), typed.bebauung.size());
        for (std::size_t i = 0; i < stored.bebauung.size(); ++i) {
            QVERIFY(sameField(stored.bebauung[i].bbTyp, typed.bebauung[i].bbTyp));
            QVERIFY(sameField(stored.bebauung[i].bbBauklasse, typed.bebauung[i].bbBauklasse));
            QVERIFY(sameField(stored.bebauung[i].bbAnteil, typed.bebauung[i].bbAnteil));
        }
        QCOMPARE(stored.besiedelung.size(), typed.besiedelung.size());
        for (std::size_t i = 0; i < stored.besiedelung.size(); ++i) {
            QVERIFY(sameField(stored.besiedelung[i].jahr, typed.besiedelung[i].jahr));
            for (std::size_t t = 0; t < 5; ++t)
                QVERIFY(sameField(stored.besiedelung[i].anteile[t], typed.besiedelung[i].anteile[t]));
        }
        QCOMPARE(stored.sonderausgaben.size(), typed.sonderausgaben.size());
        for (std::size_t i = 0; i < stored.sonderausgaben.size(); ++i) {
            const SonderausgabeZeile &a = stored.sonderausgaben[i];
            const SonderausgabeZeile &b = typed.sonderausgaben[i];
            QVERIFY(sameField(a.jahr, b.jahr) && sameField(a.typ, b.typ) && sameField(a.bezeichnung, b.bezeichnung)
                    && sameField(a.kostentraeger, b.kostentraeger) && sameField(a.ausgabe, b.ausgabe));
        }

        // "Berechnen" stores every row the live run made, bit for bit.
        QVERIFY(m_editor->calculate());
        // calculate succeeded without any error message being raised.
        QVERIFY2(m_messages->errors().isEmpty(), qPrintable(m_messages->errors().join(QLatin1Char('\n'))));
        // A double as a DOUBLE column keeps it.
        auto asStored = [](double value) { return std::get<double>(storedValue(value, ColumnAffinity::Real)); };

        // Ordering by rowid follows insertion order, which pairs each stored row with the ledger
        // row it came from.
        QSqlQuery ledger = m_db->user().exec(
            QStringLiteral("SELECT [Jahr], [Typ], [Bezeichnung], [Kostenträger], [Einnahme], [Ausgabe] FROM [Auswertung] "
                           "WHERE [ZUVA] = ? ORDER BY rowid"),
            {m_id});
        std::size_t rows = 0;
        for (const LedgerRow &row : live.run->ledger) {
            // Rows marked eigenmittel are not among the stored rows and are skipped.
            if (row.eigenmittel)
                continue;
            QVERIFY2(ledger.next(), "weniger Zeilen gespeichert als berechnet");
            ++rows;
            QCOMPARE(ledger.value(0).toLongLong(), row.jahr);
            QCOMPARE(ledger.value(1).toString().toStdString(), std::string(row.typ));
            QCOMPARE(ledger.value(2).toString().toStdString(), std::string(row.bezeichnung));
            QCOMPARE(ledger.value(3).toString().toStdString(), std::string(row.kostentraeger));
            // Compared with the double as a REAL column keeps it, not with the computed double
            // itself.
            QVERIFY(sameBits(ledger.value(4).toDouble(), asStored(row.einnahme)));
            QVERIFY(sameBits(ledger.value(5).toDouble(), asStored(row.ausgabe)));
        }
        QVERIFY2(!ledger.next(), "mehr Zeilen gespeichert als berechnet");
        // Guards against an empty result passing every comparison: a full run stores more than 100
        // ledger rows.
        QVERIFY(rows > 100);

        QSqlQuery residents = m_db->user().exec(
            QStringLiteral("SELECT [Alter], [Jahr], [Bewohner] FROM [bBvB] WHERE [ZUVA] = ? ORDER BY rowid"), {m_id});
        int residentRows = 0;
        while (residents.next()) {
            ++residentRows;
            // Alter indexes the array directly; Jahr is stored counting from 1, hence the minus
            // one.
            const auto alter = static_cast<std::size_t>(residents.value(0).toLongLong());
            const auto jahr = static_cast<std::size_t>(residents.value(1).toLongLong() - 1);
            QVERIFY(sameBits(residents.value(2).toDouble(), asStored(live.run->bewohner.bewohner.at(alter).at(jahr))));
        }
        // Exactly one row per age and year.
        QCOMPARE(residentRows, AreaResidents::Ages * AnzahlJahre);

        QSqlQuery units = m_db->user().exec(QStringLiteral("SELECT [Jahr], [EFHg], [EFHk], [RHg], [RHk], [GWB] FROM [bWvB] "
                                                           "WHERE [ZUVA] = ? ORDER BY rowid"),
                                            {m_id});
        int unitRows = 0;
        while (units.next()) {
            ++unitRows;
            const auto jahr = static_cast<std::size_t>(units.value(0).toLongLong() - 1);
            // Columns 1 to 5 hold the five building types, in the order of the run's per-year
            // array.
            for (int t = 0; t < 5; ++t)
                QVERIFY(sameBits(units.value(1 + t).toDouble(),
                                 asStored(live.run->wohneinheiten.einheiten.at(jahr).at(static_cast<std::size_t>(t)))));
        }
        QCOMPARE(unitRows, AnzahlJahre);

        // And so the figures of every cost bearer.
        LedgerTotalsReader reader(m_db->user());
        const LedgerTotals storedTotals = reader.read(m_id);
        // For every cost-bearer choice at a rate of 3, the figures from the stored ledger and from
        // the live totals must agree in each value.
        for (const std::string_view wahl : Kostentraegerwahlen) {
            const auto a = kennzahlen(storedTotals, wahl, 3.0);
            const auto b = kennzahlen(*live.totals, wahl, 3.0);
            QVERIFY(a && b);
            QVERIFY(sameBits(a->saldo, b->saldo));
            QVERIFY(sameBits(a->barwert, b->barwert));
            QCOMPARE(a->ausgleichsjahr, b->ausgleichsjahr);
            QVERIFY(sameBits(a->tiefsterSaldo, b->tiefsterSaldo));
        }
        waitForPanel();
        // After calculate, the strip reports the stored results.
        QCOMPARE(panel()->statusText(), LiveBalancePanel::Gespeichert);
    }
}

void TestLiveBalance::typingShowsProvisionalFiguresAndCancelKeepsTheStoredOnes()
{
    // Starts from stored results, so the status reads Gespeichert before any typing.
    QVERIFY(m_editor->calculate());
    waitForPanel();
    QCOMPARE(panel()->statusText(), LiveBalancePanel::Gespeichert);
    // The strip makes the window no wider than its inputs need.
    const int withStrip = m_editor->minimumSizeHint().width();
    // The minimum width with the strip shown must equal the width with it hidden.
    panel()->hide();
    QCOMPARE(withStrip, m_editor->minimumSizeHint().width());
    panel()->show();
    const QString storedSaldo = panel()->saldoText();
    const QString storedBarwert = panel()->barwertText();
    QVERIFY(storedSaldo.endsWith(QStringLiteral(" €")));
    // The file state before typing; every step below, cancel included, must leave it unchanged.
    const FileState before = FileState::of(userFile());

    // A higher property-tax rate brings the municipality more.
    QLineEdit *rate = input(QStringLiteral("gsHebesatz"));
    QVERIFY(rate != nullptr);
    typeInto(rate, QStringLiteral("900"));
    // After leaving the field, the run for a rate of 900 shows provisional figures that differ
    // from the stored ones.
    leave(rate);
    waitForPanel();
    QCOMPARE(panel()->statusText(), LiveBalancePanel::Vorlaeufig);
    QVERIFY(panel()->saldoText() != storedSaldo);
    QVERIFY(panel()->barwertText() != storedBarwert);
    // figuresCurrent is true: the figures belong to the present values and are not greyed.
    QVERIFY(panel()->figuresCurrent());
    QCOMPARE(FileState::of(userFile()), before);

    // The strip shows the run of exactly these values.
    const RunResult expected = runNow();
    const auto figures = kennzahlen(LedgerTotals::fromRun(expected), "Gemeinde", 3.0);
    QVERIFY(figures.has_value());
    // The saldo is formatted with no decimals and a trailing euro sign, as the strip shows it.
    QCOMPARE(panel()->saldoText(), NumberFormats::formatNumber(figures->saldo, 0) + QStringLiteral(" €"));

    // Typed back to the stored value, the figures match the stored results again.
    typeInto(rate, m_editor->record().value(QStringLiteral("gsHebesatz")).isNull()
                       ? QString()
                       : QLocale().toString(m_db->column(m_id, QStringLiteral("gsHebesatz")).toDouble()));
    // An empty field for a null rate, otherwise the stored rate in locale format; either way the
    // text reads back to the stored value, and the status goes back to Gespeichert.
    leave(rate);
    waitForPanel();
    QCOMPARE(panel()->statusText(), LiveBalancePanel::Gespeichert);
    QCOMPARE(panel()->saldoText(), storedSaldo);

    typeInto(rate, QStringLiteral("900"));
    leave(rate);
    waitForPanel();
    QCOMPARE(panel()->statusText(), LiveBalancePanel::Vorlaeufig);

    QPushButton *cancel = nullptr;
    // The cancel button is found by accessible name; the last match wins.
    for (QPushButton *button : m_editor->findChildren<QPushButton *>()) {
        if (button->accessibleName() == QLatin1String("Abbrechen"))
            cancel = button;
    }
    QVERIFY(cancel != nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!m_editor->isVisible());
    // Cancelling discards the rate without touching the file.
    QCOMPARE(FileState::of(userFile()), before);

    // Reopened, the strip shows the stored figures again.
    openEditor(m_id);
    QCOMPARE(panel()->statusText(), LiveBalancePanel::Gespeichert);
    QCOMPARE(panel()->saldoText(), storedSaldo);
    QCOMPARE(panel()->barwertText(), storedBarwert);
    QCOMPARE(FileState::of(userFile()), before);
    QVERIFY(m_messages->errors().isEmpty());
}

void TestLiveBalance::burstOfChangesRunsTheEngineOnce()
{
    // The run count before the burst, since init's run has already been counted.
    const int runs = panel()->balance().runs();
    QSignalSpy shown(panel(), &LiveBalancePanel::figuresShown);
    DatasetRecord &record = m_editor->record();
    for (int i = 1; i <= 10; ++i)
        record.setValue(QStringLiteral("gsHebesatz"), 400.0 + i);
    // Ten rate changes and one other field, set straight on the record with no event loop run in
    // between.
    record.setValue(QStringLiteral("siKoEhSonstige"), 1234.0);
    waitForPanel();
    // The whole burst causes a single run and a single figures update.
    QCOMPARE(panel()->balance().runs(), runs + 1);
    QCOMPARE(shown.size(), 1);
    const auto figures = kennzahlen(LedgerTotals::fromRun(runNow()), "Gemeinde", 3.0);
    // That one run used the final values.
    QCOMPARE(panel()->saldoText(), NumberFormats::formatNumber(figures->saldo, 0) + QStringLiteral(" €"));
}

void TestLiveBalance::resultForOutdatedValuesIsDropped()
{
    // A run that takes a while, and the values change while it goes on (here: the dataset's ID,
    // which the result names).
    const qint64 second = m_id + 1000;
    // The ID is read at each schedule; changing it between schedules makes the two runs
    // distinguishable by their result's zuva.
    qint64 current = m_id;
    SqlMasterData source(m_db->master());
    // The job factory runs at each schedule and reads current by reference, while each job's input
    // lambda holds its own copy of the loaded input.
    LiveBalance balance([&] {
        LiveBalance::Job job;
        DatasetInput input = DatasetReader::load(m_db->user(), m_id);
        input.id = current;
        // The slow wrapper around prefetched data makes every run last at least the delay.
        job.master = std::make_shared<SlowMasterData>(std::make_unique<PrefetchedMasterData>(source, input));
        job.input = [input] { return input; };
        return job;
    });
    QSignalSpy finished(&balance, &LiveBalance::finished);
    balance.schedule();
    // The first run has started and is still busy when current changes.
    QTRY_COMPARE(balance.runs(), 1);
    QVERIFY(balance.busy());
    current = second;
    // Scheduling while busy makes a second run follow, and the first run's result is dropped.
    balance.schedule();
    QTRY_VERIFY_WITH_TIMEOUT(!balance.busy(), 10000);
    QCOMPARE(balance.runs(), 2);
    QCOMPARE(finished.size(), 1);
    QVERIFY2(balance.latest().ok(), qPrintable(balance.latest().error));
    // The single result reported is for the second ID.
    QCOMPARE(balance.latest().run->zuva, second);

    // Stopped, a run going on is forgotten and nothing more runs.
    balance.schedule();
    QTRY_COMPARE(balance.runs(), 3);
    // Stops while the third run is under way.
    balance.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!balance.busy(), 10000);
    // A short wait gives any queued run the chance to start; none may.
    QTest::qWait(50);
    QCOMPARE(balance.runs(), 3);
    QCOMPARE(finished.size(), 1);
    // After stop, latest no longer reports a good outcome.
    QVERIFY(!balance.latest().ok());
}

void TestLiveBalance::failingRunKeepsTheLastFiguresGreyed()
{
    const QString good = panel()->saldoText();
    // "–" is the strip's placeholder when it has no figures.
    QVERIFY(good != QStringLiteral("–"));

    // A row being typed that lifts the building mix over 100 %.
    ChildTableModel *mix = m_editor->bebauung()->model();
    // Adds 5 % to a mix already at 100 %, for a total of 105.
    const int row = mix->appendNewRow();
    QVERIFY(mix->setData(mix->index(row, 0), QStringLiteral("RHg")));
    QVERIFY(mix->setData(mix->index(row, 1), QStringLiteral("I")));
    QVERIFY(mix->setData(mix->index(row, 2), 5));
    waitForPanel();
    QVERIFY2(panel()->statusText().contains(BebauungGrid::SumMessage), qPrintable(panel()->statusText()));
    // Greyed: the figures are no longer current, but the last good saldo stays.
    QVERIFY(!panel()->figuresCurrent());
    QCOMPARE(panel()->saldoText(), good);

    // Dropping the row restores a valid mix, and the figures are current again.
    mix->cancelPending();
    waitForPanel();
    QVERIFY(panel()->figuresCurrent());
    QCOMPARE(panel()->saldoText(), good);

    // A year far outside the forecast: the message names the column, and nothing is stored.
    const FileState before = FileState::of(userFile());
    // Set straight on the record: a year far beyond the forecast.
    m_editor->record().setValue(QStringLiteral("ifOberflächeInJahr"), qlonglong{5000});
    waitForPanel();
    QVERIFY2(panel()->statusText().startsWith(QStringLiteral("Berechnung nicht möglich: "))
                 && panel()->statusText().contains(QStringLiteral("ifOberflächeInJahr")),
             qPrintable(panel()->statusText()));
    QVERIFY(!panel()->figuresCurrent());
    QCOMPARE(panel()->saldoText(), good);
    QCOMPARE(FileState::of(userFile()), before);
    // Cancelling restores the stored values, so the next run succeeds again.
    m_editor->record().cancel();
    waitForPanel();
    QVERIFY(panel()->figuresCurrent());

    // A stored row of an unknown building type: the engine's own message, shortened.
    m_editor->close();
    // The window is closed first so that reopening loads the new row. A share of 0 keeps the mix
    // at 100 %, so only the unknown type can fail.
    m_db->user().exec(QStringLiteral("INSERT INTO [Bebauung] ([ZUVA], [bbTyp], [bbBauklasse], [bbAnteil]) "
                                     "VALUES (?, 'XYZ', 'I', 0)"),
                      {m_id});
    openEditor(m_id);
    QVERIFY2(panel()->statusText().contains(QStringLiteral("Unbekannter Bebauungstyp")), qPrintable(panel()->statusText()));
    // The shortened message stays under 140 characters.
    QVERIFY(panel()->statusText().size() < 140);
    // No run has succeeded since opening, so the placeholder stands in for the saldo.
    QCOMPARE(panel()->saldoText(), QStringLiteral("–"));
    // The failure shows only in the strip; no error message is raised.
    QVERIFY(m_messages->errors().isEmpty());
}

void TestLiveBalance::costBearerChoiceChangesTheFigures()
{
    QComboBox *bearer = panel()->bearerChoice();
    QCOMPARE(bearer->currentText(), QStringLiteral("Gemeinde"));
    QCOMPARE(bearer->accessibleName(), QStringLiteral("Kostenträger"));
    const int runs = panel()->balance().runs();
    // One run computed up front serves every choice below.
    const RunResult run = runNow();
    for (const std::string_view wahl : Kostentraegerwahlen) {
        // Setting the current text switches the choice by the bearer's name.
        bearer->setCurrentText(QString::fromUtf8(wahl.data(), static_cast<qsizetype>(wahl.size())));
        const auto figures = kennzahlen(LedgerTotals::fromRun(run), wahl, 3.0);
        QVERIFY(figures.has_value());
        QCOMPARE(panel()->saldoText(), NumberFormats::formatNumber(figures->saldo, 0) + QStringLiteral(" €"));
        QCOMPARE(panel()->barwertText(), NumberFormats::formatNumber(figures->barwert, 0) + QStringLiteral(" €"));
        // A result with no break-even year shows as "nie".
        QCOMPARE(panel()->ausgleichsjahrText(),
                 figures->ausgleichsjahr ? QStringLiteral("Jahr %1").arg(*figures->ausgleichsjahr) : QStringLiteral("nie"));
    }
    // Choosing reuses the run.
    QCOMPARE(panel()->balance().runs(), runs);

    // Every part of the strip says what it is: a caption by its text, the rest by its name.
    for (QWidget *part : panel()->findChildren<QWidget *>()) {
        auto *label = qobject_cast<QLabel *>(part);
        // A label that shows its own text, other than the placeholder, counts as a caption.
        const bool caption = label != nullptr && label->accessibleName().isEmpty() && !label->text().isEmpty()
                             && label->text() != QStringLiteral("–");
        QVERIFY2(caption || !part->accessibleName().isEmpty(), part->metaObject()->className());
    }
}

void TestLiveBalance::referenceDataFollowTheMunicipalityAndTheBuildingTypes()
{
    // The reference data fetched for one run serve the next ones only while they ask for the same
    // things: the keys are converted like the input itself.
    const DatasetInput typed = typedDatasetInput(*m_editor);
    // Only the municipality number is kept from the record, along with the building types of the
    // mix.
    const DatasetInput keys = referenceDataKeys(typedValues(*m_editor), m_editor->storedColumnTypes());
    QCOMPARE(keys.record.size(), std::size_t{1});
    QVERIFY(sameField(keys.record.at("PG"), typed.record.at("PG")));
    QCOMPARE(keys.bebauung.size(), typed.bebauung.size());
    for (std::size_t i = 0; i < typed.bebauung.size(); ++i)
        QVERIFY(sameField(keys.bebauung[i].bbTyp, typed.bebauung[i].bbTyp));

    // A QVERIFY in the lambda returns only from the lambda, so the caller checks currentTestFailed
    // afterwards.
    auto showsRunOfTypedValues = [this] {
        const LiveBalance::Outcome &live = panel()->balance().latest();
        QVERIFY2(live.ok(), qPrintable(live.error));
        const auto figures = kennzahlen(LedgerTotals::fromRun(runNow()), "Gemeinde", 3.0);
        QVERIFY(figures.has_value());
        QCOMPARE(panel()->saldoText(), NumberFormats::formatNumber(figures->saldo, 0) + QStringLiteral(" €"));
        QCOMPARE(panel()->barwertText(), NumberFormats::formatNumber(figures->barwert, 0) + QStringLiteral(" €"));
    };

    // Another municipality: its population and rates are fetched for the next run.
    const qint64 otherPg =
        m_db->master().scalar(QStringLiteral("SELECT max([ID]) FROM [PG]")).toLongLong();
    // The highest ID differs from the lowest, which newDataset used, only when the master has more
    // than one municipality.
    QVERIFY(otherPg != m_editor->record().value(QStringLiteral("PG")).toLongLong());
    const QString before = panel()->saldoText();
    // Set straight on the record, so the next run has to fetch the other municipality's data.
    m_editor->record().setValue(QStringLiteral("PG"), otherPg);
    waitForPanel();
    showsRunOfTypedValues();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(panel()->saldoText() != before);

    // A building type the mix did not have: its age profile is fetched too.
    ChildTableModel *mix = m_editor->bebauung()->model();
    const int row = mix->appendNewRow();
    QVERIFY(mix->setData(mix->index(row, 0), QStringLiteral("RHk")));
    QVERIFY(mix->setData(mix->index(row, 1), QStringLiteral("II")));
    // A share of 0 keeps the mix at 100 % while bringing in a type whose profile was not fetched
    // before.
    QVERIFY(mix->setData(mix->index(row, 2), 0));
    waitForPanel();
    QCOMPARE(panel()->balance().latest().ok(), true);
    showsRunOfTypedValues();
}

void TestLiveBalance::refreshedFiguresLeaveTheLayoutAlone()
{
    // Typing refreshes the figures all the time: a new figure of about the same size redraws the
    // figure alone, without laying out the strip or the window again.
    struct LayoutCounter : QObject
    {
        int requests = 0;
        // Counts layout requests and never filters anything out.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::LayoutRequest)
                ++requests;
            return false;
        }
    } counter;
    DatasetRecord &record = m_editor->record();
    record.setValue(QStringLiteral("gsHebesatz"), 450.0);
    waitForPanel();
    // The new status has laid out the strip, and the strip the window.
    QTest::qWait(50);
    // The status change to Vorlaeufig caused its layout before the counter is installed.
    QCOMPARE(panel()->statusText(), LiveBalancePanel::Vorlaeufig);

    // The filter is installed only now, so only the refreshes below are counted.
    panel()->installEventFilter(&counter);
    m_editor->installEventFilter(&counter);
    const QString saldo = panel()->saldoText();
    record.setValue(QStringLiteral("gsHebesatz"), 460.0);
    waitForPanel();
    QTest::qWait(50);
    QVERIFY(panel()->saldoText() != saldo);
    // A new figure of about the same size causes no layout request on the strip or the window.
    QCOMPARE(counter.requests, 0);

    // A figure that does not fit widens its place, and the strip is laid out again.
    for (QLabel *value : panel()->findChildren<QLabel *>()) {
        // The saldo value label is picked by its text and narrowed to the width of "1 €", too
        // narrow for a real figure.
        if (value->text() == panel()->saldoText())
            value->setFixedWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("1 €")));
    }
    record.setValue(QStringLiteral("gsHebesatz"), 470.0);
    waitForPanel();
    QTest::qWait(50);
    // The figure that no longer fits triggers a layout.
    QVERIFY(counter.requests > 0);
    for (QLabel *value : panel()->findChildren<QLabel *>()) {
        if (value->text() == panel()->saldoText())
            QVERIFY(value->width() >= value->fontMetrics().horizontalAdvance(value->text()));
    }
}

void TestLiveBalance::rateIsReadAgainWhenTheEditorBecomesActive()
{
    // The rate is chosen in the comparison window; back in the editor, the strip uses it.
    const auto restore = qScopeGuard([] { QSettings(QStringLiteral("ZUVA"), QStringLiteral("ZUVA - Lumora")).clear(); });
    const QString atThree = panel()->barwertText();
    // Storing the rate alone does not refresh the strip. The scope guard above clears the settings
    // again however the slot ends.
    FigureSettings::setZinssatz(5.0);
    QCOMPARE(panel()->barwertText(), atThree);
    QEvent activate(QEvent::WindowActivate);
    // A synthetic WindowActivate stands in for the user bringing the window back.
    QCoreApplication::sendEvent(m_editor.get(), &activate);
    const auto figures = kennzahlen(LedgerTotals::fromRun(runNow()), "Gemeinde", 5.0);
    QVERIFY(figures.has_value());
    QCOMPARE(panel()->barwertText(), NumberFormats::formatNumber(figures->barwert, 0) + QStringLiteral(" €"));
    bool captioned = false;
    for (QLabel *label : panel()->findChildren<QLabel *>())
        captioned = captioned || label->text() == QStringLiteral("Barwert (5 %):");
    // The caption names the new rate.
    QVERIFY(captioned);
}

// The strip's word about the stored results holds for what is stored when the window comes to the
// front again, also after another program calculated or saved the dataset meanwhile.
void TestLiveBalance::statusFollowsWhatAnotherProgramStored()
{
    QVERIFY(m_editor->calculate());
    waitForPanel();
    QCOMPARE(panel()->statusText(), LiveBalancePanel::Gespeichert);
    // Deactivating first makes the activation count as the window coming back to the front.
    const auto comesToTheFront = [this] {
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(m_editor.get(), &deactivate);
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(m_editor.get(), &activate);
    };

    // Another program's run left other results (here: none).
    {
        // A second connection to the same file, closed when its block ends and before the window
        // looks.
        SqlDatabase other(userFile(), SqlDatabase::Mode::ReadWrite);
        other.exec(QStringLiteral("DELETE FROM \"Auswertung\" WHERE \"ZUVA\" = ?"), {m_id});
    }
    comesToTheFront();
    // With no results stored for the dataset, the status reads NichtBerechnet.
    QCOMPARE(panel()->statusText(), LiveBalancePanel::NichtBerechnet);

    // Another program saved the dataset: the values here are no longer the stored ones.
    {
        SqlDatabase other(userFile(), SqlDatabase::Mode::ReadWrite);
        DatasetRecord record(other);
        // Loads the dataset through the other connection, changes the description and posts it.
        QVERIFY(record.load(m_id));
        record.setValue(QStringLiteral("Beschreibung"), QStringLiteral("von dort"));
        record.post();
    }
    comesToTheFront();
    // The status reports the change made elsewhere and that the values here differ from the stored
    // ones.
    QVERIFY2(panel()->statusText().startsWith(QStringLiteral("am ")), qPrintable(panel()->statusText()));
    QVERIFY2(panel()->statusText().endsWith(QStringLiteral("von einem anderen Benutzer geändert – die Werte hier sind "
                                                           "nicht mehr die gespeicherten")),
             qPrintable(panel()->statusText()));
    // Typing does not make them the stored ones either.
    typeInto(input(QStringLiteral("gsHebesatz")), QStringLiteral("900"));
    leave(input(QStringLiteral("gsHebesatz")));
    waitForPanel();
    // Typing keeps that notice.
    QVERIFY(panel()->statusText().contains(QStringLiteral("anderen Benutzer")));

    // Read again, the window shows what is stored.
    m_editor->record().cancel();
    // Once the record has been cancelled, calculating brings the status back to Gespeichert.
    QVERIFY(m_editor->calculate());
    waitForPanel();
    QCOMPARE(panel()->statusText(), LiveBalancePanel::Gespeichert);
    QVERIFY(m_messages->errors().isEmpty());
}

} // namespace zuva

// QTEST_MAIN supplies main with an application object. The .moc include is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(zuva::TestLiveBalance)
#include "test_live_balance.moc"
