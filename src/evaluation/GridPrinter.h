#pragma once

#include "GridSnapshot.h"

#include <QDateTime>
#include <QFont>
#include <QString>
#include <QStringList>

class QPrinter;

namespace zuva {

// How a grid is put on paper: page header and footer (left, centre, right text, each line with
// its own font, placeholders as PagePlaceholders knows them), the text block printed before the
// grid on the first page, the fonts, and whether the columns are narrowed to the page width.
struct PrintSettings
{
    QString headerLeft, headerCentre, headerRight;
    QString footerLeft, footerCentre, footerRight;
    QFont headerFont;
    QFont footerFont;
    // Centred lines before the grid: the dataset's heading.
    QStringList headingLines;
    QFont headingFont;
    QFont gridFont;
    // "auf  eine Seite": columns wider together than the page are narrowed to fit its width.
    // Without it they keep their proportions from the screen, and columns that do not fit
    // continue on further pages.
    bool fitToPageWidth = false;
};

// Prints a grid snapshot over as many pages as it needs: the column titles at the top of every
// page, the rows as the screen shows them, the footer row after the last row.
class GridPrinter
{
public:
    GridPrinter(GridSnapshot grid, PrintSettings settings);

    // Throws ZuvaError when the printer (or the PDF file) cannot be opened. Returns the number
    // of pages printed.
    int print(QPrinter &printer, const QDateTime &printedAt = QDateTime::currentDateTime()) const;

private:
    struct Page;
    struct Layout;
    Layout layout(QPrinter &printer) const;

    GridSnapshot m_grid;
    PrintSettings m_settings;
};

} // namespace zuva
