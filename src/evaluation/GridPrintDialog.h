#pragma once

#include "GridPrinter.h"
#include "GridSnapshot.h"

#include <QDialog>
#include <QFont>

class QCheckBox;
class QLineEdit;

namespace zuva {

// "drucke Auswahl": the print dialog of an editor window (TfrmDruckGrid). One per window; it
// keeps the user's header and footer texts, fonts and "auf  eine Seite" for every later print
// of the window. Before each showing the window sets the grid and the dataset's heading.
class GridPrintDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GridPrintDialog(QWidget *parent = nullptr);

    // DBGrid: what to print, as the grid shows it now.
    void setGrid(GridSnapshot grid);
    const GridSnapshot &grid() const { return m_grid; }
    // ID, PG, PG_Name and Beschreibung of the dataset, as text.
    void setHeading(const QString &id, const QString &pg, const QString &pgName, const QString &beschreibung);

    // UebernehmeDruckoptionen: the settings the next preview or print uses.
    PrintSettings printSettings() const;

    // btVorschauClick: the print preview, in a window of its own.
    void preview();
    // btDruckClick: prints on the current printer without a further dialog; where no printer
    // is installed, into a PDF file the user chooses.
    void print();
    // Prints into a PDF file the user chooses.
    void printToPdf();

private:
    void chooseFont(QFont &font, const QString &title);
    bool printOn(QPrinter &printer);
    QString suggestedFileName() const;

    GridSnapshot m_grid;
    QString m_id, m_pg, m_pgName, m_beschreibung;
    QLineEdit *m_headerLeft = nullptr;
    QLineEdit *m_headerCentre = nullptr;
    QLineEdit *m_headerRight = nullptr;
    QLineEdit *m_footerLeft = nullptr;
    QLineEdit *m_footerCentre = nullptr;
    QLineEdit *m_footerRight = nullptr;
    QCheckBox *m_onePage = nullptr;
    QFont m_headerFont;
    QFont m_footerFont;
};

} // namespace zuva
