/*
 * Qt Test cases for the desktop shell. They cover locale-dependent formatting and parsing of
 * numbers, the start-up window and the built-in pictures, the about box, where the manual is
 * looked for and how its absence is reported, and SicherFreigeben. Each data-driven case pairs a
 * slot with a _data slot that QtTest runs first to fill a table, and the test slot then reads one
 * row at a time with QFETCH. NumberFormats::apply changes the process-wide default QLocale, so
 * cleanup() restores the C locale to keep one case's locale out of the next.
 */
#include "AboutDialog.h"
#include "Help.h"
#include "NumberFormats.h"
#include "SicherFreigeben.h"
#include "StartUpScreen.h"
#include "ZuvaLogo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QtTest>

namespace zuva {

// Each private slot is one test case, found through the moc-generated meta-object. The class
// therefore needs Q_OBJECT and the moc include at the end of the source.
class TestShell : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void formatsNumbersInTheDefaultLocale_data();
    void formatsNumbersInTheDefaultLocale();
    void readsOnlyNumbersOfTheDefaultLocale_data();
    void readsOnlyNumbersOfTheDefaultLocale();
    void startUpScreenIsItsPictureInAOnePixelFrame();
    void picturesAreDrawnAtTheirSizeAndScale_data();
    void picturesAreDrawnAtTheirSizeAndScale();
    void aboutBoxShowsTheBuildVersion();
    void manualIsLookedForNextToTheProgram();
    void missingManualIsReportedWithItsName();
    void sicherFreigebenDeletesClearsAndSwallows_data();
    void sicherFreigebenDeletesClearsAndSwallows();
};

namespace {

// Counts distinct colours, alpha included, over a grid of every third pixel in both directions, as
// a cheap sign that an image is a drawing. An 800 by 381 picture yields 267 by 127 = 33909
// samples.
int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    return int(colours.size());
}

// Records its destruction in `log` and throws from its destructor when told to.
struct Releasable
{
    // Keeps a reference to the very pointer variable that will hold the object, so the destructor
    // can see whether that variable was cleared before the delete.
    Releasable(Releasable *&variable, QStringList &log, bool throws) : m_variable(variable), m_log(log), m_throws(throws) {}
    // noexcept(false) lets the throw reach the caller. Destructors are implicitly noexcept, and a
    // throw from one would otherwise end the program through std::terminate.
    ~Releasable() noexcept(false)
    {
        m_log << (m_variable ? QStringLiteral("Variable noch gesetzt") : QStringLiteral("Variable leer"));
        if (m_throws)
            throw std::runtime_error("Fehler beim Freigeben");
    }
    Releasable *&m_variable;
    QStringList &m_log;
    bool m_throws;
};

} // namespace

// apply() changes the default locale for the whole process, so without this reset later tests
// would inherit the last row's locale.
void TestShell::cleanup()
{
    NumberFormats::apply(QLocale::c());
}

void TestShell::formatsNumbersInTheDefaultLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Germany") << QStringLiteral("de_DE") << 1234.5 << 1 << QStringLiteral("1.234,5");
    QTest::newRow("Germany, millions") << QStringLiteral("de_DE") << -1234567.891 << 2 << QStringLiteral("-1.234.567,89");
    QTest::newRow("Germany, rounded to whole") << QStringLiteral("de_DE") << 2.6 << 0 << QStringLiteral("3");
    QTest::newRow("negative decimals count as none") << QStringLiteral("de_DE") << 12.4 << -2 << QStringLiteral("12");
    // -0.04 rounds to -0.0 at one decimal, and the expected text drops that sign. The next row's
    // -0.06 rounds to -0.1 and keeps it.
    QTest::newRow("small loss rounds to plain zero") << QStringLiteral("de_DE") << -0.04 << 1 << QStringLiteral("0,0");
    QTest::newRow("small loss stays when shown") << QStringLiteral("de_DE") << -0.06 << 1 << QStringLiteral("-0,1");
    // Qt's locale data groups Austrian thousands with a no-break space.
    QTest::newRow("Austria") << QStringLiteral("de_AT") << 1234.5 << 1 << QStringLiteral("1\u00a0234,5");
    // Swiss grouping uses a right single quotation mark, with a point as decimal separator.
    QTest::newRow("Switzerland") << QStringLiteral("de_CH") << 1234.5 << 1 << QStringLiteral("1’234.5");
    QTest::newRow("United States") << QStringLiteral("en_US") << 1234.5 << 1 << QStringLiteral("1,234.5");
}

void TestShell::formatsNumbersInTheDefaultLocale()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    NumberFormats::apply(QLocale(locale));
    // Confirms that apply() really made the row's locale the default before formatting relies on
    // it.
    QCOMPARE(QLocale().name(), locale);
    QCOMPARE(NumberFormats::formatNumber(value, decimals), expected);
}

void TestShell::readsOnlyNumbersOfTheDefaultLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");
    const QString de = QStringLiteral("de_DE");
    QTest::newRow("plain") << de << QStringLiteral("1234,5") << true << 1234.5;
    QTest::newRow("grouped") << de << QStringLiteral("1.234.567,25") << true << 1234567.25;
    QTest::newRow("negative, blanks around") << de << QStringLiteral(" -0,25 ") << true << -0.25;
    QTest::newRow("leading comma") << de << QStringLiteral(",5") << true << 0.5;
    QTest::newRow("trailing comma") << de << QStringLiteral("12,") << true << 12.0;
    QTest::newRow("plus sign") << de << QStringLiteral("+7") << true << 7.0;
    QTest::newRow("empty") << de << QString() << false << 0.0;
    QTest::newRow("only a sign") << de << QStringLiteral("-") << false << 0.0;
    QTest::newRow("letters") << de << QStringLiteral("12a") << false << 0.0;
    QTest::newRow("text") << de << QStringLiteral("abc") << false << 0.0;
    // In German a point groups thousands. "12.5" has only one digit after the point, so it is
    // rejected instead of being read as 125.
    QTest::newRow("English decimal point read as grouping") << de << QStringLiteral("12.5") << false << 0.0;
    QTest::newRow("misplaced grouping") << de << QStringLiteral("1.23,4") << false << 0.0;
    QTest::newRow("two decimal separators") << de << QStringLiteral("1,2,3") << false << 0.0;
    QTest::newRow("exponent") << de << QStringLiteral("1e5") << false << 0.0;
    QTest::newRow("not a number") << de << QStringLiteral("nan") << false << 0.0;
    QTest::newRow("infinity") << de << QStringLiteral("inf") << false << 0.0;
    // Four hundred nines exceed the largest double, about 1.8e308, so the text must not come back
    // as infinity.
    QTest::newRow("too large to be finite") << de << QString(400, QLatin1Char('9')) << false << 0.0;
    // An ordinary blank, as a user types it, is accepted where the Austrian locale groups with a
    // no-break space.
    QTest::newRow("Austria, typed blank as grouping") << QStringLiteral("de_AT") << QStringLiteral("1 234,5") << true << 1234.5;
    QTest::newRow("Austria, no-break space") << QStringLiteral("de_AT") << QStringLiteral("1\u00a0234,5") << true << 1234.5;
    QTest::newRow("United States") << QStringLiteral("en_US") << QStringLiteral("1,234.5") << true << 1234.5;
    QTest::newRow("United States, comma as decimal") << QStringLiteral("en_US") << QStringLiteral("12,5") << false << 0.0;
}

void TestShell::readsOnlyNumbersOfTheDefaultLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    NumberFormats::apply(QLocale(locale));
    const std::optional<double> number = NumberFormats::parseNumber(text);
    QCOMPARE(number.has_value(), isNumber);
    // The value is read only when one is expected, since dereferencing an empty std::optional is
    // undefined.
    if (isNumber)
        QCOMPARE(*number, value);
}

void TestShell::startUpScreenIsItsPictureInAOnePixelFrame()
{
    StartUpScreen screen;
    screen.showNow();
    QVERIFY(screen.isVisible());
    QVERIFY(screen.windowFlags() & Qt::FramelessWindowHint);
    // 802 by 383 is the 800 by 381 picture checked below plus one pixel of frame on every side.
    QCOMPARE(screen.size(), QSize(802, 383));
    const QRect available = screen.screen()->availableGeometry();
    // The window must be centred on the screen's available area within one pixel, which leaves
    // room for rounding when the free space is odd.
    QVERIFY(qAbs(screen.frameGeometry().center().x() - available.center().x()) <= 1);
    QVERIFY(qAbs(screen.frameGeometry().center().y() - available.center().y()) <= 1);

    // The window shows nothing but its picture inside the frame.
    const QImage shown = screen.grab().toImage();
    // The picture is requested at the grabbed image's device pixel ratio, so both images are
    // compared at the same scale.
    const QImage picture = StartUpScreen::picture(shown.devicePixelRatio()).toImage();
    const QRgb frame = shown.pixel(0, 0);
    // One point on each side of the frame, including the bottom-right corner at 801, 382, must
    // show the corner's colour.
    for (const QPoint &edge : {QPoint(400, 0), QPoint(0, 190), QPoint(801, 382), QPoint(801, 100), QPoint(300, 382)})
        QCOMPARE(shown.pixel(edge), frame);
    // Picture pixel (x, y) must appear at window pixel (x + 1, y + 1). The list includes the
    // picture's four corners, where 799 and 380 are its last column and row.
    for (const QPoint &inside : {QPoint(0, 0), QPoint(799, 0), QPoint(0, 380), QPoint(799, 380), QPoint(400, 190),
                                 QPoint(60, 60), QPoint(700, 300)})
        QCOMPARE(shown.pixel(inside + QPoint(1, 1)), picture.pixel(inside));
    // Without this, the frame check could pass on a picture whose own corner already has the frame
    // colour.
    QVERIFY(picture.pixel(0, 0) != frame);
}

void TestShell::picturesAreDrawnAtTheirSizeAndScale_data()
{
    QTest::addColumn<QPixmap>("picture");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("scale");
    QTest::newRow("start-up") << StartUpScreen::picture(1.0) << QSize(800, 381) << 1.0;
    QTest::newRow("start-up on a high-density screen") << StartUpScreen::picture(2.0) << QSize(800, 381) << 2.0;
    QTest::newRow("about box") << AboutDialog::picture(1.0) << QSize(512, 280) << 1.0;
    QTest::newRow("logo") << ZuvaLogo::pixmap() << QSize(169, 81) << qApp->devicePixelRatio();
}

void TestShell::picturesAreDrawnAtTheirSizeAndScale()
{
    QFETCH(QPixmap, picture);
    QFETCH(QSize, size);
    QFETCH(qreal, scale);
    QCOMPARE(picture.deviceIndependentSize().toSize(), size);
    // Physical size is logical size times scale: 800 by 381 at 2.0 gives 1600 by 762 pixels.
    QCOMPARE(picture.size(), size * scale);
    // A drawing, not an empty or single-coloured area.
    const QImage image = picture.toImage();
    // The threshold is more than 40 sampled colours, and the failure message prints the count
    // actually found.
    QVERIFY2(distinctColours(image) > 40, qPrintable(QString::number(distinctColours(image))));
    // The centre pixel must be fully opaque, so a transparent pixmap with coloured edges fails.
    QCOMPARE(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
}

void TestShell::aboutBoxShowsTheBuildVersion()
{
    AboutDialog about;
    QCOMPARE(about.windowTitle(), QStringLiteral("ZUVA - Lumora"));
    // Children are found by object name, so renaming a widget in the dialog breaks these lookups.
    const auto *version = about.findChild<QLabel *>(QStringLiteral("lbVersion"));
    QVERIFY(version);
    // Adjacent literals concatenate, so the expected-version macro must expand to a string literal
    // supplied at build time.
    QCOMPARE(version->text(), QStringLiteral("Version: " ZUVA_EXPECTED_VERSION));
    const auto *picture = about.findChild<QLabel *>(QStringLiteral("Bild"));
    QVERIFY(picture);
    QCOMPARE(picture->pixmap().deviceIndependentSize().toSize(), QSize(512, 280));
    const auto *credits = about.findChild<QPlainTextEdit *>();
    QVERIFY(credits && credits->isReadOnly() && !credits->toPlainText().isEmpty());

    auto *close = about.findChild<QPushButton *>(QStringLiteral("btSchliessen"));
    QVERIFY(close);
    QCOMPARE(close->text(), QStringLiteral("&Schließen"));
    // open() shows the dialog modally but returns at once, unlike exec(), so the test can go on to
    // click the button.
    about.open();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!about.isVisible());
}

void TestShell::manualIsLookedForNextToTheProgram()
{
    const QString path = manualPath();
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("ZUVA_Handbuch.pdf"));
    QCOMPARE(QFileInfo(path).absoluteDir(), QDir(QCoreApplication::applicationDirPath()));
    // Both texts must name the file and give its full path with the platform's separators.
    for (const QString &message : {missingManualMessage(path), openFailedMessage(path)}) {
        QVERIFY2(message.contains(QStringLiteral("ZUVA_Handbuch.pdf")), qPrintable(message));
        QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    }
    // The missing-file and open-failed cases must use different texts so that they can be told
    // apart.
    QVERIFY(missingManualMessage(path) != openFailedMessage(path));
}

void TestShell::missingManualIsReportedWithItsName()
{
    // Precondition: no manual may sit next to the test program, otherwise openManual would not
    // take the missing-file branch.
    QVERIFY(!QFileInfo::exists(manualPath()));
    // The box is answered from inside its own event loop, as a user would close it.
    QString shown;
    // A zero-delay timer fires on the first event-loop pass, which here is inside the box that
    // openManual shows. If no QMessageBox is the active modal widget at that moment, shown stays
    // empty and the comparison below fails.
    QTimer::singleShot(0, this, [&shown] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    // The test expects false when the manual is missing.
    QVERIFY(!openManual(nullptr));
    QCOMPARE(shown, missingManualMessage(manualPath()));
}

void TestShell::sicherFreigebenDeletesClearsAndSwallows_data()
{
    QTest::addColumn<bool>("throws");
    QTest::newRow("quiet destructor") << false;
    QTest::newRow("throwing destructor") << true;
}

void TestShell::sicherFreigebenDeletesClearsAndSwallows()
{
    QFETCH(bool, throws);
    QStringList log;
    Releasable *object = nullptr;
    // The object is created after the variable exists so it can hold a reference to it. The
    // variable is nullptr only until this assignment completes.
    object = new Releasable(object, log, throws);

    // SicherFreigeben takes the pointer by reference so it can clear it. With throws set, the
    // destructor's exception must not leave the call, or the test would end here.
    SicherFreigeben(object);

    QCOMPARE(object, nullptr);
    // Deleted exactly once, and the variable was already empty while it went.
    QCOMPARE(log, QStringList{QStringLiteral("Variable leer")});
    // A second call on the now empty variable must do nothing, so the log keeps its single entry.
    SicherFreigeben(object);
    QCOMPARE(log.size(), 1);
}

} // namespace zuva

// QTEST_MAIN creates the application object and runs every private slot in declaration order.
QTEST_MAIN(zuva::TestShell)
#include "test_shell.moc"
