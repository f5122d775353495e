/*
 * Lays a GridSnapshot out on printer pages and paints it. layout() works in the printer's device
 * pixels: it scales the screen column widths, narrows them to the page width on request, splits
 * the columns into bands that fit side by side, and cuts each band's lines into pages. print()
 * opens the painter and computes the layout for that printer. On each page it draws the header and
 * footer with placeholders filled, the heading on the very first page only, the title row, then
 * that page's rows and possibly the footer row.
 */
#include "GridPrinter.h"

#include "PagePlaceholders.h"
#include "ZuvaError.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace zuva {

namespace {

// Column widths on screen are in logical pixels of 96 per inch.
constexpr double ScreenDpi = 96.0;
// At the printer's dots per inch, one millimetre is dpi / 25.4 device pixels: about 47.2 at 1200
// dpi.
constexpr double MillimetresPerInch = 25.4;

const QColor LineColour(150, 150, 150);
const QColor TitleBackground(228, 228, 228);
const QColor FooterBackground(242, 242, 242);

Qt::Alignment cellAlignment(Qt::Alignment alignment)
{
    // Keeps the cell's horizontal alignment but always centres the text vertically in the row.
    return (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
}

} // namespace

struct GridPrinter::Page
{
    // Index into Layout::bands; all pages of band 0 come first, then those of band 1, and so on.
    int band = 0;
    // Lines are the rows of the grid followed by its footer row.
    int firstLine = 0;
    int lineCount = 0;
    // True only for the first page of the whole printout.
    bool heading = false;
};

struct GridPrinter::Layout
{
    // All lengths are in device pixels of the printer's paint rectangle.
    double width = 0;
    double height = 0;
    double millimetre = 0;
    double headerHeight = 0;
    double footerHeight = 0;
    double headingHeight = 0;
    double rowHeight = 0;
    std::vector<double> columnWidths;
    // Columns [first, last) printed side by side.
    std::vector<std::pair<int, int>> bands;
    std::vector<Page> pages;
};

GridPrinter::GridPrinter(GridSnapshot grid, PrintSettings settings)
    : m_grid(std::move(grid)), m_settings(std::move(settings))
{
}

GridPrinter::Layout GridPrinter::layout(QPrinter &printer) const
{
    Layout l;
    const double dpi = printer.resolution();
    const QRectF paintRect = printer.pageLayout().paintRectPixels(printer.resolution());
    l.width = paintRect.width();
    l.height = paintRect.height();
    l.millimetre = dpi / MillimetresPerInch;

    const QFontMetricsF header(m_settings.headerFont, &printer);
    const QFontMetricsF footer(m_settings.footerFont, &printer);
    const QFontMetricsF heading(m_settings.headingFont, &printer);
    const QFontMetricsF grid(m_settings.gridFont, &printer);
    l.headerHeight = header.height();
    l.footerHeight = footer.height();
    l.headingHeight = heading.lineSpacing() * static_cast<double>(m_settings.headingLines.size());
    // Each row is the grid font's height plus 1.5 mm of air.
    l.rowHeight = grid.height() + 1.5 * l.millimetre;

    // Columns keep their proportions from the screen.
    const double scale = dpi / ScreenDpi;
    double total = 0;
    for (int c = 0; c < m_grid.columnCount(); ++c) {
        // Each column is at least 4 mm wide. At 1200 dpi the scale is 12.5, so a 100-pixel screen
        // column prints 1250 device pixels wide.
        const double width = std::max(4.0 * l.millimetre, m_grid.widths[static_cast<std::size_t>(c)] * scale);
        l.columnWidths.push_back(width);
        total += width;
    }
    if (m_settings.fitToPageWidth && total > l.width) {
        // The widest columns give way first, down to a common width: narrow columns of years
        // and amounts stay readable while a long label column is cut.
        std::vector<double> sorted = l.columnWidths;
        std::sort(sorted.begin(), sorted.end());
        double cap = 0;
        double narrower = 0;
        // Finds the cap that makes the widths sum to the page width. With page width 1000 and
        // widths 100, 200 and 900, the cap 333 exceeds 100 and then 450 exceeds 200, but 700 is
        // below 900. The cap is therefore 700, and the widths become 100, 200 and 700.
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            const double remaining = static_cast<double>(sorted.size() - i);
            cap = (l.width - narrower) / remaining;
            if (cap <= sorted[i])
                break;
            narrower += sorted[i];
        }
        for (double &width : l.columnWidths)
            width = std::min(width, cap);
    }
    // Without fitting, only a column wider than the page itself is cut to the page width.
    for (double &width : l.columnWidths)
        width = std::min(width, l.width);
    int first = 0;
    while (first < m_grid.columnCount()) {
        int last = first;
        double used = 0;
        // A band always takes its first column; further columns join while the sum stays within
        // the page width plus half a pixel of rounding slack.
        while (last < m_grid.columnCount()
               && (last == first || used + l.columnWidths[static_cast<std::size_t>(last)] <= l.width + 0.5)) {
            used += l.columnWidths[static_cast<std::size_t>(last)];
            ++last;
        }
        l.bands.emplace_back(first, last);
        first = last;
    }
    // A snapshot with no columns still gets one empty band, so one page is printed.
    if (l.bands.empty())
        l.bands.emplace_back(0, 0);

    // The footer counts as one more line after the rows, when the snapshot has one.
    const int lines = static_cast<int>(m_grid.rows.size()) + (m_grid.footer.empty() ? 0 : 1);
    const double gap = 3.0 * l.millimetre;
    for (int band = 0; band < static_cast<int>(l.bands.size()); ++band) {
        int line = 0;
        do {
            Page page;
            page.band = band;
            page.heading = l.pages.empty();
            page.firstLine = line;
            // Room for lines is the page height less the header, the footer, two gaps and the
            // title row repeated on every page; the first page also gives up the heading and its
            // gap.
            double room = l.height - l.headerHeight - l.footerHeight - 2 * gap - l.rowHeight;
            if (page.heading)
                room -= l.headingHeight + gap;
            // At least one line per page, even if the room is smaller than a row, and the do-while
            // gives every band at least one page. If 50.7 rows fit, 50 lines go on a page, and 120
            // lines take pages of 50, 50 and 20 per band.
            const int fits = std::max(1, static_cast<int>(std::floor(room / l.rowHeight)));
            page.lineCount = std::min(fits, lines - line);
            line += page.lineCount;
            l.pages.push_back(page);
        } while (line < lines);
    }
    return l;
}

int GridPrinter::print(QPrinter &printer, const QDateTime &printedAt) const
{
    printer.setDocName(m_grid.caption);
    printer.setCreator(QStringLiteral("ZUVA - Lumora"));
    QPainter painter;
    // If the painter cannot start, a set output file name is blamed; otherwise the message names
    // the printer.
    if (!painter.begin(&printer)) {
        if (!printer.outputFileName().isEmpty())
            throw ZuvaError(QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden.")
                                .arg(QDir::toNativeSeparators(printer.outputFileName()))
                                .toStdString());
        throw ZuvaError(QStringLiteral("Der Drucker „%1“ kann nicht angesprochen werden.").arg(printer.printerName()).toStdString());
    }
    const Layout l = layout(printer);
    // The total page count is what the &[Pages] placeholder shows on every page.
    const int pages = static_cast<int>(l.pages.size());
    const double gap = 3.0 * l.millimetre;
    const double padding = l.millimetre;
    QPen gridPen(LineColour);
    // Grid lines are 0.2 mm wide but never thinner than one device pixel.
    gridPen.setWidthF(std::max(1.0, 0.2 * l.millimetre));
    QFont bold = m_settings.gridFont;
    bold.setBold(true);
    const QFontMetricsF gridMetrics(m_settings.gridFont, &printer);
    const QFontMetricsF boldMetrics(bold, &printer);

    auto drawBand = [&](double top, double height, const QFont &font, const QString &left, const QString &centre,
                        const QString &right, int pageNumber) {
        painter.setPen(Qt::black);
        painter.setFont(font);
        // The three texts share one rectangle across the page width, aligned left, centred and
        // right.
        const QRectF band(0, top, l.width, height);
        painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, PagePlaceholders::expand(left, pageNumber, pages, printedAt));
        painter.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter,
                         PagePlaceholders::expand(centre, pageNumber, pages, printedAt));
        painter.drawText(band, Qt::AlignRight | Qt::AlignVCenter,
                         PagePlaceholders::expand(right, pageNumber, pages, printedAt));
    };
    auto drawRow = [&](double top, const std::vector<SnapshotCell> &cells, std::pair<int, int> band, const QFont &font,
                       const QFontMetricsF &metrics, const QColor &background) {
        // x restarts at the left edge, so each band's columns begin at the page margin.
        double x = 0;
        painter.setFont(font);
        for (int c = band.first; c < band.second; ++c) {
            const double width = l.columnWidths[static_cast<std::size_t>(c)];
            const QRectF cell(x, top, width, l.rowHeight);
            // An invalid QColor, as passed for data rows, leaves the cell unfilled.
            if (background.isValid())
                painter.fillRect(cell, background);
            painter.setPen(gridPen);
            painter.drawRect(cell);
            // A row with fewer cells than the band's columns still gets empty framed cells.
            if (c < static_cast<int>(cells.size())) {
                const SnapshotCell &content = cells[static_cast<std::size_t>(c)];
                const QRectF inner = cell.adjusted(padding, 0, -padding, 0);
                painter.setPen(Qt::black);
                // Text is cut with an ellipsis to the cell width, less 1 mm of padding on each
                // side.
                painter.drawText(inner, cellAlignment(content.alignment),
                                 metrics.elidedText(content.text, Qt::ElideRight, inner.width()));
            }
            x += width;
        }
    };

    for (int index = 0; index < pages; ++index) {
        const Page &page = l.pages[static_cast<std::size_t>(index)];
        // Every page after the first needs newPage(), and a refusal aborts with ZuvaError.
        if (index > 0 && !printer.newPage())
            throw ZuvaError("Der Drucker hat keine neue Seite angenommen.");
        // Page numbers given to the placeholders start at 1.
        drawBand(0, l.headerHeight, m_settings.headerFont, m_settings.headerLeft, m_settings.headerCentre,
                 m_settings.headerRight, index + 1);
        drawBand(l.height - l.footerHeight, l.footerHeight, m_settings.footerFont, m_settings.footerLeft,
                 m_settings.footerCentre, m_settings.footerRight, index + 1);

        double y = l.headerHeight + gap;
        if (page.heading) {
            painter.setPen(Qt::black);
            painter.setFont(m_settings.headingFont);
            const QFontMetricsF heading(m_settings.headingFont, &printer);
            for (const QString &line : m_settings.headingLines) {
                painter.drawText(QRectF(0, y, l.width, heading.lineSpacing()), Qt::AlignHCenter | Qt::AlignVCenter, line);
                y += heading.lineSpacing();
            }
            y += gap;
        }
        const std::pair<int, int> band = l.bands[static_cast<std::size_t>(page.band)];
        // The title row is repeated on each page of every band.
        drawRow(y, m_grid.titles, band, m_settings.gridFont, gridMetrics, TitleBackground);
        y += l.rowHeight;
        for (int line = page.firstLine; line < page.firstLine + page.lineCount; ++line) {
            // Lines beyond the data rows are the footer row, printed bold on its own background.
            if (line < static_cast<int>(m_grid.rows.size()))
                drawRow(y, m_grid.rows[static_cast<std::size_t>(line)], band, m_settings.gridFont, gridMetrics, QColor());
            else
                drawRow(y, m_grid.footer, band, bold, boldMetrics, FooterBackground);
            y += l.rowHeight;
        }
    }
    painter.end();
    return pages;
}

} // namespace zuva
