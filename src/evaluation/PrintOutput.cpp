/*
 * Routes the save-file dialog and the printer look-up through two replaceable function objects
 * held as function-local statics. chooseSaveFile and printerInstalled call whatever function is
 * currently installed. The setters install a new one and hand back the old one, so callers can
 * restore it. choosePdfFile joins the chooser with suggestedPath to send a QPrinter's output to a
 * PDF file.
 */
#include "PrintOutput.h"

#include <QDir>
#include <QFileDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace zuva {

namespace {

QString askWithDialog(QWidget *parent, const QString &caption, const QString &suggestedPath, const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, suggestedPath, filter);
}

bool systemHasPrinter()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

PrintOutput::FileChooser &fileChooser()
{
    // The real dialog is installed on first use and stays until a setter replaces it.
    static PrintOutput::FileChooser chooser = &askWithDialog;
    return chooser;
}

PrintOutput::PrinterCheck &printerCheck()
{
    static PrintOutput::PrinterCheck check = &systemHasPrinter;
    return check;
}

} // namespace

QString PrintOutput::chooseSaveFile(QWidget *parent, const QString &caption, const QString &suggestedPath,
                                    const QString &filter)
{
    return fileChooser()(parent, caption, suggestedPath, filter);
}

bool PrintOutput::printerInstalled()
{
    return printerCheck()();
}

PrintOutput::FileChooser PrintOutput::setFileChooser(FileChooser chooser)
{
    // The old function is moved out before the slot is reassigned. An empty argument reinstalls
    // the default, so the slot never stays empty.
    FileChooser previous = std::move(fileChooser());
    fileChooser() = chooser ? std::move(chooser) : FileChooser(&askWithDialog);
    return previous;
}

PrintOutput::PrinterCheck PrintOutput::setPrinterCheck(PrinterCheck check)
{
    PrinterCheck previous = std::move(printerCheck());
    printerCheck() = check ? std::move(check) : PrinterCheck(&systemHasPrinter);
    return previous;
}

bool PrintOutput::choosePdfFile(QPrinter &printer, QWidget *parent, const QString &suggestedName)
{
    QString path = chooseSaveFile(parent, QStringLiteral("Als PDF-Datei drucken"), suggestedPath(suggestedName),
                                  QStringLiteral("PDF-Dateien (*.pdf)"));
    // An empty path means the user cancelled; the printer is left unchanged.
    if (path.isEmpty())
        return false;
    // ".pdf" is appended unless the name already ends with it in any case: "Bewohner" becomes
    // "Bewohner.pdf", and "x.PDF" stays as it is.
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QLatin1String(".pdf");
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return true;
}

QString PrintOutput::suggestedPath(const QString &fileName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The home folder is used when the platform reports no documents location.
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(fileName);
}

} // namespace zuva
