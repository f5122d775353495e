// The editor's inputs against the form they must make: every column of a dataset bound, with its
// decimals, its read-only state and its preset combo, and the preset combos at work.

#include "DatasetRecord.h"
#include "EditorWindow.h"
#include "FieldForm.h"
#include "FieldTable.h"
#include "MessageRecorder.h"
#include "NumberEdit.h"
#include "NumberFormats.h"
#include "PresetCombo.h"
#include "PresetQuery.h"
#include "SqlDatabase.h"
#include "UserTables.h"
#include "WindowTestStore.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace zuva {

namespace {

// Whether a window lies wholly on its screen.
bool screenGeometryContains(const QWidget *window)
{
    // frameGeometry includes the window frame, and availableGeometry leaves out areas the system
    // reserves, such as task bars. Without a screen the answer is false.
    return window->screen() != nullptr && window->screen()->availableGeometry().contains(window->frameGeometry());
}

// One row of the expected form. Form has 117 rows, and formBindsEveryColumnAsPlannersKnowIt walks
// them in order.
struct Expected
{
    const char *page; // tab caption; empty for the header above the tabs
    // Column name that the input must carry both as accessibleDescription and as tooltip.
    const char *column;
    // Otherwise the input must be a NumberEdit with exactly this many decimals.
    int decimals;     // -1: a text input
    // A PresetCombo with the same accessibleDescription on the input's own parent widget.
    bool preset;
    // A read-only input must also take no focus.
    bool readOnly;
};

constexpr bool P = true;  // has a preset combo
constexpr bool R = true;  // read-only
// Used for both flags, so the rows of Form line up as a grid of P, R and _.
constexpr bool _ = false;

// The form as a planner knows it, tab by tab in screen order (left block before right block).
const Expected Form[] = {
    {"", "ID", -1, _, R},
    {"", "PG", 0, _, _},
    {"", "PG_Name", -1, _, R},
    {"", "Beschreibung", -1, _, _},
    {"", "Projekt", -1, _, _},
    {"", "Bezugsjahr", -1, _, R},

    {"Baugebiet/Bebauung", "bgFlBaulandBrutto", 0, P, _},
    {"Baugebiet/Bebauung", "bgAntGrünflächen", 1, P, _},
    {"Baugebiet/Bebauung", "bgFlGrünflächen", 0, _, _},
    {"Baugebiet/Bebauung", "bgAntVerkehrsflächen", 1, P, _},
    {"Baugebiet/Bebauung", "bgFlVerkehrsflächen", 0, _, _},
    {"Baugebiet/Bebauung", "bgFlBaulandNetto", 0, _, R},
    {"Baugebiet/Bebauung", "bgNutzFl_EFHg", 1, P, _},
    {"Baugebiet/Bebauung", "bgNutzFl_EFHk", 1, P, _},
    {"Baugebiet/Bebauung", "bgNutzFl_RHg", 1, P, _},
    {"Baugebiet/Bebauung", "bgNutzFl_RHk", 1, P, _},
    {"Baugebiet/Bebauung", "bgNutzFl_GWB", 1, P, _},
    {"Baugebiet/Bebauung", "bgBebDichte_GWB", 1, P, _},
    {"Baugebiet/Bebauung", "bgGstFl_EFHg", 0, P, _},
    {"Baugebiet/Bebauung", "bgGstFl_EFHk", 0, P, _},
    {"Baugebiet/Bebauung", "bgGstFl_RHg", 0, P, _},
    {"Baugebiet/Bebauung", "bgGstFl_RHk", 0, P, _},
    {"Baugebiet/Bebauung", "bgGstFl_GWB", 0, P, _},
    {"Baugebiet/Bebauung", "bgWandstärke", 2, P, _},

    {"techn. Infrastruktur", "bgFlBaulandBrutto", 0, _, R},
    {"techn. Infrastruktur", "bgFlVerkehrsflächen", 0, _, R},
    {"techn. Infrastruktur", "ifFaktorLeitungslängen", 3, P, _},
    {"techn. Infrastruktur", "ifLfmKanalStrEntwässerung", 0, P, _},
    {"techn. Infrastruktur", "ifLfmWasserleitung", 0, P, _},
    {"techn. Infrastruktur", "ifLfmKanalTrennsystem", 0, P, _},
    {"techn. Infrastruktur", "ifLfmKanalMischsystem", 0, P, _},
    {"techn. Infrastruktur", "ifLfmStraßenbeleuchtung", 0, P, _},
    {"techn. Infrastruktur", "ifLfmStromleitung", 0, P, _},
    {"techn. Infrastruktur", "ifLfmDatenleitung", 0, P, _},
    {"techn. Infrastruktur", "ifLfmGasleitung", 0, P, _},
    {"techn. Infrastruktur", "ifLfmNahwärme", 0, P, _},
    {"techn. Infrastruktur", "ifOberflächeInJahr", 0, P, _},
    {"techn. Infrastruktur", "ifFlAnschlStraße", 0, P, _},
    {"techn. Infrastruktur", "ifLfmAnschlKanalStrEntwässerung", 0, P, _},
    {"techn. Infrastruktur", "ifLfmAnschlWasserleitung", 0, P, _},
    {"techn. Infrastruktur", "ifLfmAnschlKanalTrennsystem", 0, P, _},
    {"techn. Infrastruktur", "ifLfmAnschlKanalMischsystem", 0, P, _},
    {"techn. Infrastruktur", "ifLfmAnschlStraßenbeleuchtung", 0, P, _},
    {"techn. Infrastruktur", "ifLfmAnschlStromleitung", 0, P, _},
    {"techn. Infrastruktur", "ifLfmAnschlDatenleitung", 0, P, _},
    {"techn. Infrastruktur", "ifLfmAnschlGasleitung", 0, P, _},
    {"techn. Infrastruktur", "ifLfmAnschlNahwärme", 0, P, _},
    {"techn. Infrastruktur", "ifAnschlOberflächeInJahr", 0, P, _},
    {"techn. Infrastruktur", "ifKoErStraßeUnterbau", 1, P, _},
    {"techn. Infrastruktur", "ifKoErStraßeOberbau", 1, P, _},
    {"techn. Infrastruktur", "ifKoEhStraße", 1, P, _},
    {"techn. Infrastruktur", "ifKoErKanalStrEntwässerung", 1, P, _},
    {"techn. Infrastruktur", "ifKoEhKanalStrEntwässerung", 1, P, _},
    {"techn. Infrastruktur", "ifKoErWasserleitung", 1, P, _},
    {"techn. Infrastruktur", "ifKoEhWasserleitung", 1, P, _},
    {"techn. Infrastruktur", "ifKoErKanalTrennsystem", 1, P, _},
    {"techn. Infrastruktur", "ifKoEhKanalTrennsystem", 1, P, _},
    {"techn. Infrastruktur", "ifKoErKanalMischsystem", 1, P, _},
    {"techn. Infrastruktur", "ifKoEhKanalMischsystem", 1, P, _},
    {"techn. Infrastruktur", "ifKoErStraßenbeleuchtung", 1, P, _},
    {"techn. Infrastruktur", "ifKoEhStraßenbeleuchtung", 1, P, _},
    {"techn. Infrastruktur", "ifKoErGrünflächen", 1, P, _},
    {"techn. Infrastruktur", "ifKoEhGrünflächen", 1, P, _},
    {"techn. Infrastruktur", "ifKoErStromleitung", 1, P, _},
    {"techn. Infrastruktur", "ifKoEhStromleitung", 1, P, _},
    {"techn. Infrastruktur", "ifKoErDatenleitung", 1, P, _},
    {"techn. Infrastruktur", "ifKoEhDatenleitung", 1, P, _},
    {"techn. Infrastruktur", "ifKoErGasleitung", 1, P, _},
    {"techn. Infrastruktur", "ifKoEhGasleitung", 1, P, _},
    {"techn. Infrastruktur", "ifKoErNahwärme", 1, P, _},
    {"techn. Infrastruktur", "ifKoEhNahwärme", 1, P, _},

    {"Besiedelung", "auHebesatzAufschl", 2, P, _},
    {"Besiedelung", "auAntGemFörderungAufschl", 0, P, _},
    {"Besiedelung", "auGemFörderungAufschl", 2, _, R},
    {"Besiedelung", "auEinheitssatzWasser", 2, P, _},
    {"Besiedelung", "auAntGemFörderungWasser", 0, P, _},
    {"Besiedelung", "auGemFörderungWasser", 2, _, R},
    {"Besiedelung", "auEinheitssatzKanalSchmutz", 2, P, _},
    {"Besiedelung", "auAntGemFörderungKanalSchmutz", 0, P, _},
    {"Besiedelung", "auGemFörderungKanalSchmutz", 2, _, R},
    {"Besiedelung", "auEinheitssatzKanalMisch", 2, P, _},
    {"Besiedelung", "auAntGemFörderungKanalMisch", 0, P, _},
    {"Besiedelung", "auGemFörderungKanalMisch", 2, _, R},
    {"Besiedelung", "auAnteilZuzug", 0, P, _},

    {"Grundsteuer", "gsGebWertEFHg", 2, P, _},
    {"Grundsteuer", "gsGebWertEFHk", 2, P, _},
    {"Grundsteuer", "gsGebWertRHg", 2, P, _},
    {"Grundsteuer", "gsGebWertRHk", 2, P, _},
    {"Grundsteuer", "gsGebWertGWB", 2, P, _},
    {"Grundsteuer", "gsBodenwert", 2, P, _},
    {"Grundsteuer", "gsSteuermesszahlEFHg", 2, P, _},
    {"Grundsteuer", "gsSteuermesszahlEFHk", 2, P, _},
    {"Grundsteuer", "gsSteuermesszahlRHg", 2, P, _},
    {"Grundsteuer", "gsSteuermesszahlRHk", 2, P, _},
    {"Grundsteuer", "gsSteuermesszahlGWB", 2, P, _},
    {"Grundsteuer", "gsHebesatz", 2, P, _},

    {"soz. Infrastruktur", "siKoEhKindergarten", 2, P, _},
    {"soz. Infrastruktur", "siKoEhVolksschule", 2, P, _},
    {"soz. Infrastruktur", "siKoEhSonstige", 0, P, _},

    {"Finanzierung", "fiEigAntErÖffGut", 0, P, _},
    {"Finanzierung", "fiEigAntEhÖffGut", 0, P, _},
    {"Finanzierung", "fiZinsenSoll", 2, P, _},
    {"Finanzierung", "fiZinsenHaben", 2, P, _},
    {"Finanzierung", "fiEigAntErKanal", 0, P, _},
    {"Finanzierung", "fiEigAntEhKanal", 0, P, _},
    {"Finanzierung", "fiEigAntErWasserleitung", 0, P, _},
    {"Finanzierung", "fiEigAntEhWasserleitung", 0, P, _},
    {"Finanzierung", "fiEigAntErKindergarten", 0, P, _},
    {"Finanzierung", "fiEigAntEhKindergarten", 0, P, _},
    {"Finanzierung", "fiEigAntErStromleitung", 0, P, _},
    {"Finanzierung", "fiEigAntEhStromleitung", 0, P, _},
    {"Finanzierung", "fiEigAntErDatenleitung", 0, P, _},
    {"Finanzierung", "fiEigAntEhDatenleitung", 0, P, _},
    {"Finanzierung", "fiEigAntErGasleitung", 0, P, _},
    {"Finanzierung", "fiEigAntEhGasleitung", 0, P, _},
    {"Finanzierung", "fiEigAntErNahwärme", 0, P, _},
    {"Finanzierung", "fiEigAntEhNahwärme", 0, P, _},
};

} // namespace

// QtTest calls init and cleanup around every slot, so each test gets a new store holding one
// dataset and a new, hidden editor. Cleanup fails any test that left an error in the recorder.
class TestEditorForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formBindsEveryColumnAsPlannersKnowIt();
    void screenReadersTellEveryInputApart();
    void tabsComeInTheirOrder();
    void defaultsGoIntoANewDataset();
    void choosingATypingAndShowingPresets_data();
    void choosingATypingAndShowingPresets();
    void presetsAreComparedAsNumbers();
    void columnWithoutPresetsHasNoCombo();
    void presetsAreReadOncePerWindow();
    void cancelRestoresWhatAPresetChanged();
    void derivedFieldsFollowTheInputsAndCancelRestoresThem();
    void lineLengthButtonFillsTheLengths();
    void masterWithoutPresetsIsReportedAndTheWindowWorks();
    void presetListShowsWholeDescriptions();

private:
    // Loads the dataset into the editor and shows it; the geometry checks need a window that has
    // been exposed.
    void showDataset(qint64 id);
    // Returns nullptr when the page or the input is not found.
    QLineEdit *input(const QString &page, const QString &column) const;
    PresetCombo *combo(const QString &column) const;
    QWidget *page(const QString &caption) const;

    std::unique_ptr<WindowTestStore> m_db;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<EditorWindow> m_editor;
    qint64 m_id = 0;
};

void TestEditorForm::initTestCase()
{
    // Runs once before all tests; the "2,5" typed in presetsAreComparedAsNumbers and the texts
    // compared elsewhere rely on this locale.
    NumberFormats::apply(QLocale(QLocale::German, QLocale::Austria));
}

void TestEditorForm::init()
{
    // A new store for every test, with the Graz dataset as m_id.
    m_db = std::make_unique<WindowTestStore>();
    m_id = m_db->addDataset(WindowTestStore::Graz, QStringLiteral("Graz"), QStringLiteral("Südhang"));
    m_messages = std::make_unique<MessageRecorder>();
    m_editor = std::make_unique<EditorWindow>(m_db->user(), m_db->master());
}

void TestEditorForm::cleanup()
{
    // Checked before the window is destroyed, so only errors reported during the test count. The
    // one test that expects an error clears the recorder first.
    QVERIFY2(m_messages->errors().isEmpty(), qPrintable(m_messages->errors().join(QLatin1Char('\n'))));
    m_editor.reset();
    m_messages.reset();
    m_db.reset();
}

void TestEditorForm::showDataset(qint64 id)
{
    m_editor->setValID(id);
    m_editor->show();
    // qWaitForWindowExposed returns once the window is on screen, so the geometry checks find a
    // laid-out window.
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
}

QWidget *TestEditorForm::page(const QString &caption) const
{
    // An empty caption stands for the header above the tabs, whose inputs belong to the window
    // itself.
    if (caption.isEmpty())
        return m_editor.get();
    QTabWidget *tabs = m_editor->tabs();
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == caption)
            return tabs->widget(i);
    }
    // For an unknown caption this returns nullptr, which input() passes on.
    return nullptr;
}

QLineEdit *TestEditorForm::input(const QString &pageCaption, const QString &column) const
{
    QWidget *container = page(pageCaption);
    if (container == nullptr)
        return nullptr;
    for (QLineEdit *candidate : container->findChildren<QLineEdit *>()) {
        // The header's inputs are found on the window, the tabs' on their pages.
        if (pageCaption.isEmpty() && m_editor->tabs()->isAncestorOf(candidate))
            continue;
        // A line edit whose parent is a QComboBox belongs to an editable combo, such as a
        // PresetCombo's own line edit, and is skipped so that the bound input is returned.
        if (candidate->accessibleDescription() == column && qobject_cast<QComboBox *>(candidate->parentWidget()) == nullptr)
            return candidate;
    }
    return nullptr;
}

PresetCombo *TestEditorForm::combo(const QString &column) const
{
    // Searches the whole window, and the first combo with that description wins. bgFlBaulandBrutto
    // appears on two pages, but Form gives only the Baugebiet/Bebauung input a combo, so there is
    // one match.
    for (PresetCombo *candidate : m_editor->findChildren<PresetCombo *>()) {
        if (candidate->accessibleDescription() == column)
            return candidate;
    }
    return nullptr;
}

void TestEditorForm::formBindsEveryColumnAsPlannersKnowIt()
{
    showDataset(m_id);
    // Distinct columns met, for the comparison with zuvaColumns() below.
    QSet<QString> bound;
    int inputs = 0;
    int combos = 0;
    for (const Expected &expected : Form) {
        const QString column = QString::fromUtf8(expected.column);
        const QString where = QString::fromUtf8(expected.page) + QLatin1Char('/') + column;
        QLineEdit *edit = input(QString::fromUtf8(expected.page), column);
        // where names a failing row as "page/column", for example "/ID" for the header.
        QVERIFY2(edit != nullptr, qPrintable(where));
        // A page is laid out once it is shown.
        if (*expected.page != '\0' && m_editor->tabs()->currentWidget() != page(QString::fromUtf8(expected.page))) {
            // The tab is switched only when another one is current, so the rows of one page cause
            // one switch; the geometry checks below need the page laid out.
            m_editor->tabs()->setCurrentWidget(page(QString::fromUtf8(expected.page)));
            QCoreApplication::processEvents();
        }
        ++inputs;
        bound.insert(column);
        QCOMPARE(edit->toolTip(), column);
        // This also covers the mirrored inputs on the infrastructure tab, which Form marks
        // read-only.
        QCOMPARE(edit->isReadOnly(), expected.readOnly);
        if (expected.readOnly)
            QCOMPARE(edit->focusPolicy(), Qt::NoFocus);
        auto *number = qobject_cast<NumberEdit *>(edit);
        // A NumberEdit exactly for rows with 0 or more decimals; a text row such as Beschreibung
        // must not be one.
        QVERIFY2((number != nullptr) == (expected.decimals >= 0), qPrintable(where));
        if (number != nullptr)
            QVERIFY2(number->decimals() == expected.decimals, qPrintable(where));

        // The preset combo sits directly left of its input, on the same row.
        PresetCombo *preset = nullptr;
        // Only the input's parent widget is searched, so a combo placed elsewhere does not count.
        // The last match wins.
        for (PresetCombo *candidate : edit->parentWidget()->findChildren<PresetCombo *>()) {
            if (candidate->accessibleDescription() == column)
                preset = candidate;
        }
        QVERIFY2((preset != nullptr) == expected.preset, qPrintable(where));
        if (preset != nullptr) {
            ++combos;
            // Named like its input, and told apart from it.
            QString presetName = edit->accessibleName();
            if (presetName.endsWith(QLatin1Char(':')))
                presetName.chop(1);
            QCOMPARE(preset->accessibleName(), presetName + QStringLiteral(": Vorgabewert"));
            // Strictly less: the combo ends before the input begins, with no overlap.
            QVERIFY2(preset->geometry().right() < edit->geometry().left(), qPrintable(where));
            // Centers up to 2 pixels apart count as the same row.
            QVERIFY2(std::abs(preset->geometry().center().y() - edit->geometry().center().y()) <= 2, qPrintable(where));
        }
    }
    // 117 is the number of Form rows. 102 of them are marked P, including gsBodenwert, whose combo
    // is hidden.
    QCOMPARE(inputs, 117);
    QCOMPARE(combos, 102);
    // The form's own list of combos must hold the same 102, no more.
    QCOMPARE(m_editor->form().combos().size(), 102);

    // Every column of a dataset is bound, and only those.
    QSet<QString> columns{QStringLiteral("ID")};
    // "ID" was put in by hand; the rest comes from zuvaColumns().
    for (const ColumnDef &column : zuvaColumns())
        columns.insert(QString::fromUtf8(column.name));
    QCOMPARE(bound, columns);
    // 115 rather than 117, because bgFlBaulandBrutto and bgFlVerkehrsflächen are bound twice: once
    // more, read-only, on the infrastructure tab.
    QCOMPARE(bound.size(), 115);

    // The field table describes exactly this form, in the same order.
    const std::vector<EditorField> &fields = editorFields();
    // The same length and the same column at each index, so Form also checks the order of
    // editorFields().
    QCOMPARE(fields.size(), std::size(Form));
    for (std::size_t i = 0; i < fields.size(); ++i)
        QCOMPARE(QString::fromUtf8(fields[i].column), QString::fromUtf8(Form[i].column));
}

void TestEditorForm::screenReadersTellEveryInputApart()
{
    // Within a page no two inputs go by the same name; each names its caption.
    QHash<QString, QSet<QString>> namesByPage;
    // Names are keyed by page caption, so the same name on two pages is allowed, as for the
    // mirrored columns.
    for (const EditorField &field : editorFields()) {
        const QString name = accessibleFieldName(field);
        // Whatever accessibleFieldName puts in front, the name must end with the field's caption.
        QVERIFY2(name.endsWith(QString::fromUtf8(field.caption)), qPrintable(name));
        QSet<QString> &names = namesByPage[pageCaption(field.page)];
        QVERIFY2(!names.contains(name), qPrintable(name));
        names.insert(name);
    }
    QVERIFY(namesByPage.value(QStringLiteral("techn. Infrastruktur"))
                .contains(QStringLiteral("Außenerschließung: Wasserleitung (Lfm):")));
    QCOMPARE(input(QStringLiteral("Baugebiet/Bebauung"), QStringLiteral("bgFlBaulandBrutto"))->accessibleName(),
             QStringLiteral("Gesamtfläche (m2):"));
    // The mirror on the infrastructure tab carries the same column as its description, so input()
    // tells the two apart only by page.
    QCOMPARE(input(QStringLiteral("techn. Infrastruktur"), QStringLiteral("bgFlBaulandBrutto"))->accessibleDescription(),
             QStringLiteral("bgFlBaulandBrutto"));
}

void TestEditorForm::tabsComeInTheirOrder()
{
    // Index 6, "Auswertung Finanz", is the tab that test_editor_calculation.cpp opens by number.
    const QStringList expected = {QStringLiteral("Baugebiet/Bebauung"), QStringLiteral("techn. Infrastruktur"),
                                  QStringLiteral("Besiedelung"),        QStringLiteral("Grundsteuer"),
                                  QStringLiteral("soz. Infrastruktur"), QStringLiteral("Finanzierung"),
                                  QStringLiteral("Auswertung Finanz"),  QStringLiteral("Auswertung Bevölk.")};
    QStringList tabs;
    for (int i = 0; i < m_editor->tabs()->count(); ++i)
        tabs << m_editor->tabs()->tabText(i);
    QCOMPARE(tabs, expected);
    QCOMPARE(m_editor->windowTitle(), QStringLiteral("ZUVA - Lumora: Datensatz bearbeiten"));
}

void TestEditorForm::defaultsGoIntoANewDataset()
{
    // NULL in a column with presets and a value in one without, to show which columns Set_Defaults
    // overwrites.
    m_db->setColumn(m_id, QStringLiteral("bgFlBaulandBrutto"), QVariant());
    m_db->setColumn(m_id, QStringLiteral("gsBodenwert"), 17.5);
    showDataset(m_id);
    // Set_Defaults writes into the record only, which moves it to Edit.
    m_editor->Set_Defaults();
    QCOMPARE(m_editor->record().state(), DatasetRecord::State::Edit);
    // Not stored yet: the caller stores the new dataset.
    QVERIFY(m_db->column(m_id, QStringLiteral("ifOberflächeInJahr")).toLongLong() == 0);
    // Only now do the defaults reach the file.
    m_editor->storePendingEdits();

    const struct
    {
        const char *column;
        QVariant stored;
        const char *shown;
    } cases[] = {
        {"ifOberflächeInJahr", 20, "B"},               // the default among three
        {"bgFlBaulandBrutto", 25000, "mittleres Gebiet"},
        {"gsHebesatz", 550.0, "erhöht"},               // of two marked defaults the later one
        {"bgAntGrünflächen", 12.5, "mittel"},
        {"fiZinsenSoll", 0.0, ""},                     // presets without a default: untouched
        {"gsBodenwert", 17.5, ""},                     // no presets at all: untouched
    };
    for (const auto &c : cases) {
        const QString column = QString::fromUtf8(c.column);
        // Compared as doubles, so integer and floating-point columns compare alike, and a NULL
        // column reads as 0.0, as fiZinsenSoll may.
        QCOMPARE(m_db->column(m_id, column).toDouble(), c.stored.toDouble());
        // Columns without presets, such as gsBodenwert, are checked by value only.
        if (PresetCombo *preset = combo(column); preset != nullptr && preset->hasPresets())
            QCOMPARE(preset->currentText(), QString::fromUtf8(c.shown));
    }
}

void TestEditorForm::choosingATypingAndShowingPresets_data()
{
    // typed goes into the combo's line edit; value is the column's expected value afterwards
    // (invalid for NULL); shown is the combo's text afterwards.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a description") << QStringLiteral("C") << QVariant(30) << QStringLiteral("C");
    QTest::newRow("letter case does not matter") << QStringLiteral("c") << QVariant(30) << QStringLiteral("c");
    // "X" names no preset, so the column is cleared rather than kept at its old value.
    QTest::newRow("no description clears the column") << QStringLiteral("X") << QVariant() << QStringLiteral("X");
}

void TestEditorForm::choosingATypingAndShowingPresets()
{
    QFETCH(QString, typed);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    const QString column = QStringLiteral("ifOberflächeInJahr");
    // Stored as 20, which is the value of preset "B". The presets are A, B and C for 10, 20 and
    // 30, per presetsAreReadOncePerWindow.
    m_db->setColumn(m_id, column, 20);
    showDataset(m_id);
    PresetCombo *preset = combo(column);
    QLineEdit *year = input(QStringLiteral("techn. Infrastruktur"), column);
    QCOMPARE(preset->currentText(), QStringLiteral("B"));

    // selectAll first, so the typed text replaces "B".
    preset->lineEdit()->selectAll();
    QTest::keyClicks(preset->lineEdit(), typed);
    QCOMPARE(m_editor->record().state(), DatasetRecord::State::Edit);
    QCOMPARE(m_editor->record().value(column).isNull(), value.isNull());
    if (!value.isNull())
        QCOMPARE(m_editor->record().value(column).toLongLong(), value.toLongLong());
    // The input on the infrastructure tab follows at once: "30" for C, empty for X.
    QCOMPARE(year->text(), value.isNull() ? QString() : value.toString());
    // What the user typed stays in the combo while the column follows it.
    QCOMPARE(preset->currentText(), shown);

    // Choosing from the list writes that preset's value.
    preset->setCurrentIndex(0);
    // From index 0 ("A"), Down moves to index 1 ("B"), whose value 20 goes into the record.
    QTest::keyClick(preset, Qt::Key_Down);
    QCOMPARE(preset->currentText(), QStringLiteral("B"));
    QCOMPARE(m_editor->record().value(column).toLongLong(), 20);

    // A value that no preset has shows an empty combo.
    year->setFocus();
    year->selectAll();
    // After selectAll the keys give "2", then "25". Neither is a preset value, so the combo is
    // empty.
    QTest::keyClicks(year, QStringLiteral("25"));
    QCOMPARE(preset->currentText(), QString());
    // Two backspaces empty the input, and "10" then matches preset "A".
    QTest::keyClick(year, Qt::Key_Backspace);
    QTest::keyClick(year, Qt::Key_Backspace);
    QTest::keyClicks(year, QStringLiteral("10"));
    QCOMPARE(preset->currentText(), QStringLiteral("A"));
}

void TestEditorForm::presetsAreComparedAsNumbers()
{
    // "2.50" in the presets, 2,5 typed by the user: the same value.
    showDataset(m_id);
    QLineEdit *rate = input(QStringLiteral("Finanzierung"), QStringLiteral("fiZinsenSoll"));
    rate->setFocus();
    rate->selectAll();
    QTest::keyClicks(rate, QStringLiteral("2,5"));
    // The comparison uses the number the input holds, not its text.
    QCOMPARE(combo(QStringLiteral("fiZinsenSoll"))->currentText(), QStringLiteral("niedrig"));

    // matches() reads the preset text with either decimal sign and compares the numbers.
    QVERIFY(PresetCombo::matches(QVariant(12.5), QStringLiteral("12.50")));
    QVERIFY(PresetCombo::matches(QVariant(12.5), QStringLiteral("12,5")));
    QVERIFY(PresetCombo::matches(QVariant(qlonglong(3)), QStringLiteral("3.0")));
    // 12.51 and 12.5 differ, so there is no rounding to the preset's decimals.
    QVERIFY(!PresetCombo::matches(QVariant(12.51), QStringLiteral("12.5")));
    // A NULL value matches nothing, not even "0".
    QVERIFY(!PresetCombo::matches(QVariant(), QStringLiteral("0")));
    // Text values are compared without regard to letter case.
    QVERIFY(PresetCombo::matches(QVariant(QStringLiteral("efhg")), QStringLiteral("EFHg")));
    // presetValue gives a whole number for bgFlBaulandBrutto (0 decimals in Form) even from
    // "25000.0", and a double for bgAntGrünflächen (1 decimal).
    QCOMPARE(PresetCombo::presetValue(QStringLiteral("bgFlBaulandBrutto"), QStringLiteral("25000.0")).typeId(),
             QMetaType::LongLong);
    QCOMPARE(PresetCombo::presetValue(QStringLiteral("bgAntGrünflächen"), QStringLiteral("12.5")), QVariant(12.5));
}

void TestEditorForm::columnWithoutPresetsHasNoCombo()
{
    showDataset(m_id);
    PresetCombo *preset = combo(QStringLiteral("gsBodenwert"));
    QVERIFY(preset != nullptr);
    // gsBodenwert has a combo in Form but no preset rows, so the combo exists and is hidden.
    QVERIFY(!preset->hasPresets());
    QVERIFY(preset->isHidden());
    // Without presets, AfterInsert reports false and leaves the record untouched in Browse.
    QVERIFY(!preset->AfterInsert());
    QCOMPARE(m_editor->record().state(), DatasetRecord::State::Browse);
    // Hidden, it keeps its place: the inputs of the block stay in line.
    QVERIFY(preset->sizePolicy().retainSizeWhenHidden());
}

void TestEditorForm::presetsAreReadOncePerWindow()
{
    showDataset(m_id);
    // close() returns true here, since nothing is pending.
    QVERIFY(m_editor->close());
    // A change of the reference data after the window was made does not reach it.
    {
        // A connection of its own, destroyed at the end of this block before the window shows the
        // next dataset.
        SqlDatabase master(m_db->store().folder() + QStringLiteral("/ZUVA_Master.db"), SqlDatabase::Mode::ReadWrite);
        master.exec(QStringLiteral("UPDATE [FeldWerte] SET [Beschreibung] = 'geändert' WHERE [Feld] = 'ifOberflächeInJahr'"));
    }
    // A second dataset in the same window, so only what the window read when it was made can
    // appear.
    const qint64 other = m_db->addDataset(WindowTestStore::Krems, QStringLiteral("Krems"), QStringLiteral("Weinberg"));
    showDataset(other);
    PresetCombo *preset = combo(QStringLiteral("ifOberflächeInJahr"));
    // Still "A" and not "geändert": the change did not reach the window.
    QCOMPARE(preset->itemText(0), QStringLiteral("A"));
    // Values are held as text, in list order: A is 10, B is 20 and C is 30.
    QCOMPARE(preset->values(), (QStringList{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")}));
}

void TestEditorForm::cancelRestoresWhatAPresetChanged()
{
    const QString column = QStringLiteral("ifOberflächeInJahr");
    // Stored as 10, which is preset "A".
    m_db->setColumn(m_id, column, 10);
    showDataset(m_id);
    PresetCombo *preset = combo(column);
    preset->lineEdit()->selectAll();
    QTest::keyClicks(preset->lineEdit(), QStringLiteral("C"));
    // Typing "C" puts 30 into the record at once, before any save.
    QCOMPARE(m_editor->record().value(column).toLongLong(), 30);
    QPushButton *cancel = nullptr;
    for (QPushButton *button : m_editor->findChildren<QPushButton *>()) {
        if (button->accessibleName() == QStringLiteral("Abbrechen"))
            cancel = button;
    }
    // Abbrechen closes the window without storing, so the file keeps 10.
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!m_editor->isVisible());
    QCOMPARE(m_db->column(m_id, column).toLongLong(), 10);
    showDataset(m_id);
    // The same combo object after reopening: the window was hidden, not rebuilt, and shows the
    // stored value again.
    QCOMPARE(preset->currentText(), QStringLiteral("A"));
    QCOMPARE(input(QStringLiteral("techn. Infrastruktur"), column)->text(), QStringLiteral("10"));
}

void TestEditorForm::derivedFieldsFollowTheInputsAndCancelRestoresThem()
{
    m_db->setColumn(m_id, QStringLiteral("bgAntGrünflächen"), 33.4);
    m_db->setColumn(m_id, QStringLiteral("bgAntVerkehrsflächen"), 10.0);
    showDataset(m_id);
    const QString page = QStringLiteral("Baugebiet/Bebauung");
    QLineEdit *gross = input(page, QStringLiteral("bgFlBaulandBrutto"));
    gross->setFocus();
    gross->selectAll();
    // Typing recomputes the derived areas at once, without a save.
    QTest::keyClicks(gross, QStringLiteral("3000"));
    // 3000 m² at 33,4 % is 1002 m², as the planner reckons it.
    QCOMPARE(input(page, QStringLiteral("bgFlGrünflächen"))->text(), QStringLiteral("1002"));
    QCOMPARE(input(page, QStringLiteral("bgFlVerkehrsflächen"))->text(), QStringLiteral("300"));
    // bgFlBaulandNetto is 3000 − 1002 − 300 = 1698.
    QCOMPARE(input(page, QStringLiteral("bgFlBaulandNetto"))->text(), QStringLiteral("1698"));
    // The mirror on the infrastructure tab follows as well.
    QCOMPARE(input(QStringLiteral("techn. Infrastruktur"), QStringLiteral("bgFlBaulandBrutto"))->text(),
             QStringLiteral("3000"));

    QPushButton *cancel = nullptr;
    for (QPushButton *button : m_editor->findChildren<QPushButton *>()) {
        if (button->accessibleName() == QStringLiteral("Abbrechen"))
            cancel = button;
    }
    QTest::mouseClick(cancel, Qt::LeftButton);
    // 25000 is the Graz dataset's stored value, unchanged by the typed 3000.
    QCOMPARE(m_db->column(m_id, QStringLiteral("bgFlBaulandBrutto")).toLongLong(), 25000);
    // The derived area was never stored either.
    QCOMPARE(m_db->column(m_id, QStringLiteral("bgFlGrünflächen")).toLongLong(), 0);
    showDataset(m_id);
    QCOMPARE(input(page, QStringLiteral("bgFlBaulandBrutto"))->text(), QStringLiteral("25000"));
    QCOMPARE(input(page, QStringLiteral("bgFlGrünflächen"))->text(), QStringLiteral("0"));
}

void TestEditorForm::lineLengthButtonFillsTheLengths()
{
    m_db->setColumn(m_id, QStringLiteral("bgFlBaulandBrutto"), 20000);
    // 20000 × 0.025 gives the 500 expected for each length below.
    m_db->setColumn(m_id, QStringLiteral("ifFaktorLeitungslängen"), 0.025);
    showDataset(m_id);
    auto *lengths = m_editor->findChild<QAbstractButton *>(QStringLiteral("btLaengen"));
    QVERIFY(lengths != nullptr);
    QCOMPARE(lengths->accessibleName(), QStringLiteral("Berechne Vorgabewerte"));
    // Answering no puts 500 into ifLfmKanalMischsystem and leaves ifLfmKanalTrennsystem at 0.
    m_messages->setAnswer(false);
    QTest::mouseClick(lengths, Qt::LeftButton);
    QCOMPARE(m_messages->questions(), QStringList{QStringLiteral("Kanal als Trennsystem?")});
    const QString page = QStringLiteral("techn. Infrastruktur");
    QCOMPARE(input(page, QStringLiteral("ifLfmKanalMischsystem"))->text(), QStringLiteral("500"));
    QCOMPARE(input(page, QStringLiteral("ifLfmKanalStrEntwässerung"))->text(), QStringLiteral("500"));
    QCOMPARE(input(page, QStringLiteral("ifLfmKanalTrennsystem"))->text(), QStringLiteral("0"));
    // close() stores the filled lengths, unlike Abbrechen, so ifLfmNahwärme can be read from the
    // file.
    QVERIFY(m_editor->close());
    QCOMPARE(m_db->column(m_id, QStringLiteral("ifLfmNahwärme")).toLongLong(), 500);
}

void TestEditorForm::masterWithoutPresetsIsReportedAndTheWindowWorks()
{
    // The old window goes first: presets are read when a window is made, so the new one must be
    // built after the table is dropped.
    m_editor.reset();
    {
        SqlDatabase master(m_db->store().folder() + QStringLiteral("/ZUVA_Master.db"), SqlDatabase::Mode::ReadWrite);
        // Dropped through a connection of its own, destroyed at the end of the block.
        master.exec(QStringLiteral("DROP TABLE [FeldWerte]"));
    }
    m_editor = std::make_unique<EditorWindow>(m_db->user(), m_db->master());
    // Exactly one error while the window is built, and it names the missing table.
    QCOMPARE(m_messages->errors().size(), 1);
    QVERIFY2(m_messages->errors().at(0).contains(QStringLiteral("FeldWerte")), qPrintable(m_messages->errors().at(0)));
    // Cleared so that cleanup does not fail the test on the expected error.
    m_messages->clear();
    // Every combo of the form is empty.
    for (PresetCombo *preset : m_editor->form().combos())
        QVERIFY(!preset->hasPresets());

    // The inputs still take and store what the user types.
    showDataset(m_id);
    QLineEdit *rate = input(QStringLiteral("Grundsteuer"), QStringLiteral("gsHebesatz"));
    rate->setFocus();
    rate->selectAll();
    QTest::keyClicks(rate, QStringLiteral("480"));
    // close() stores the typed 480 even without presets.
    QVERIFY(m_editor->close());
    QCOMPARE(m_db->column(m_id, QStringLiteral("gsHebesatz")).toDouble(), 480.0);
}

// Descriptions longer than the combo: the closed combo shows their beginning and its tooltip all
// of it; the list shows them whole.
void TestEditorForm::presetListShowsWholeDescriptions()
{
    const QString column = QStringLiteral("gsHebesatz");
    // More than the list shows at once, so that it scrolls and its scroll bar takes room too.
    QStringList descriptions = {QStringLiteral("Einfamilienhaus freistehend"),
                                QStringLiteral("Höchstsatz 500 % des Messbetrags, Ortsgemeinden über 5000 Einwohner"),
                                QStringLiteral("Ortsrand (50 € je m² Bauland)")};
    // Three long descriptions plus "Stufe 1" to "Stufe 12" make 15 rows.
    for (int step = 1; step <= 12; ++step)
        descriptions << QStringLiteral("Stufe %1").arg(step);
    // Removed with its files when the test ends; master is declared after it and so is destroyed
    // before the folder goes.
    QTemporaryDir folder;
    SqlDatabase master(folder.filePath(QStringLiteral("Vorgaben.db")), SqlDatabase::Mode::ReadWrite);
    master.exec(QStringLiteral("CREATE TABLE [FeldWerte] ([Tabelle] TEXT, [Feld] TEXT, [Nummer] INTEGER, "
                               "[Beschreibung] TEXT, [Wert] TEXT, [Default] INTEGER)"));
    // Row i gets Nummer i + 1 and the text value 300 + 100·i: 300 for the first row, 400 for the
    // long second, 500 for the third, up to 1700. No row is a default.
    for (int i = 0; i < descriptions.size(); ++i)
        master.exec(QStringLiteral("INSERT INTO [FeldWerte] VALUES ('ZUVA', ?, ?, ?, ?, 0)"),
                    {column, i + 1, descriptions.at(i), QString::number(300 + 100 * i)});
    // The combo is built here without an EditorWindow, on a bare widget with its own record, and
    // reads only this table.
    PresetQuery presets(master);
    DatasetRecord record(m_db->user());
    QWidget form;
    auto *combo = new PresetCombo(record, column, &form);
    // Init reads the presets of table "ZUVA" for the column. The record is loaded next, and
    // AfterScroll then shows its value.
    combo->Init(presets, QStringLiteral("ZUVA"));
    QVERIFY(record.load(m_id));
    combo->AfterScroll();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Width of the closed combo, for checking below that opening the list and choosing from it do
    // not widen it.
    const int closedWidth = combo->width();

    // A screen reader opens it the way the combo box says it can be opened.
    combo->setAccessibleName(QStringLiteral("Hebesatz: Vorgabewert"));
    // The combo's accessible name was set by hand, since no EditorWindow names it.
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(combo);
    QCOMPARE(spoken->role(), QAccessible::ComboBox);
    QVERIFY(spoken->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    // Opens the list through the accessibility action, as a screen reader would.
    spoken->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QAbstractItemView *list = combo->view();
    // QTRY_VERIFY polls while running events, until the list shows or the timeout passes.
    QTRY_VERIFY(list->isVisible());
    int widest = 0;
    // Widest description in the list's own font.
    for (const QString &description : descriptions)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(description));
    QVERIFY2(widest > closedWidth, "the descriptions must be longer than the closed combo is wide");
    // The viewport, without the scroll bar, must fit the widest text.
    QVERIFY2(list->viewport()->width() >= widest,
             qPrintable(QStringLiteral("%1 < %2").arg(list->viewport()->width()).arg(widest)));
    QVERIFY(list->viewport()->width() >= list->sizeHintForColumn(0));
    // The opened list's window must lie wholly on its screen.
    QVERIFY(screenGeometryContains(list->window()));
    // Only the list widens; the closed combo keeps its width.
    QCOMPARE(combo->width(), closedWidth);

    // Chosen from the list: the tooltip shows the whole description.
    const QModelIndex longest = list->model()->index(1, 0);
    // A click in the middle of row 1, in viewport coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(longest).center());
    QTRY_VERIFY(!list->isVisible());
    // 400 is row 1's value: 300 + 100 × 1.
    QCOMPARE(record.value(column).toLongLong(), 400);
    QCOMPARE(combo->toolTip(), descriptions.at(1));
    QCOMPARE(combo->width(), closedWidth);
    // Read by its caption, with the whole description as its value.
    QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("Hebesatz: Vorgabewert"));
    // The accessible value is the whole description, not its visible beginning.
    QCOMPARE(spoken->text(QAccessible::Value), descriptions.at(1));
    // Shown for a stored value: the same.
    record.setValue(column, 500);
    // AfterScroll refreshes the combo from the record; 500 is the third row's value.
    combo->AfterScroll();
    QCOMPARE(combo->toolTip(), descriptions.at(2));
    // A value no preset names leaves nothing to explain.
    record.setValue(column, 123);
    // 123 is the value of no row.
    combo->AfterScroll();
    QCOMPARE(combo->toolTip(), QString());
}

} // namespace zuva

// QTEST_MAIN builds main() with a QApplication for the widgets; the moc include supplies the
// Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(zuva::TestEditorForm)
#include "test_editor_form.moc"
