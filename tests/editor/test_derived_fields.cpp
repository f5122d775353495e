#include "AreaCalculator.h"
#include "DatasetRecord.h"
#include "DerivedFields.h"
#include "LineLengths.h"
#include "MessageRecorder.h"
#include "ModalDriver.h"
#include "NumberEdit.h"
#include "NumberFormats.h"
#include "Typing.h"
#include "WindowTestStore.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace zuva {

namespace {

// Column names of the area, levy subsidy and line rules, and the title of the sewer question that
// the line routines ask.
const QString GrossArea = QStringLiteral("bgFlBaulandBrutto");
const QString NetArea = QStringLiteral("bgFlBaulandNetto");
const QString GreenShare = QStringLiteral("bgAntGrünflächen");
const QString GreenArea = QStringLiteral("bgFlGrünflächen");
const QString TrafficShare = QStringLiteral("bgAntVerkehrsflächen");
const QString TrafficArea = QStringLiteral("bgFlVerkehrsflächen");
const QString LevyRate = QStringLiteral("auHebesatzAufschl");
const QString LevyShare = QStringLiteral("auAntGemFörderungAufschl");
const QString LevySubsidy = QStringLiteral("auGemFörderungAufschl");
const QString LengthFactor = QStringLiteral("ifFaktorLeitungslängen");
const QString RoadArea = QStringLiteral("ifFlAnschlStraße");
const QString Question = QStringLiteral("Kanal als Trennsystem?");

// The lines a button fills: the sewers that the question decides, and the others.
struct LineColumns
{
    // Receives the length when the sewer question is answered yes.
    QString separate;
    // Receives the length, together with drainage, when the question is answered no.
    QString combined;
    QString drainage;
    // Receive the length whatever the answer is.
    QStringList others;
};

// Filled by "Berechne Vorgabewerte". Left unchanged by the area calculator, which reads as 0 when
// they were never stored.
const LineColumns InnerLines = {
    QStringLiteral("ifLfmKanalTrennsystem"),
    QStringLiteral("ifLfmKanalMischsystem"),
    QStringLiteral("ifLfmKanalStrEntwässerung"),
    {QStringLiteral("ifLfmWasserleitung"), QStringLiteral("ifLfmStraßenbeleuchtung"),
     QStringLiteral("ifLfmStromleitung"), QStringLiteral("ifLfmDatenleitung"), QStringLiteral("ifLfmGasleitung"),
     QStringLiteral("ifLfmNahwärme")},
};

// Filled by the area calculator after OK. Left at their stored 99 by "Berechne Vorgabewerte".
const LineColumns ConnectionLines = {
    QStringLiteral("ifLfmAnschlKanalTrennsystem"),
    QStringLiteral("ifLfmAnschlKanalMischsystem"),
    QStringLiteral("ifLfmAnschlKanalStrEntwässerung"),
    {QStringLiteral("ifLfmAnschlWasserleitung"), QStringLiteral("ifLfmAnschlStraßenbeleuchtung"),
     QStringLiteral("ifLfmAnschlStromleitung"), QStringLiteral("ifLfmAnschlDatenleitung"),
     QStringLiteral("ifLfmAnschlGasleitung"), QStringLiteral("ifLfmAnschlNahwärme")},
};

// Number inputs bound to the record the way the editor window binds them: a value the user
// typed goes into the record and then to DerivedFields; every change of the record shows in
// the input of its column. The two line buttons call their routines.
class BoundForm : public QWidget
{
public:
    // m_derived is built on the same record, so the rules read and write what the inputs show.
    explicit BoundForm(DatasetRecord &record) : m_record(record), m_derived(record)
    {
        auto *layout = new QFormLayout(this);
        // Each entry gives the decimals the input shows and whether it only displays a derived
        // value. These are the subsidies and the net area, which users cannot type.
        const struct
        {
            const char *column;
            int decimals;
            bool derived;
        } fields[] = {
            {"bgFlBaulandBrutto", 0, false},          {"bgAntGrünflächen", 1, false},
            {"bgFlGrünflächen", 0, false},            {"bgAntVerkehrsflächen", 1, false},
            {"bgFlVerkehrsflächen", 0, false},        {"bgFlBaulandNetto", 0, true},
            {"auHebesatzAufschl", 2, false},          {"auAntGemFörderungAufschl", 0, false},
            {"auGemFörderungAufschl", 2, true},       {"auEinheitssatzWasser", 2, false},
            {"auAntGemFörderungWasser", 0, false},    {"auGemFörderungWasser", 2, true},
            {"auEinheitssatzKanalSchmutz", 2, false}, {"auAntGemFörderungKanalSchmutz", 0, false},
            {"auGemFörderungKanalSchmutz", 2, true},  {"auEinheitssatzKanalMisch", 2, false},
            {"auAntGemFörderungKanalMisch", 0, false}, {"auGemFörderungKanalMisch", 2, true},
            {"siKoEhVolksschule", 2, false},          {"ifFaktorLeitungslängen", 3, false},
            {"ifFlAnschlStraße", 0, false},
        };
        for (const auto &field : fields) {
            const QString column = QString::fromUtf8(field.column);
            auto *input = new NumberEdit(field.decimals, this);
            input->setAccessibleName(column);
            input->setDisplayOnly(field.derived);
            // Columns that DerivedFields needs as numbers refuse an empty text. An empty levy rate
            // is refused on leaving, as emptiedOperandKeepsTheSubsidy checks.
            input->setEmptyAllowed(!DerivedFields::needsNumber(column));
            // setValue runs before columnEdited so that the rules see the new value.
            connect(input, &NumberEdit::valueEdited, this, [this, column](const QVariant &value) {
                m_record.setValue(column, value);
                m_derived.columnEdited(column);
            });
            layout->addRow(column, input);
            m_inputs.insert(column, input);
        }
        auto *lengths = new QPushButton(QStringLiteral("Berechne Vorgabewerte"), this);
        auto *area = new QPushButton(QStringLiteral("Berechne Fläche"), this);
        lengths->setAccessibleName(lengths->text());
        area->setAccessibleName(area->text());
        layout->addRow(lengths);
        layout->addRow(area);
        // Both routines get the form as parent widget and the record to fill. The calculator
        // dialog is centred on this form.
        connect(lengths, &QPushButton::clicked, this, [this] { btLaengenClick(this, m_record); });
        connect(area, &QPushButton::clicked, this, [this] { btFlaecheClick(this, m_record); });

        // A changed field redraws only its own input. After a load every input is redrawn, because
        // load emits no fieldChanged.
        connect(&m_record, &DatasetRecord::fieldChanged, this, &BoundForm::showColumn);
        connect(&m_record, &DatasetRecord::loaded, this, [this] {
            for (auto it = m_inputs.constBegin(); it != m_inputs.constEnd(); ++it)
                showColumn(it.key());
        });
    }

    // Returns nullptr for a column that has no input on the form.
    NumberEdit *input(const QString &column) const { return m_inputs.value(column); }
    DerivedFields &derived() { return m_derived; }

private:
    void showColumn(const QString &column)
    {
        // Columns without an input, such as the line lengths, are skipped.
        if (NumberEdit *input = m_inputs.value(column))
            input->setValue(m_record.value(column));
    }

    DatasetRecord &m_record;
    DerivedFields m_derived;
    QHash<QString, NumberEdit *> m_inputs;
};

// Finds the first descendant in findChildren order whose accessible name matches, or nullptr.
// Buttons and dialog fields are found by their visible label this way.
QWidget *childNamed(QWidget *parent, const QString &name)
{
    for (QWidget *child : parent->findChildren<QWidget *>()) {
        if (child->accessibleName() == name)
            return child;
    }
    return nullptr;
}

} // namespace

class TestDerivedFields : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void areasFollowGrossAreaAndShares_data();
    void areasFollowGrossAreaAndShares();
    void sharesFollowTypedAreas_data();
    void sharesFollowTypedAreas();
    void subsidiesFollowRateAndShare_data();
    void subsidiesFollowRateAndShare();
    void emptiedOperandKeepsTheSubsidy();
    void operandThatIsNoNumberBringsBackTheSubsidy();
    void presetChoiceAndSchoolCostsRecomputeTheSubsidy();
    void browsedRecordStaysAsStoredAndCancelRestoresAll();
    void defaultLinesFollowGrossAreaAndFactor_data();
    void defaultLinesFollowGrossAreaAndFactor();
    void theQuestionOffersJaAndNein();
    void calculatorOpensOnTheConnectionRoad();
    void calculatorTakesWhatTheUserConfirms_data();
    void calculatorTakesWhatTheUserConfirms();
    void calculatorClosedWithoutOKWritesNothing();

private:
    // Stored values are written straight to the row before load, so the record starts in Browse
    // holding them.
    void open(const QHash<QString, QVariant> &stored = {});
    NumberEdit *input(const QString &column) const { return m_form->input(column); }
    QVariant value(const QString &column) const { return m_record->value(column); }
    void click(const QString &button);
    // Presses "Berechne Fläche" and lets `act` work the calculator; closes it if `act` did not.
    void useCalculator(const std::function<void(QDialog *)> &act);

    std::unique_ptr<WindowTestStore> m_db;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<DatasetRecord> m_record;
    // Holds a reference to *m_record, so it is declared after the record and reset before it.
    std::unique_ptr<BoundForm> m_form;
    qint64 m_id = 0;
};

void TestDerivedFields::initTestCase()
{
    // Sets the comma as decimal separator and the dot as group separator, as the data rows assume
    // in "33,4" and "10.000".
    NumberFormats::apply(QLocale(QLocale::German, QLocale::Germany));
}

void TestDerivedFields::init()
{
    m_db = std::make_unique<WindowTestStore>();
    m_id = m_db->addDataset(WindowTestStore::Graz, QStringLiteral("Graz"), QStringLiteral("Südhang"));
    // Made before the record and form so that every message they raise is captured. useCalculator
    // still returns after the dialog because a handler closes the modal.
    m_messages = std::make_unique<MessageRecorder>();
    m_record = std::make_unique<DatasetRecord>(m_db->user());
    m_form = std::make_unique<BoundForm>(*m_record);
}

void TestDerivedFields::cleanup()
{
    // Reverse order of init: the form refers to the record, and the record to the store.
    m_form.reset();
    m_record.reset();
    m_messages.reset();
    m_db.reset();
}

void TestDerivedFields::open(const QHash<QString, QVariant> &stored)
{
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        m_db->setColumn(m_id, it.key(), it.value());
    // The form must be shown and active before typing, or the keys reach no input.
    QVERIFY(m_record->load(m_id));
    m_form->show();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestDerivedFields::click(const QString &button)
{
    auto *pushButton = qobject_cast<QPushButton *>(childNamed(m_form.get(), button));
    // On failure this ends only click; the caller then asserts on values that were not computed.
    QVERIFY(pushButton);
    QTest::mouseClick(pushButton, Qt::LeftButton);
}

void TestDerivedFields::useCalculator(const std::function<void(QDialog *)> &act)
{
    // Set before the click because the dialog opens inside the click handler.
    onNextModal([act](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        // Other modal windows, such as the question box, are left to MessageRecorder.
        if (dialog == nullptr)
            return;
        // A transient window counts as active with its parent; the keyboard goes to it only
        // once the application made it the active window.
        dialog->activateWindow();
        // If the dialog never becomes active, act is skipped and the dialog is rejected below.
        if (QTest::qWaitFor([dialog] { return dialog->isActiveWindow(); }))
            act(dialog);
        // act may have closed the dialog with OK or Enter already. Otherwise rejecting it ends the
        // modal loop without writing anything.
        if (dialog->isVisible())
            dialog->reject();
    });
    click(QStringLiteral("Berechne Fläche"));
}

// Green and traffic areas are gross × share with the fraction dropped, and net is gross less both.
// For example, 9999 × 10 % = 999,9 → 999 and 9999 − 999 = 9000. For "10.000": 1250 + 1530 leaves
// 7220.
void TestDerivedFields::areasFollowGrossAreaAndShares_data()
{
    QTest::addColumn<QString>("gross");
    QTest::addColumn<QString>("greenShare");
    QTest::addColumn<QString>("trafficShare");
    QTest::addColumn<qlonglong>("green");
    QTest::addColumn<qlonglong>("traffic");
    QTest::addColumn<qlonglong>("net");

    QTest::newRow("9999 m² zu 10 %: 999,9 abgeschnitten") << "9999" << "10" << "0" << 999LL << 0LL << 9000LL;
    QTest::newRow("3000 m² zu 33,4 %: genau 1002") << "3000" << "33,4" << "0" << 1002LL << 0LL << 1998LL;
    QTest::newRow("1500 m² zu 8,2 %: genau 123") << "1500" << "8,2" << "0" << 123LL << 0LL << 1377LL;
    QTest::newRow("10 000 m², 12,5 % und 15,3 %") << "10.000" << "12,5" << "15,3" << 1250LL << 1530LL << 7220LL;
    QTest::newRow("Gesamtfläche 0") << "0" << "12,5" << "15,3" << 0LL << 0LL << 0LL;
    QTest::newRow("leere Anteile zählen 0") << "5000" << "" << "" << 0LL << 0LL << 5000LL;
    QTest::newRow("leere Gesamtfläche zählt 0") << "" << "10" << "10" << 0LL << 0LL << 0LL;
}

void TestDerivedFields::areasFollowGrossAreaAndShares()
{
    QFETCH(QString, gross);
    QFETCH(QString, greenShare);
    QFETCH(QString, trafficShare);
    QFETCH(qlonglong, green);
    QFETCH(qlonglong, traffic);
    QFETCH(qlonglong, net);
    // Stale stored areas prove that the expected values are computed, not left over from storage.
    open({{GreenArea, 77}, {TrafficArea, 88}, {NetArea, 99}});

    typeInto(input(GrossArea), gross);
    leave(input(GrossArea));
    typeInto(input(GreenShare), greenShare);
    leave(input(GreenShare));
    typeInto(input(TrafficShare), trafficShare);
    // Still typing: the areas already follow.
    QCOMPARE(value(GreenArea).toLongLong(), green);
    QCOMPARE(value(TrafficArea).toLongLong(), traffic);
    QCOMPARE(value(NetArea).toLongLong(), net);
    leave(input(TrafficShare));

    // The area inputs show no decimals, so the text is the bare integer.
    QCOMPARE(input(GreenArea)->text(), QString::number(green));
    QCOMPARE(input(NetArea)->text(), QString::number(net));
    // The areas written start no rule of their own: the shares stay as typed.
    const std::optional<double> typedShare = NumberFormats::parseNumber(greenShare);
    QCOMPARE(value(GreenShare).toDouble(), typedShare.value_or(0.0));
    QVERIFY(m_messages->errors().isEmpty());
}

// Typing an area sets its share to area / gross × 100 and drops the area's fraction. It also
// recomputes net as gross less both areas, and net may go negative.
void TestDerivedFields::sharesFollowTypedAreas_data()
{
    QTest::addColumn<qlonglong>("gross");
    QTest::addColumn<QString>("areaColumn");
    QTest::addColumn<QString>("shareColumn");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qlonglong>("area");
    QTest::addColumn<double>("share");
    QTest::addColumn<QString>("shareShown");
    QTest::addColumn<qlonglong>("net");

    // Stored beside the gross area of each row: green 12,5 % and 1250 m², traffic 15,3 % and
    // 1530 m², net 7220 m². The net area follows the gross area less both areas.
    QTest::newRow("1001 m² Grün bei 10 000 m²")
        << 10000LL << GreenArea << GreenShare << "1001" << 1001LL << 10.01 << "10,0" << 7469LL;
    // Row 2: 1003 / 3000 = 33,43… %. The stored green area 1250 stays, so net is 3000 − 1250 −
    // 1003 = 747.
    QTest::newRow("1003 m² Verkehr bei 3000 m² bleibt 1003")
        << 3000LL << TrafficArea << TrafficShare << "1003" << 1003LL << 1003.0 / 30.0 << "33,4" << 747LL;
    // 12,7 is cut to 12, which is 1,2 % of 1000. Net is 1000 − 12 − 1530 = −542, and no lower
    // bound is applied.
    QTest::newRow("12,7 m² werden 12 m²")
        << 1000LL << GreenArea << GreenShare << "12,7" << 12LL << 1.2 << "1,2" << -542LL;
    // Without a gross area the area is stored as typed and nothing else moves.
    QTest::newRow("Gesamtfläche 0") << 0LL << GreenArea << GreenShare << "500" << 500LL << 12.5 << "12,5" << 7220LL;
}

void TestDerivedFields::sharesFollowTypedAreas()
{
    QFETCH(qlonglong, gross);
    QFETCH(QString, areaColumn);
    QFETCH(QString, shareColumn);
    QFETCH(QString, typed);
    QFETCH(qlonglong, area);
    QFETCH(double, share);
    QFETCH(QString, shareShown);
    QFETCH(qlonglong, net);
    open({{GrossArea, gross},
          {GreenShare, 12.5},
          {TrafficShare, 15.3},
          {GreenArea, 1250},
          {TrafficArea, 1530},
          {NetArea, 7220}});

    typeInto(input(areaColumn), typed);
    // What the user types is never rewritten under the fingers.
    QCOMPARE(input(areaColumn)->text(), typed);
    leave(input(areaColumn));

    QCOMPARE(value(areaColumn).toLongLong(), area);
    QCOMPARE(input(areaColumn)->text(), QString::number(area));
    // The share is the result of a division, so it is compared within a tolerance rather than
    // exactly.
    QVERIFY2(qAbs(value(shareColumn).toDouble() - share) < 1e-12, qPrintable(value(shareColumn).toString()));
    QCOMPARE(input(shareColumn)->text(), shareShown);
    QCOMPARE(value(NetArea).toLongLong(), net);
    QVERIFY(m_messages->errors().isEmpty());
}

// Each subsidy is rate × share / 100 with the fraction gone. For example, 1234,56 × 33 % =
// 407,4048 → 407 and 1.234,56 × 50 % = 617,28 → 617.
void TestDerivedFields::subsidiesFollowRateAndShare_data()
{
    QTest::addColumn<QString>("rateColumn");
    QTest::addColumn<QString>("shareColumn");
    QTest::addColumn<QString>("subsidyColumn");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("share");
    QTest::addColumn<double>("subsidy");

    QTest::newRow("Aufschließungsabgabe 1234,56 € zu 33 %")
        << LevyRate << LevyShare << LevySubsidy << "1234,56" << "33" << 407.0;
    QTest::newRow("Aufschließungsabgabe 29 € zu 100 %")
        << LevyRate << LevyShare << LevySubsidy << "29" << "100" << 29.0;
    QTest::newRow("Wasser 90 € zu 70 %")
        << "auEinheitssatzWasser" << "auAntGemFörderungWasser" << "auGemFörderungWasser" << "90" << "70" << 63.0;
    QTest::newRow("Kanal Mischwasser 1.234,56 € zu 50 %")
        << "auEinheitssatzKanalMisch" << "auAntGemFörderungKanalMisch" << "auGemFörderungKanalMisch" << "1.234,56"
        << "50" << 617.0;
    QTest::newRow("Kanal Schmutzwasser 70 € zu 90 %")
        << "auEinheitssatzKanalSchmutz" << "auAntGemFörderungKanalSchmutz" << "auGemFörderungKanalSchmutz" << "70"
        << "90" << 63.0;
}

void TestDerivedFields::subsidiesFollowRateAndShare()
{
    QFETCH(QString, rateColumn);
    QFETCH(QString, shareColumn);
    QFETCH(QString, subsidyColumn);
    QFETCH(QString, rate);
    QFETCH(QString, share);
    QFETCH(double, subsidy);
    open();

    typeInto(input(rateColumn), rate);
    leave(input(rateColumn));
    typeInto(input(shareColumn), share);
    leave(input(shareColumn));

    QCOMPARE(value(subsidyColumn).toDouble(), subsidy);
    // Subsidy inputs show two decimals, so 407 shows as 407,00.
    QCOMPARE(input(subsidyColumn)->text(), NumberFormats::formatNumber(subsidy, 2));
    QVERIFY(m_messages->errors().isEmpty());
}

// An emptied rate is not passed to the record while typing. On leaving it is refused with an
// error, the old text returns and focus goes back to the input.
void TestDerivedFields::emptiedOperandKeepsTheSubsidy()
{
    open({{LevyRate, 1234.56}, {LevyShare, 33}, {LevySubsidy, 407}});

    typeInto(input(LevyRate), QString());
    QVERIFY(m_messages->errors().isEmpty());
    QCOMPARE(value(LevyRate).toDouble(), 1234.56);
    QCOMPARE(value(LevySubsidy).toDouble(), 407.0);

    leave(input(LevyRate));
    QCOMPARE(m_messages->errors(), QStringList{QStringLiteral("'' ist kein gültiger Gleitkommawert")});
    QCOMPARE(input(LevyRate)->text(), QStringLiteral("1234,56"));
    QCOMPARE(value(LevySubsidy).toDouble(), 407.0);
    // Focus comes back after the error, not at once, so the check retries.
    QTRY_VERIFY(input(LevyRate)->hasFocus());
}

// "12" counts while still typing: 1234,56 × 12 % = 148,1472 → 148. When "12x" is refused on
// leaving, the share goes back to 33 and the subsidy is recomputed as 407.
void TestDerivedFields::operandThatIsNoNumberBringsBackTheSubsidy()
{
    open({{LevyRate, 1234.56}, {LevyShare, 33}, {LevySubsidy, 407}});

    typeInto(input(LevyShare), QStringLiteral("12"));
    QCOMPARE(value(LevySubsidy).toDouble(), 148.0);
    QTest::keyClicks(input(LevyShare), QStringLiteral("x"));
    leave(input(LevyShare));

    QCOMPARE(m_messages->errors(), QStringList{QStringLiteral("'12x' ist kein gültiger Gleitkommawert")});
    QCOMPARE(value(LevyShare).toDouble(), 33.0);
    QCOMPARE(value(LevySubsidy).toDouble(), 407.0);
    QCOMPARE(input(LevySubsidy)->text(), QStringLiteral("407,00"));
}

// An edit of the school costs also recomputes the levy subsidy: 100 × 50 % = 50 replaces the
// stored 0. A preset reaches the rule the same way: 90 × 70 % = 63.
void TestDerivedFields::presetChoiceAndSchoolCostsRecomputeTheSubsidy()
{
    // A stored subsidy that no longer matches its operands.
    open({{LevyRate, 100}, {LevyShare, 50}, {LevySubsidy, 0}, {QStringLiteral("auEinheitssatzWasser"), 90}});

    typeInto(input(QStringLiteral("siKoEhVolksschule")), QStringLiteral("1"));
    QCOMPARE(value(LevySubsidy).toDouble(), 50.0);

    // A preset chosen in a combo reaches the record and DerivedFields the same way as typing.
    m_record->setValue(QStringLiteral("auAntGemFörderungWasser"), 70.0);
    // Called by hand because setValue alone does not run the rules.
    m_form->derived().columnEdited(QStringLiteral("auAntGemFörderungWasser"));
    QCOMPARE(value(QStringLiteral("auGemFörderungWasser")).toDouble(), 63.0);
    QCOMPARE(input(QStringLiteral("auGemFörderungWasser"))->text(), QStringLiteral("63,00"));
}

// columnEdited on an unchanged Browse record derives nothing. Green stays 1 rather than 1250, and
// the subsidy stays 0 rather than 50. Once the user types, 20000 × 12,5 % = 2500. cancel then
// reverts the derived column too, and the inputs redraw.
void TestDerivedFields::browsedRecordStaysAsStoredAndCancelRestoresAll()
{
    open({{GrossArea, 10000}, {GreenShare, 12.5}, {GreenArea, 1}, {LevyRate, 100}, {LevyShare, 50}});

    // Nothing changed by the user: nothing derived, no edit begun.
    for (const QString &column : {GrossArea, GreenShare, LevyRate})
        m_form->derived().columnEdited(column);
    QCOMPARE(m_record->state(), DatasetRecord::State::Browse);
    QCOMPARE(value(GreenArea).toLongLong(), 1);
    QCOMPARE(value(LevySubsidy).toDouble(), 0.0);

    typeInto(input(GrossArea), QStringLiteral("20000"));
    QCOMPARE(value(GreenArea).toLongLong(), 2500);
    m_record->cancel();
    QCOMPARE(value(GreenArea).toLongLong(), 1);
    QCOMPARE(input(GrossArea)->text(), QStringLiteral("10000"));
    QCOMPARE(input(GreenArea)->text(), QStringLiteral("1"));
    QCOMPARE(m_record->state(), DatasetRecord::State::Browse);
}

// Default length is gross × factor with the fraction dropped. For example, 20000 × 0,025 = 500 and
// 9999 × 0,0125 = 124,9875 → 124. An empty factor gives 0.
void TestDerivedFields::defaultLinesFollowGrossAreaAndFactor_data()
{
    QTest::addColumn<qlonglong>("gross");
    QTest::addColumn<QVariant>("factor");
    QTest::addColumn<bool>("separateSewer");
    QTest::addColumn<qlonglong>("length");

    QTest::newRow("20 000 m² × 0,025, Trennsystem") << 20000LL << QVariant(0.025) << true << 500LL;
    QTest::newRow("20 000 m² × 0,025, Mischsystem") << 20000LL << QVariant(0.025) << false << 500LL;
    // A null double: the factor column stored as empty.
    QTest::newRow("leerer Faktor") << 20000LL << QVariant(QMetaType(QMetaType::Double)) << true << 0LL;
    QTest::newRow("1500 m² × 0,018: genau 27") << 1500LL << QVariant(0.018) << false << 27LL;
    QTest::newRow("9999 m² × 0,0125: 124,9875 abgeschnitten") << 9999LL << QVariant(0.0125) << true << 124LL;
}

void TestDerivedFields::defaultLinesFollowGrossAreaAndFactor()
{
    QFETCH(qlonglong, gross);
    QFETCH(QVariant, factor);
    QFETCH(bool, separateSewer);
    QFETCH(qlonglong, length);
    // Every line column starts at 99, so columns that were written can be told apart from columns
    // left alone.
    QHash<QString, QVariant> stored = {{GrossArea, gross}, {LengthFactor, factor}};
    for (const LineColumns *lines : {&InnerLines, &ConnectionLines}) {
        for (const QString &column : lines->others + QStringList{lines->separate, lines->combined, lines->drainage})
            stored.insert(column, 99);
    }
    open(stored);
    // The recorder answers the sewer question with this value instead of showing a box.
    m_messages->setAnswer(separateSewer);

    click(QStringLiteral("Berechne Vorgabewerte"));

    QCOMPARE(m_messages->questions(), QStringList{Question});
    // The button writes into the record without posting, so the record is in Edit.
    QCOMPARE(m_record->state(), DatasetRecord::State::Edit);
    for (const QString &column : InnerLines.others)
        QCOMPARE(value(column).toLongLong(), length);
    // The street drainage goes with the combined sewer.
    QCOMPARE(value(InnerLines.separate).toLongLong(), separateSewer ? length : 0);
    QCOMPARE(value(InnerLines.combined).toLongLong(), separateSewer ? 0 : length);
    QCOMPARE(value(InnerLines.drainage).toLongLong(), separateSewer ? 0 : length);
    for (const QString &column : ConnectionLines.others)
        QCOMPARE(value(column).toLongLong(), 99);
    QVERIFY(m_messages->errors().isEmpty());
}

// Without the recorder the real message box opens, so the handler can read its buttons and press
// "Nein", which makes askYesNo return false.
void TestDerivedFields::theQuestionOffersJaAndNein()
{
    m_messages.reset();
    QStringList buttons;
    QString defaultButton;
    onNextModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (box == nullptr)
            return;
        for (QAbstractButton *button : box->buttons())
            buttons << button->text();
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == QStringLiteral("Nein"))
                button->click();
        }
    });
    QVERIFY(!UserMessages::askYesNo(nullptr, Question));
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nein")}));
    QCOMPARE(defaultButton, QStringLiteral("Ja"));
}

// The calculator opens with running metres 1000 / 8,5 = 117,6… → 117 and a read-only area. Leaving
// metres gives 117 × 8,5 = 994,5. OK stores 994 as the road area and 117 in each connection line,
// and the sewer answer sends 117 to the separate sewer.
void TestDerivedFields::calculatorOpensOnTheConnectionRoad()
{
    QHash<QString, QVariant> stored = {{RoadArea, 1000}};
    const QStringList sewers = {ConnectionLines.separate, ConnectionLines.combined, ConnectionLines.drainage};
    for (const QString &column : ConnectionLines.others + sewers)
        stored.insert(column, 99);
    open(stored);

    QString caption;
    QStringList opened;
    QString areaAfterLeaving;
    bool fixedSize = false;
    bool titleButtons = true;
    QPoint offCentre;
    QStringList unnamed;
    QWidget *form = m_form.get();
    useCalculator([&](QDialog *dialog) {
        caption = dialog->windowTitle();
        // Equal minimum and maximum size means the dialog cannot be resized.
        fixedSize = dialog->minimumSize() == dialog->maximumSize();
        titleButtons = (dialog->windowFlags()
                        & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint))
                       != Qt::WindowFlags();
        // The dialog must be centred on the form within 2 pixels.
        offCentre = dialog->frameGeometry().center() - form->frameGeometry().center();
        // Every line edit and button needs an accessible name. The object names of any that lack
        // one are listed in the failure message.
        for (QWidget *control : dialog->findChildren<QWidget *>()) {
            if ((qobject_cast<QLineEdit *>(control) || qobject_cast<QAbstractButton *>(control))
                && control->accessibleName().isEmpty())
                unnamed << control->objectName();
        }
        auto *metres = qobject_cast<QLineEdit *>(childNamed(dialog, QStringLiteral("Laufmeter")));
        auto *width = qobject_cast<QLineEdit *>(childNamed(dialog, QStringLiteral("Breite")));
        auto *area = qobject_cast<QLineEdit *>(childNamed(dialog, QStringLiteral("Fläche")));
        if (!metres || !width || !area)
            return;
        opened << metres->text() << width->text() << area->text()
               << (area->isReadOnly() ? QStringLiteral("nur lesen") : QStringLiteral("änderbar"));
        // Leaving the running metres unchanged turns them back into an area.
        metres->setFocus();
        QTest::keyClick(metres, Qt::Key_Tab);
        areaAfterLeaving = area->text();
        QTest::mouseClick(childNamed(dialog, QStringLiteral("OK")), Qt::LeftButton);
    });

    QCOMPARE(caption, QStringLiteral("Berechne Fläche:"));
    QVERIFY(fixedSize);
    QVERIFY(!titleButtons);
    QVERIFY2(offCentre.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1, %2").arg(offCentre.x()).arg(offCentre.y())));
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    // 1000 m² / 8,5 m = 117,6… m
    QCOMPARE(opened, (QStringList{QStringLiteral("117"), QStringLiteral("8,5"), QStringLiteral("1000"),
                                  QStringLiteral("nur lesen")}));
    QCOMPARE(areaAfterLeaving, QStringLiteral("994,5"));

    QCOMPARE(m_messages->questions(), QStringList{Question});
    QCOMPARE(value(RoadArea).toLongLong(), 994);
    for (const QString &column : ConnectionLines.others)
        QCOMPARE(value(column).toLongLong(), 117);
    QCOMPARE(value(ConnectionLines.separate).toLongLong(), 117);
    QCOMPARE(value(ConnectionLines.combined).toLongLong(), 0);
    QCOMPARE(value(ConnectionLines.drainage).toLongLong(), 0);
    for (const QString &column : InnerLines.others)
        QCOMPARE(value(column).toLongLong(), 0);
}

// Passed through the data table as an int.
enum class ConfirmBy { TabThenOK, EnterInTheInput };

void TestDerivedFields::calculatorTakesWhatTheUserConfirms_data()
{
    QTest::addColumn<QString>("metres");
    QTest::addColumn<QString>("width");
    QTest::addColumn<int>("confirmBy");
    QTest::addColumn<QString>("areaShown");
    QTest::addColumn<qlonglong>("area");
    QTest::addColumn<qlonglong>("lines");
    QTest::addColumn<QString>("error");

    const int tab = int(ConfirmBy::TabThenOK);
    const int enter = int(ConfirmBy::EnterInTheInput);
    QTest::newRow("15 m × 8,2 m: genau 123 m²") << "15" << "8,2" << tab << "123" << 123LL << 15LL << "";
    QTest::newRow("Laufmeter mit Nachkommastellen") << "117,9" << "8,5" << tab << "1002,15" << 1002LL << 117LL << "";
    // An empty width is never typed, so the opening 8,5 is used: 200 × 8,5 = 1700.
    QTest::newRow("Enter, ohne das Feld zu verlassen") << "200" << "" << enter << "1700" << 1700LL << 200LL << "";
    QTest::newRow("Breite 0") << "100" << "0" << tab << "0" << 0LL << 100LL << "";
    QTest::newRow("Breite keine Zahl") << "100" << "8,5m" << tab << "850" << 850LL << 100LL
                                       << "'8,5m' ist kein gültiger Gleitkommawert";
    // The refused text gives back the 117 m the calculator opened with.
    QTest::newRow("Laufmeter leer") << "" << "" << tab << "994,5" << 994LL << 117LL
                                    << "'' ist kein gültiger Gleitkommawert";
}

void TestDerivedFields::calculatorTakesWhatTheUserConfirms()
{
    QFETCH(QString, metres);
    QFETCH(QString, width);
    QFETCH(int, confirmBy);
    QFETCH(QString, areaShown);
    QFETCH(qlonglong, area);
    QFETCH(qlonglong, lines);
    QFETCH(QString, error);
    open({{RoadArea, 1000}});
    // A "no" answer sends the lines to the combined sewer and drainage and leaves the separate
    // sewer 0.
    m_messages->setAnswer(false);

    QString shown;
    useCalculator([&](QDialog *dialog) {
        auto *metresInput = qobject_cast<QLineEdit *>(childNamed(dialog, QStringLiteral("Laufmeter")));
        auto *widthInput = qobject_cast<QLineEdit *>(childNamed(dialog, QStringLiteral("Breite")));
        auto *areaInput = qobject_cast<QLineEdit *>(childNamed(dialog, QStringLiteral("Fläche")));
        if (!metresInput || !widthInput || !areaInput)
            return;
        typeInto(metresInput, metres);
        // Return both updates the area and confirms the dialog, so OK is not clicked. The road
        // area still becomes 1700.
        if (ConfirmBy(confirmBy) == ConfirmBy::EnterInTheInput) {
            QTest::keyClick(metresInput, Qt::Key_Return);
            shown = areaInput->text();
            return;
        }
        leave(metresInput);
        if (!width.isEmpty()) {
            typeInto(widthInput, width);
            leave(widthInput);
        }
        shown = areaInput->text();
        QTest::mouseClick(childNamed(dialog, QStringLiteral("OK")), Qt::LeftButton);
    });

    QCOMPARE(m_messages->errors(), error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(shown, areaShown);
    QCOMPARE(value(RoadArea).toLongLong(), area);
    for (const QString &column : ConnectionLines.others)
        QCOMPARE(value(column).toLongLong(), lines);
    QCOMPARE(value(ConnectionLines.separate).toLongLong(), 0);
    QCOMPARE(value(ConnectionLines.combined).toLongLong(), lines);
    QCOMPARE(value(ConnectionLines.drainage).toLongLong(), lines);
}

// Escape closes the dialog without OK. The question is not asked, the record stays in Browse and
// the road area stays 1000.
void TestDerivedFields::calculatorClosedWithoutOKWritesNothing()
{
    open({{RoadArea, 1000}});
    useCalculator([](QDialog *dialog) {
        auto *metres = qobject_cast<QLineEdit *>(childNamed(dialog, QStringLiteral("Laufmeter")));
        if (metres == nullptr)
            return;
        typeInto(metres, QStringLiteral("300"));
        QTest::keyClick(metres, Qt::Key_Tab);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QVERIFY(m_messages->questions().isEmpty());
    QCOMPARE(m_record->state(), DatasetRecord::State::Browse);
    QCOMPARE(value(RoadArea).toLongLong(), 1000);
}

} // namespace zuva

// The form and dialogs are widgets, so a full application is needed.
QTEST_MAIN(zuva::TestDerivedFields)
#include "test_derived_fields.moc"
