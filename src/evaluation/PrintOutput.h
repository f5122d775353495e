#pragma once

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace zuva {

// Where printouts and exported files go. The file dialog and the look-up of installed printers
// go through replaceable functions, so that window tests choose a file without a modal dialog
// and never reach a real printer.
class PrintOutput
{
public:
    // Asks for the name of a file to write; an empty text when the user cancels.
    using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &suggestedPath,
                                              const QString &filter)>;
    using PrinterCheck = std::function<bool()>;

    static QString chooseSaveFile(QWidget *parent, const QString &caption, const QString &suggestedPath,
                                  const QString &filter);
    // Whether the system has a printer to print on.
    static bool printerInstalled();

    // Install other functions (an empty one restores the file dialog or the system's look-up);
    // each returns the function it replaced.
    static FileChooser setFileChooser(FileChooser chooser);
    static PrinterCheck setPrinterCheck(PrinterCheck check);

    // Points the printer at a PDF file that the user chooses; false when the user cancels. The
    // suggested name is proposed in the user's documents folder.
    static bool choosePdfFile(QPrinter &printer, QWidget *parent, const QString &suggestedName);
    // A path in the user's documents folder for a suggested file name.
    static QString suggestedPath(const QString &fileName);
};

} // namespace zuva
