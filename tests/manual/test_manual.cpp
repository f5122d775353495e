#include "AboutDialog.h"
#include "DatasetListWindow.h"
#include "EditorWindow.h"
#include "FieldTable.h"
#include "Help.h"
#include "ModalDriver.h"
#include "NumberFormats.h"
#include "SqlDatabase.h"
#include "WindowTestStore.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace zuva {

// Receives what the program hands to the desktop's viewer.
class ViewerRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

// The manual as the build makes it: what its text names, its contents, and how the program opens it.
class TestManual : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void namesEveryCaptionOfTheEditor();
    void namesEveryPresetOfTheShippedMaster();
    void contentsListEveryChapterWithItsPage();
    void pdfIsA4WithHeadersAndFooters();
    void helpButtonAndF1OpenItFromEveryWindow();

private:
    // Whether the manual's text contains `text`, blanks and line breaks counted as one blank.
    bool mentions(const QString &text) const;
    QStringList chapterTitles() const;

    // The text of each page of the PDF as pdftotext reads it, in drawing order: the page's
    // content first, then its header and footer.
    QStringList m_pages;
    QString m_flatText;
    QByteArray m_pdf;
    std::unique_ptr<WindowTestStore> m_db;
    qint64 m_dataset = 0;
};

namespace {

QString flat(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.replace(blanks, QStringLiteral(" ")).trimmed();
}

QString shippedMaster()
{
    return QDir(QStringLiteral(ZUVA_BIN_DIR)).filePath(QStringLiteral("ZUVA_Master.db"));
}

} // namespace

void TestManual::initTestCase()
{
    NumberFormats::apply(QLocale(QLocale::German, QLocale::Austria));
    QFile pdf(QDir(QStringLiteral(ZUVA_BIN_DIR)).filePath(QString::fromLatin1(ManualFileName)));
    QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(pdf.fileName()));
    m_pdf = pdf.readAll();
    // What a reader finds in the PDF, not what the build meant to put there.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        qFatal("pdftotext is missing: scripts/install-deps.sh installs poppler-utils");
    QProcess reader;
    reader.start(tool, {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf.fileName(),
                        QStringLiteral("-")});
    QVERIFY(reader.waitForFinished(60000));
    QCOMPARE(reader.exitCode(), 0);
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    m_pages = text.split(QLatin1Char('\f'));
    if (!m_pages.isEmpty() && m_pages.last().trimmed().isEmpty())
        m_pages.removeLast();
    m_flatText = flat(text);
    // The program looks for the manual beside itself; this test has a folder of its own.
    QFile::remove(manualPath());
    QVERIFY(QFile::copy(pdf.fileName(), manualPath()));
}

void TestManual::cleanupTestCase()
{
    QFile::remove(manualPath());
}

void TestManual::init()
{
    m_db = std::make_unique<WindowTestStore>(shippedMaster());
    m_dataset = m_db->addDataset(WindowTestStore::Graz, QStringLiteral("Graz"), QStringLiteral("Südhang"));
}

void TestManual::cleanup()
{
    m_db.reset();
}

bool TestManual::mentions(const QString &text) const
{
    return m_flatText.contains(flat(text));
}

QStringList TestManual::chapterTitles() const
{
    QStringList titles;
    const QDir chapters(QStringLiteral(ZUVA_SOURCE_DIR "/docs/handbuch"));
    for (const QString &name : chapters.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name)) {
        QFile file(chapters.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("# ")))
                titles << line.mid(2).trimmed();
    }
    titles << QStringLiteral("Eingabereferenz");
    return titles;
}

void TestManual::namesEveryCaptionOfTheEditor()
{
    EditorWindow editor(m_db->user(), m_db->master());
    editor.setValID(m_dataset);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));

    // What the window shows as captions: labels, buttons, group titles, tab titles and grid
    // column headings. The dataset's own values are data, not captions.
    const QStringList data = {QStringLiteral("Graz"), QStringLiteral("Südhang"), QString::number(WindowTestStore::Graz)};
    QStringList captions;
    const auto add = [&](QString text) {
        text.remove(QLatin1Char('&'));
        text = text.trimmed();
        static const QRegularExpression number(QStringLiteral("^[-+]?[0-9.,\\s€%]*$"));
        if (!text.isEmpty() && !number.match(text).hasMatch() && !data.contains(text) && !captions.contains(text))
            captions << text;
    };
    for (QTabWidget *tabs : editor.findChildren<QTabWidget *>())
        for (int i = 0; i < tabs->count(); ++i)
            add(tabs->tabText(i));
    for (QLabel *label : editor.findChildren<QLabel *>())
        if (label->pixmap().isNull() && label->objectName() != QLatin1String("Status"))
            add(label->text());
    for (QAbstractButton *button : editor.findChildren<QAbstractButton *>())
        add(button->text());
    for (QGroupBox *group : editor.findChildren<QGroupBox *>())
        add(group->title());
    for (QTableView *view : editor.findChildren<QTableView *>())
        if (view->model() != nullptr)
            for (int column = 0; column < view->model()->columnCount(); ++column)
                if (!view->isColumnHidden(column))
                    add(view->model()->headerData(column, Qt::Horizontal).toString());
    for (const EditorField &field : editorFields())
        add(QString::fromUtf8(field.caption));
    QVERIFY(captions.size() > 100);

    QStringList missing;
    for (const QString &caption : captions) {
        if (!mentions(caption)) {
            missing << caption;
            qWarning("Im Handbuch fehlt: %s", qPrintable(caption));
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 Beschriftungen fehlen").arg(missing.size())));
}

void TestManual::namesEveryPresetOfTheShippedMaster()
{
    SqlDatabase master(shippedMaster(), SqlDatabase::Mode::ReadOnly);
    QSqlQuery presets = master.exec(QStringLiteral("SELECT [Tabelle], [Feld], [Beschreibung], [Wert] FROM [FeldWerte]"));
    int count = 0;
    QStringList missing;
    while (presets.next()) {
        ++count;
        if (!mentions(presets.value(2).toString() + QStringLiteral(" – Wert ") + presets.value(3).toString()))
            missing << presets.value(0).toString() + QLatin1Char('.') + presets.value(1).toString() + QStringLiteral(": ")
                           + presets.value(2).toString();
    }
    QVERIFY(count > 50);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    // The default of every input is marked.
    QVERIFY(m_flatText.count(QStringLiteral("(Vorgabe)")) >= 40);
}

void TestManual::contentsListEveryChapterWithItsPage()
{
    QVERIFY(m_pages.size() >= 20);
    QVERIFY(m_pages.at(1).startsWith(QStringLiteral("Inhalt\n")));
    const QStringList titles = chapterTitles();
    QVERIFY(titles.size() >= 8);
    // The contents fill the pages from the second up to the first chapter.
    QString contents;
    for (const QString &page : m_pages.mid(1)) {
        if (page.startsWith(titles.first() + QLatin1Char('\n')))
            break;
        contents += page;
    }
    int previousPage = 0;
    for (const QString &title : titles) {
        // Each entry is the title and its page; the chapter begins that page.
        const QRegularExpression entry(QStringLiteral("^") + QRegularExpression::escape(title) + QStringLiteral(" ([0-9]+)$"),
                                       QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = entry.match(contents);
        QVERIFY2(match.hasMatch(), qPrintable(title));
        const int page = match.captured(1).toInt();
        QVERIFY2(page > previousPage && page <= m_pages.size(), qPrintable(title));
        QVERIFY2(flat(m_pages.at(page - 1)).startsWith(title + QLatin1Char(' ')),
                 qPrintable(title + QStringLiteral(" nicht am Anfang von Seite ") + QString::number(page)));
        previousPage = page;
    }
}

void TestManual::pdfIsA4WithHeadersAndFooters()
{
    QVERIFY(m_pdf.startsWith("%PDF-"));
    static const QRegularExpression pageObject(QStringLiteral("/Type\\s*/Page[^s]"));
    const QString pdf = QString::fromLatin1(m_pdf);
    const qsizetype pages = pdf.count(pageObject);
    QVERIFY2(pages >= 20, qPrintable(QString::number(pages)));
    // A4 is 595 × 842 points.
    static const QRegularExpression a4(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+595(\\.\\d+)?\\s+841(\\.\\d+)?\\s*\\]|"
                                                      "/MediaBox\\s*\\[\\s*0\\s+0\\s+595(\\.\\d+)?\\s+842(\\.\\d+)?\\s*\\]"));
    QCOMPARE(pdf.count(a4), pages);
    QCOMPARE(m_pages.size(), pages);
    // Every page but the title page carries the header and "Seite n von m" at its foot; a chapter's
    // pages name the chapter in the header.
    for (int page = 2; page <= pages; ++page) {
        const QString &text = m_pages.at(page - 1);
        QVERIFY2(text.contains(QStringLiteral("ZUVA - Lumora – Handbuch")), qPrintable(QString::number(page)));
        QVERIFY2(text.trimmed().endsWith(QStringLiteral("Seite %1 von %2").arg(page).arg(pages)),
                 qPrintable(QString::number(page)));
    }
    QVERIFY(m_pages.last().contains(QStringLiteral("ZUVA - Lumora – Handbuch Eingabereferenz")));
    // A paragraph split by a page break is written on one page each line, not on both pages with
    // the other page's lines merely clipped away: what a search or a screen reader finds in the
    // PDF is each line once.
    for (int page = 2; page < pages; ++page) {
        QStringList lines = m_pages.at(page - 1).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The header and the footer come after the page's content.
        while (!lines.isEmpty() && (lines.last().startsWith(QStringLiteral("Seite ")) || lines.last().contains(QStringLiteral("– Handbuch"))))
            lines.removeLast();
        const QString next = m_pages.at(page).section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(lines.isEmpty() || lines.last() != next, qPrintable(QStringLiteral("Seite %1: %2").arg(page).arg(next)));
    }
}

void TestManual::helpButtonAndF1OpenItFromEveryWindow()
{
    ViewerRecorder viewer;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "open");
    installHelpKey();
    const QUrl manual = QUrl::fromLocalFile(manualPath());

    DatasetListWindow list(m_db->user(), m_db->master(), m_db->editorFactory());
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QTest::keyClick(list.focusWidget() ? list.focusWidget() : &list, Qt::Key_F1);
    QCOMPARE(viewer.opened, QList<QUrl>{manual});

    EditorWindow editor(m_db->user(), m_db->master());
    editor.setValID(m_dataset);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QPushButton *help = nullptr;
    for (QPushButton *button : editor.findChildren<QPushButton *>())
        if (button->text() == QLatin1String("Hilfe..."))
            help = button;
    QVERIFY(help);
    QTest::mouseClick(help, Qt::LeftButton);
    QCOMPARE(viewer.opened.size(), 2);
    QCOMPARE(viewer.opened.last(), manual);

    // F1 on every tab of the editor, with the focus in a widget of that tab.
    auto *tabs = editor.findChild<QTabWidget *>();
    QVERIFY(tabs);
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        const qsizetype before = viewer.opened.size();
        QTest::keyClick(tabs->currentWidget(), Qt::Key_F1);
        QVERIFY2(viewer.opened.size() == before + 1, qPrintable(tabs->tabText(i)));
    }

    // A modal dialog: the about box.
    const qsizetype beforeDialog = viewer.opened.size();
    onNextModal([](QWidget *modal) {
        QTest::keyClick(modal, Qt::Key_F1);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    AboutDialog about(&editor);
    about.exec();
    QCOMPARE(viewer.opened.size(), beforeDialog + 1);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

} // namespace zuva

QTEST_MAIN(zuva::TestManual)
#include "test_manual.moc"
