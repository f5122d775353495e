/*
 * Checks NumberEdit, a line edit for numbers, as a user meets it under a German locale that is
 * applied once before all tests. For each test, init builds a fresh form and a fresh
 * MessageRecorder, and the tests read refusal messages from the recorder's errors(). addInput then
 * puts the number input and a plain line edit into the form, so that leaving the input has
 * somewhere to go. The typeInto and leave helpers drive the input, and the checks read its text,
 * value, focus and signals. cleanup deletes the form and the recorder after each test.
 */
#include "MessageRecorder.h"
#include "NumberEdit.h"
#include "NumberFormats.h"
#include "Typing.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace zuva {

// Number inputs as the user meets them: typed into, left with the tab key, in a German locale.
class TestNumberEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void leavingTakesOnlyNumbersOfTheLocale_data();
    void leavingTakesOnlyNumbersOfTheLocale();
    void valueFollowsEveryKeystrokeThatLeavesANumber();
    void refusedTextKeepsTheFocusWithoutAskingTwice();
    void anotherWindowDecidesNothing();
    void anInputThatNeedsANumberRefusesAnEmptyText();
    void commitReportsARefusalAtOnce();
    void theRecordsEchoLeavesTheTypedTextAlone();
    void displayOnlyInputIsSkipped();
    void generalFormatShowsTheDigitsTheValueNeeds_data();
    void generalFormatShowsTheDigitsTheValueNeeds();

private:
    NumberEdit *addInput(int decimals, const QVariant &start);

    // Owns every widget of a test through Qt parenting, so resetting it deletes the inputs and
    // m_next too.
    std::unique_ptr<QWidget> m_form;
    std::unique_ptr<MessageRecorder> m_messages;
    // Non-owning pointer to the line edit after the latest number input; each addInput call
    // replaces it.
    QLineEdit *m_next = nullptr;
};

void TestNumberEdit::initTestCase()
{
    // Every expected text below relies on this locale's decimal comma and thousands dot, e.g.
    // "1.234,5" read as 1234.5.
    NumberFormats::apply(QLocale(QLocale::German, QLocale::Germany));
}

void TestNumberEdit::init()
{
    // A new recorder per test, so error counts start at zero.
    m_messages = std::make_unique<MessageRecorder>();
    m_form = std::make_unique<QWidget>();
    m_form->setLayout(new QVBoxLayout());
}

void TestNumberEdit::cleanup()
{
    m_form.reset();
    m_messages.reset();
    // Cleared because the form that owned this widget is gone.
    m_next = nullptr;
}

// The window must be active for focus and tab checks to mean anything; a failed activation only
// warns, so the focus checks that follow fail instead.
NumberEdit *TestNumberEdit::addInput(int decimals, const QVariant &start)
{
    auto *input = new NumberEdit(decimals, m_form.get());
    input->setAccessibleName(QStringLiteral("Zahl"));
    input->setValue(start);
    m_next = new QLineEdit(m_form.get());
    m_next->setAccessibleName(QStringLiteral("Nächstes Feld"));
    m_form->layout()->addWidget(input);
    m_form->layout()->addWidget(m_next);
    m_form->show();
    m_form->activateWindow();
    if (!QTest::qWaitForWindowActive(m_form.get()))
        qWarning("Das Testfenster wurde nicht aktiv.");
    return input;
}

void TestNumberEdit::leavingTakesOnlyNumbersOfTheLocale_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("typed");
    // A null value marks a refused text: the input keeps 7.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");

    // A default QVariant is invalid, while the empty row's QVariant of type Double is valid but
    // null, which is how the test tells a refusal from an empty text.
    const QVariant refused;
    QTest::newRow("ganze Zahl") << 0 << "1234" << QVariant(qlonglong(1234)) << "1234";
    QTest::newRow("mit Tausenderpunkt") << 0 << "1.234.567" << QVariant(qlonglong(1234567)) << "1234567";
    // With no decimals the fraction is cut, not rounded: 12,7 gives 12.
    QTest::newRow("Nachkommastellen ohne Platz abgeschnitten") << 0 << "12,7" << QVariant(qlonglong(12)) << "12";
    // Cut toward zero, -0,5 gives 0, shown without a sign.
    QTest::newRow("negativ abgeschnitten gegen null") << 0 << "-0,5" << QVariant(qlonglong(0)) << "0";
    QTest::newRow("zu groß für eine ganze Zahl") << 0 << "99999999999999999999" << refused << "7";
    QTest::newRow("Tausenderpunkt falsch gesetzt") << 0 << "1.23" << refused << "7";
    QTest::newRow("Buchstaben") << 0 << "abc" << refused << "7";
    // The shown text keeps the input's decimals, so the kept 7 reads "7,0".
    QTest::newRow("Exponent") << 1 << "1e3" << refused << "7,0";
    QTest::newRow("englischer Dezimalpunkt") << 1 << "12.5" << refused << "7,0";
    QTest::newRow("Dezimalkomma") << 1 << "1.234,5" << QVariant(1234.5) << "1234,5";
    QTest::newRow("nur Nachkommastellen") << 1 << ",5" << QVariant(0.5) << "0,5";
    // Also cut: 33,45 with one decimal keeps 33,4.
    QTest::newRow("eine Stelle zu viel") << 1 << "33,45" << QVariant(33.4) << "33,4";
    QTest::newRow("zwei Dezimalen, mehr getippt") << 2 << "1234,567" << QVariant(1234.56) << "1234,56";
    // Outer spaces are dropped, and the shown text is padded to the two decimals: 8,50.
    QTest::newRow("Leerzeichen außen") << 2 << " 8,5 " << QVariant(8.5) << "8,50";
    // Empty text is accepted here because setEmptyAllowed(false) is not called; it yields a null
    // double.
    QTest::newRow("leer") << 2 << "" << QVariant(QMetaType(QMetaType::Double)) << "";
}

void TestNumberEdit::leavingTakesOnlyNumbersOfTheLocale()
{
    QFETCH(int, decimals);
    QFETCH(QString, typed);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);

    // The start value 7 is what a refused text must leave behind.
    NumberEdit *input = addInput(decimals, 7);
    typeInto(input, typed);
    leave(input);

    QCOMPARE(input->text(), shown);
    // An invalid expected value means a refusal; the message names the typed text.
    if (!value.isValid()) {
        QCOMPARE(input->value().toDouble(), 7.0);
        QCOMPARE(m_messages->errors(), QStringList{NumberEdit::refusalMessage(typed)});
        return;
    }
    QVERIFY(m_messages->errors().isEmpty());
    // Only the empty row reaches this with a null expected value.
    if (value.isNull()) {
        QVERIFY(input->value().isNull());
        return;
    }
    // Whole numbers stay whole numbers for the record; the rest are doubles.
    QCOMPARE(input->value().typeId(), decimals == 0 ? int(QMetaType::LongLong) : int(QMetaType::Double));
    QCOMPARE(input->value().toDouble(), value.toDouble());
}

void TestNumberEdit::valueFollowsEveryKeystrokeThatLeavesANumber()
{
    NumberEdit *input = addInput(0, 7);
    QSignalSpy edited(input, &NumberEdit::valueEdited);

    typeInto(input, QStringLiteral("12x4"));
    QCOMPARE(input->text(), QStringLiteral("12x4"));
    leave(input);

    // "1" and "12" are numbers, "12x" and "12x4" are not; leaving brings back the 7 the input
    // had before the typing began, not the 12 typed on the way.
    QList<double> values;
    // The first argument of each recorded valueEdited emission is the new value.
    for (const QList<QVariant> &signal : std::as_const(edited))
        values << signal.at(0).toDouble();
    // The final 7 is emitted on leaving, when the pre-typing value is restored.
    QCOMPARE(values, (QList<double>{1, 12, 7}));
    QCOMPARE(input->value().toLongLong(), 7);
}

void TestNumberEdit::refusedTextKeepsTheFocusWithoutAskingTwice()
{
    NumberEdit *input = addInput(2, 1500.0);
    QSignalSpy left(input, &NumberEdit::left);

    // Letter O, not zero, so the text is refused.
    typeInto(input, QStringLiteral("15OO"));
    leave(input);
    QCOMPARE(m_messages->errors().size(), 1);
    // Back in the input, its previous value selected for a new try.
    QTRY_VERIFY(input->hasFocus());
    QCOMPARE(input->text(), QStringLiteral("1500,00"));
    QCOMPARE(input->selectedText(), input->text());

    // The focus coming back is no new reason to complain, nor is leaving the restored value.
    leave(input);
    QVERIFY(m_next->hasFocus());
    QCOMPARE(m_messages->errors().size(), 1);
    // left fires for both leaves, the refused one included.
    QCOMPARE(left.count(), 2);
}

void TestNumberEdit::anotherWindowDecidesNothing()
{
    NumberEdit *input = addInput(1, 2.5);
    typeInto(input, QStringLiteral("3,x"));

    // A second top-level window outside the form takes activation away from it.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // Lets any deactivation handling run before the checks below.
    QCoreApplication::processEvents();
    QCOMPARE(input->text(), QStringLiteral("3,x"));
    QVERIFY(m_messages->errors().isEmpty());

    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    // Reactivating the form gives the focus back to the input, with its text still unchecked.
    QVERIFY(input->hasFocus());
    leave(input);
    QCOMPARE(m_messages->errors(), QStringList{QStringLiteral("'3,x' ist kein gültiger Gleitkommawert")});
    QCOMPARE(input->value().toDouble(), 2.5);
}

void TestNumberEdit::anInputThatNeedsANumberRefusesAnEmptyText()
{
    NumberEdit *input = addInput(2, 1234.56);
    // From here on, an empty text is refused like any non-number.
    input->setEmptyAllowed(false);
    QSignalSpy edited(input, &NumberEdit::valueEdited);

    typeInto(input, QString());
    // No message while the user is still at it, and the value stays a number.
    QVERIFY(m_messages->errors().isEmpty());
    // An empty text is not a number, so no valueEdited is emitted while typing.
    QCOMPARE(edited.count(), 0);

    leave(input);
    QCOMPARE(m_messages->errors(), QStringList{QStringLiteral("'' ist kein gültiger Gleitkommawert")});
    QCOMPARE(input->text(), QStringLiteral("1234,56"));
    QCOMPARE(input->value().toDouble(), 1234.56);
    QCOMPARE(edited.count(), 0);
}

void TestNumberEdit::commitReportsARefusalAtOnce()
{
    NumberEdit *input = addInput(0, 40);
    typeInto(input, QStringLiteral("4O"));
    // commit checks the text without leaving: it returns false, reports at once and restores the
    // previous text.
    QVERIFY(!input->commit());
    QCOMPARE(m_messages->errors(), QStringList{QStringLiteral("'4O' ist kein gültiger Gleitkommawert")});
    QCOMPARE(input->text(), QStringLiteral("40"));
    QVERIFY(input->hasFocus());

    // A valid retry commits with no further message.
    typeInto(input, QStringLiteral("41"));
    QVERIFY(input->commit());
    QCOMPARE(input->value().toLongLong(), 41);
    QCOMPARE(m_messages->errors().size(), 1);
}

void TestNumberEdit::theRecordsEchoLeavesTheTypedTextAlone()
{
    NumberEdit *input = addInput(0, 3);
    typeInto(input, QStringLiteral("12,7"));
    // The value already follows the keystrokes, cut to 12.
    QCOMPARE(input->value().toLongLong(), 12);

    // A record showing its value back while the user types: the same number changes nothing.
    input->setValue(qlonglong(12));
    QCOMPARE(input->text(), QStringLiteral("12,7"));
    // Another value from outside (the record cancelled) replaces the text and ends the typing.
    input->setValue(qlonglong(5));
    QCOMPARE(input->text(), QStringLiteral("5"));
    leave(input);
    QVERIFY(m_messages->errors().isEmpty());
    QCOMPARE(input->value().toLongLong(), 5);
}

void TestNumberEdit::displayOnlyInputIsSkipped()
{
    auto *first = new QLineEdit(m_form.get());
    first->setAccessibleName(QStringLiteral("Erstes Feld"));
    m_form->layout()->addWidget(first);
    NumberEdit *input = addInput(2, 407.0);
    // Display-only makes the input read-only and keeps it out of both tab and click focus.
    input->setDisplayOnly(true);
    QVERIFY(input->isReadOnly());
    QCOMPARE(input->text(), QStringLiteral("407,00"));

    // first was added before addInput, so the order is first, input, m_next.
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Tab);
    QVERIFY(m_next->hasFocus());
    QTest::mouseClick(input, Qt::LeftButton);
    QVERIFY(!input->hasFocus());
}

void TestNumberEdit::generalFormatShowsTheDigitsTheValueNeeds_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Breite") << 8.5 << "8,5";
    QTest::newRow("ganze Laufmeter") << 117.0 << "117";
    QTest::newRow("Fläche") << 994.5 << "994,5";
    // 0.1 + 0.2 is 0.30000000000000004 in binary; the general format shows only the digits needed.
    QTest::newRow("binärer Rest über 15 Stellen") << 0.1 + 0.2 << "0,3";
    // Large values are written out in full rather than with an exponent.
    QTest::newRow("groß, ohne Exponent") << 1e20 << "100000000000000000000";
    QTest::newRow("negativ") << -2.25 << "-2,25";
}

void TestNumberEdit::generalFormatShowsTheDigitsTheValueNeeds()
{
    QFETCH(double, value);
    QFETCH(QString, shown);
    // No parent and never shown, since only the text is checked.
    NumberEdit input(NumberEdit::GeneralFormat);
    input.setValue(value);
    QCOMPARE(input.text(), shown);
}

} // namespace zuva

// QTEST_MAIN supplies main and the application object; the moc include is needed because the
// Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(zuva::TestNumberEdit)
#include "test_number_edit.moc"
