/*
 * Builds the print dialog's widgets and turns them into PrintSettings for a GridPrinter. The
 * header and footer panels each hold three texts and a font; the texts are passed on unexpanded,
 * and their placeholders are filled in per page at print time. setGrid and setHeading supply what
 * to print. Each of preview, print and printToPdf builds a fresh GridPrinter from the current
 * settings, so edits in the dialog apply to the next output with no separate apply step. Errors
 * raised while printing are shown to the user, not passed on.
 */
#include "GridPrintDialog.h"

#include "CaptionButton.h"
#include "PrintOutput.h"
#include "UserMessages.h"
#include "ZuvaError.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace zuva {

namespace {

// Copies the application font and changes only its point size, so family and style follow the
// platform.
QFont fontOfSize(int points)
{
    QFont font = QApplication::font();
    font.setPointSize(points);
    return font;
}

QLineEdit *pageTextEdit(const QString &accessibleName, const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setAccessibleName(accessibleName);
    edit->setToolTip(QStringLiteral("Platzhalter: &[Page], &[Pages], &[Date], &[ShortDate], &[LongDate], &[Time]"));
    return edit;
}

} // namespace

GridPrintDialog::GridPrintDialog(QWidget *parent)
    : QDialog(parent), m_headerFont(fontOfSize(8)), m_footerFont(fontOfSize(8))
{
    setWindowTitle(QStringLiteral("drucke Auswahl"));
    setAccessibleName(QStringLiteral("drucke Auswahl"));
    setModal(true);

    // Creates one header or footer panel and hands its three edits back through the reference
    // parameters into the dialog's members; texts must hold three entries: left, centre, right.
    auto pagePanel = [this](const QString &caption, const QString &name, const QStringList &texts,
                            QLineEdit *&left, QLineEdit *&centre, QLineEdit *&right, QFont &font) {
        auto *box = new QGroupBox(caption, this);
        box->setAccessibleName(caption);
        left = pageTextEdit(name + QStringLiteral(" links"), texts.at(0), box);
        centre = pageTextEdit(name + QStringLiteral(" Mitte"), texts.at(1), box);
        right = pageTextEdit(name + QStringLiteral(" rechts"), texts.at(2), box);
        auto *fontButton = new QToolButton(box);
        fontButton->setText(QStringLiteral("Aa"));
        fontButton->setToolTip(QStringLiteral("wähle Font"));
        // Header and footer each have one; a screen reader hears which.
        fontButton->setAccessibleName(QStringLiteral("wähle Font: ") + name);
        // Any name other than "Kopfzeile" gets the footer's object name.
        fontButton->setObjectName(name == QStringLiteral("Kopfzeile") ? QStringLiteral("btKFont") : QStringLiteral("btFFont"));
        // The font is captured by reference to a dialog member, so the chosen font lands in
        // m_headerFont or m_footerFont and stays valid as long as the dialog.
        connect(fontButton, &QToolButton::clicked, this, [this, &font, caption] { chooseFont(font, caption); });
        auto *row = new QHBoxLayout(box);
        row->addWidget(left, 1);
        row->addWidget(centre, 1);
        row->addWidget(right, 1);
        row->addWidget(fontButton);
        return box;
    };

    auto *header = pagePanel(QStringLiteral("Kopfzeile:"), QStringLiteral("Kopfzeile"),
                             {QStringLiteral("&[Date]"), QString(), QStringLiteral("Seite: &[Page]")}, m_headerLeft,
                             m_headerCentre, m_headerRight, m_headerFont);
    auto *footer = pagePanel(QStringLiteral("Fußzeile:"), QStringLiteral("Fußzeile"),
                             {QStringLiteral("ZUVA"), QString(), QString()}, m_footerLeft, m_footerCentre,
                             m_footerRight, m_footerFont);

    auto *options = new QGroupBox(QStringLiteral("Optionen:"), this);
    options->setAccessibleName(QStringLiteral("Optionen:"));
    m_onePage = new QCheckBox(QStringLiteral("auf  eine Seite"), options);
    m_onePage->setAccessibleName(QStringLiteral("auf  eine Seite"));
    m_onePage->setToolTip(QStringLiteral("Spalten so schmal drucken, dass die Tabelle in die Seitenbreite passt"));
    auto *optionRow = new QHBoxLayout(options);
    optionRow->addWidget(m_onePage);
    optionRow->addStretch(1);

    auto *previewButton = captionButton(QStringLiteral("Vorschau"), this);
    auto *printButton = captionButton(QStringLiteral("Druck"), this);
    printButton->setToolTip(QStringLiteral("auf dem Standarddrucker drucken; ohne Drucker in eine PDF-Datei"));
    auto *pdfButton = captionButton(QStringLiteral("PDF-Datei..."), this);
    pdfButton->setToolTip(QStringLiteral("in eine PDF-Datei drucken"));
    auto *closeButton = captionButton(QStringLiteral("S&chließen"), this);
    connect(previewButton, &QPushButton::clicked, this, &GridPrintDialog::preview);
    connect(printButton, &QPushButton::clicked, this, qOverload<>(&GridPrintDialog::print));
    connect(pdfButton, &QPushButton::clicked, this, &GridPrintDialog::printToPdf);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout();
    buttons->addWidget(previewButton);
    buttons->addWidget(printButton);
    buttons->addWidget(pdfButton);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(footer);
    layout->addWidget(options);
    layout->addLayout(buttons);
    // Width fixed at 560 pixels; the height is what the layout asks for.
    resize(560, sizeHint().height());
}

void GridPrintDialog::setGrid(GridSnapshot grid)
{
    m_grid = std::move(grid);
}

void GridPrintDialog::setHeading(const QString &id, const QString &pg, const QString &pgName, const QString &beschreibung)
{
    m_id = id;
    m_pg = pg;
    m_pgName = pgName;
    m_beschreibung = beschreibung;
}

PrintSettings GridPrintDialog::printSettings() const
{
    PrintSettings settings;
    settings.headerLeft = m_headerLeft->text();
    settings.headerCentre = m_headerCentre->text();
    settings.headerRight = m_headerRight->text();
    settings.footerLeft = m_footerLeft->text();
    settings.footerCentre = m_footerCentre->text();
    settings.footerRight = m_footerRight->text();
    settings.headerFont = m_headerFont;
    settings.footerFont = m_footerFont;
    // An empty line, the dataset's ID, its municipality number and name, its description, an
    // empty line.
    settings.headingLines = {QString(), m_id, m_pg + QLatin1Char(' ') + m_pgName, m_beschreibung, QString()};
    // The heading and grid fonts are not offered in the dialog: they are the application font at
    // 12 and 9 points.
    settings.headingFont = fontOfSize(12);
    settings.gridFont = fontOfSize(9);
    settings.fitToPageWidth = m_onePage->isChecked();
    return settings;
}

void GridPrintDialog::preview()
{
    // Settings are taken once, when the preview opens; page and failure live on this stack frame
    // while exec() runs, which the by-reference captures rely on.
    const GridPrinter page(m_grid, printSettings());
    QString failure;
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Vorschau: ") + m_grid.caption);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&page, &failure](QPrinter *target) {
        // Caught inside the slot because exceptions must not propagate through Qt's signal
        // dispatch; the preview may repaint several times, and the last message is kept.
        try {
            page.print(*target);
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
    });
    dialog.exec();
    // Reported only after the preview window is closed.
    if (!failure.isEmpty())
        UserMessages::error(this, failure);
}

void GridPrintDialog::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // With a printer installed, this prints straight to the default QPrinter with no dialog;
    // without one, cancelling the file choice ends the call with nothing printed.
    if (!PrintOutput::printerInstalled() && !PrintOutput::choosePdfFile(printer, this, suggestedFileName()))
        return;
    printOn(printer);
}

void GridPrintDialog::printToPdf()
{
    QPrinter printer(QPrinter::HighResolution);
    if (PrintOutput::choosePdfFile(printer, this, suggestedFileName()))
        printOn(printer);
}

// Returns whether printing succeeded; on failure, the message of any std::exception thrown while
// printing has already been shown.
bool GridPrintDialog::printOn(QPrinter &printer)
{
    try {
        GridPrinter(m_grid, printSettings()).print(printer);
        return true;
    } catch (const std::exception &error) {
        UserMessages::error(this, QString::fromUtf8(error.what()));
        return false;
    }
}

void GridPrintDialog::chooseFont(QFont &font, const QString &title)
{
    QFontDialog dialog(font, this);
    dialog.setWindowTitle(QStringLiteral("wähle Font: ") + title);
    // Cancelling keeps the previous font.
    if (dialog.exec() == QDialog::Accepted)
        font = dialog.selectedFont();
}

QString GridPrintDialog::suggestedFileName() const
{
    // With id "123" and caption "Ausgaben (€)", "ZUVA 123 Ausgaben (€)" loses the parentheses and
    // euro sign to give "ZUVA 123 Ausgaben ". simplified() trims that, and replacing the spaces
    // yields "ZUVA_123_Ausgaben.pdf".
    QString name = QStringLiteral("ZUVA %1 %2").arg(m_id, m_grid.caption);
    // Removes characters not allowed in file names on common systems, plus parentheses and the
    // euro sign.
    name.remove(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|()€]")));
    return name.simplified().replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".pdf");
}

} // namespace zuva
