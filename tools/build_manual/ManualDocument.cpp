#include "ManualDocument.h"

#include "ZuvaError.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cmath>
#include <functional>
#include <vector>

namespace zuva {

namespace {

// Resolution of the layout: fine enough for print, coarse enough to lay out quickly (dots per inch).
constexpr int Resolution = 300;
// Page geometry of A4 in millimetres.
constexpr double PageWidthMm = 210.0;
constexpr double PageHeightMm = 297.0;
constexpr double LeftMm = 22.0;
constexpr double RightMm = 20.0;
constexpr double TopMm = 26.0;
constexpr double BottomMm = 24.0;
constexpr double HeaderMm = 14.0; // baseline of the page header from the top edge
constexpr double FooterMm = 284.0; // baseline of the footer from the top edge

// Millimetres in device pixels, for the page geometry.
double px(double mm)
{
    return mm / 25.4 * Resolution;
}

// Millimetres in the units of text formats (margins, padding, borders): the layout counts those
// in pixels of 96 dots per inch and scales them to the device itself.
double lp(double mm)
{
    return mm / 25.4 * 96.0;
}

struct Heading
{
    int level;
    QString text;
    int position; // of the heading's block in the document
};

std::vector<Heading> headings(const QTextDocument &document)
{
    std::vector<Heading> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level >= 1 && level <= 2)
            found.push_back({level, block.text(), block.position()});
    }
    return found;
}

QString cellText(QTextTable *table, int row, int column)
{
    const QTextTableCell cell = table->cellAt(row, column);
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

// Code (column and table names) a little smaller than the text, so that long names fit a column.
void shrinkCode(QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().fontFixedPitch())
                continue;
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            QTextCharFormat smaller;
            smaller.setFontPointSize(8.5);
            cursor.mergeCharFormat(smaller);
        }
    }
}

// Tables as Markdown gives them have no visible lines; a manual wants thin rules and some air.
void styleTables(QTextDocument &document)
{
    QVector<QTextTable *> tables;
    const std::function<void(QTextFrame *)> collect = [&](QTextFrame *frame) {
        for (QTextFrame *child : frame->childFrames()) {
            if (auto *table = qobject_cast<QTextTable *>(child))
                tables.push_back(table);
            collect(child);
        }
    };
    collect(document.rootFrame());
    for (QTextTable *table : tables) {
        QTextTableFormat format = table->format();
        format.setBorder(1.0);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderBrush(QColor(0x80, 0x80, 0x80));
        format.setBorderCollapse(true);
        format.setCellPadding(lp(1.0));
        format.setCellSpacing(0);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setHeaderRowCount(1);
        // The input reference: the column names need room, the decimals little.
        if (table->columns() == 5 && cellText(table, 0, 0) == QLatin1String("Eingabe")) {
            format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 31),
                                              QTextLength(QTextLength::PercentageLength, 25),
                                              QTextLength(QTextLength::PercentageLength, 18),
                                              QTextLength(QTextLength::PercentageLength, 10),
                                              QTextLength(QTextLength::PercentageLength, 16)});
        }
        table->setFormat(format);
        // Paragraph spacing inside cells would make every row three lines high.
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                QTextCursor cursor = table->cellAt(row, column).firstCursorPosition();
                cursor.setPosition(table->cellAt(row, column).lastCursorPosition().position(), QTextCursor::KeepAnchor);
                QTextBlockFormat tight;
                tight.setTopMargin(0);
                tight.setBottomMargin(0);
                cursor.mergeBlockFormat(tight);
            }
        }
        // The header row in bold on a light background.
        for (int column = 0; column < table->columns(); ++column) {
            QTextTableCell cell = table->cellAt(0, column);
            QTextCharFormat cellFormat = cell.format();
            cellFormat.setBackground(QColor(0xe8, 0xec, 0xf0));
            cell.setFormat(cellFormat);
        }
    }
}

// A block of code (commands, file contents): Markdown's fenced or indented code, set in a fixed-pitch font.
bool isCodeBlock(const QTextBlock &block)
{
    if (block.blockFormat().hasProperty(QTextFormat::BlockCodeFence) || block.blockFormat().nonBreakableLines())
        return true;
    // A table cell holding only a command is a cell, not a block of code.
    if (QTextCursor(block).currentTable() != nullptr)
        return false;
    bool any = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (!it.fragment().isValid())
            continue;
        if (!QFontInfo(it.fragment().charFormat().font()).fixedPitch())
            return false;
        any = true;
    }
    return any;
}

// Chapters begin a new page; sections get some air above them; code blocks (commands) are set a
// little smaller on a light background, so that a command line fits the page's width.
void styleBlocks(QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        QTextBlockFormat format;
        const QTextBlockFormat current = block.blockFormat();
        if (current.headingLevel() == 1) {
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            format.setTopMargin(0);
            format.setBottomMargin(lp(2.5));
        } else if (current.headingLevel() >= 2) {
            format.setTopMargin(lp(current.headingLevel() == 2 ? 5 : 3));
            format.setBottomMargin(lp(1.5));
        } else if (isCodeBlock(block)) {
            format.setBackground(QColor(0xf2, 0xf2, 0xf2));
            format.setLeftMargin(lp(4));
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            QTextCharFormat smaller;
            smaller.setFontPointSize(8.5);
            cursor.mergeCharFormat(smaller);
        } else {
            continue;
        }
        cursor.mergeBlockFormat(format);
    }
}

// The title page and the table of contents at the front; the page numbers are placeholders that
// fillContents() replaces once the pages are known. Returns the table.
QTextTable *insertFront(QTextDocument &document, const std::vector<Heading> &found, const QString &title,
                        const QString &version)
{
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::Start);
    // A block of its own in front of the first chapter, which keeps its heading and page break.
    cursor.insertBlock();
    cursor.movePosition(QTextCursor::Start);

    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setTopMargin(lp(70));
    QTextCharFormat big;
    big.setFontPointSize(30);
    big.setFontWeight(QFont::Bold);
    cursor.setBlockFormat(centred);
    cursor.setCharFormat(QTextCharFormat());
    cursor.insertText(title, big);
    QTextBlockFormat below = centred;
    below.setTopMargin(lp(8));
    QTextCharFormat sub;
    sub.setFontPointSize(18);
    cursor.insertBlock(below);
    cursor.insertText(QStringLiteral("Handbuch"), sub);
    QTextCharFormat small;
    small.setFontPointSize(11);
    cursor.insertBlock(below);
    cursor.insertText(QStringLiteral("Version %1").arg(version), small);
    below.setTopMargin(lp(30));
    cursor.insertBlock(below);
    cursor.insertText(QStringLiteral("Folgekosten und Einnahmen eines Wohnbaugebiets für die Gemeinde, "
                                     "Jahr für Jahr über zwanzig Jahre"),
                      small);

    QTextBlockFormat contentsHeading;
    contentsHeading.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    contentsHeading.setBottomMargin(lp(4));
    QTextCharFormat headingFormat;
    headingFormat.setFontPointSize(20);
    headingFormat.setFontWeight(QFont::Bold);
    cursor.insertBlock(contentsHeading);
    cursor.insertText(QStringLiteral("Inhalt"), headingFormat);

    QTextTableFormat tableFormat;
    tableFormat.setBorder(0);
    tableFormat.setCellPadding(lp(0.6));
    tableFormat.setCellSpacing(0);
    tableFormat.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    tableFormat.setColumnWidthConstraints(
        {QTextLength(QTextLength::PercentageLength, 90), QTextLength(QTextLength::PercentageLength, 10)});
    QTextTable *table = cursor.insertTable(static_cast<int>(found.size()), 2, tableFormat);
    QTextCharFormat chapter;
    chapter.setFontWeight(QFont::Bold);
    QTextCharFormat section;
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    QTextBlockFormat indent;
    for (int row = 0; row < static_cast<int>(found.size()); ++row) {
        const Heading &heading = found[static_cast<std::size_t>(row)];
        QTextCursor name = table->cellAt(row, 0).firstCursorPosition();
        indent.setLeftMargin(heading.level == 1 ? 0 : lp(6));
        indent.setTopMargin(heading.level == 1 ? lp(2) : 0);
        name.setBlockFormat(indent);
        name.insertText(heading.text, heading.level == 1 ? chapter : section);
        QTextCursor page = table->cellAt(row, 1).firstCursorPosition();
        page.setBlockFormat(right);
        page.insertText(QStringLiteral("000"), heading.level == 1 ? chapter : section);
    }
    return table;
}

// Lays the whole document out afresh. After an edit the layout is redone lazily and in parts, and
// with page breaks those parts can lose blocks that follow them; a fresh layout places every block.
void relayout(QTextDocument &document)
{
    document.markContentsDirty(0, document.characterCount());
    document.documentLayout()->documentSize();
}

// Moves every paragraph that the layout split over two pages onto the next page, whole. Qt draws
// a split paragraph on both pages and hides the part that does not belong there by clipping, but
// the hidden lines stay in the PDF's text: a search, a copy or a screen reader would meet them
// twice. Returns whether a paragraph was moved; the document must then be laid out again.
bool keepParagraphsTogether(QTextDocument &document, double pageHeight)
{
    bool moved = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        if (layout == nullptr || layout->lineCount() < 2 || QTextCursor(block).currentTable() != nullptr)
            continue;
        const double top = layout->position().y() + layout->lineAt(0).y();
        const QTextLine last = layout->lineAt(layout->lineCount() - 1);
        const double bottom = layout->position().y() + last.y() + last.height();
        const int firstPage = static_cast<int>((top + 2.0) / pageHeight);
        const int lastPage = static_cast<int>((bottom - 2.0) / pageHeight);
        const bool atPageTop = top - firstPage * pageHeight < 2.0;
        if (firstPage == lastPage || atPageTop || bottom - top > pageHeight / 2)
            continue;
        QTextBlockFormat format;
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(block).mergeBlockFormat(format);
        moved = true;
    }
    return moved;
}

// Writes the pages into the contents; returns whether any number changed.
bool fillContents(QTextTable *table, const std::vector<int> &pages)
{
    bool changed = false;
    for (int row = 0; row < table->rows(); ++row) {
        QTextTableCell cell = table->cellAt(row, 1);
        QTextCursor cursor = cell.firstCursorPosition();
        cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        const QString page = row < static_cast<int>(pages.size()) ? QString::number(pages[static_cast<std::size_t>(row)])
                                                                  : QStringLiteral("?");
        if (cursor.selectedText() != page) {
            const QTextCharFormat format = cursor.charFormat();
            cursor.insertText(page, format);
            changed = true;
        }
    }
    return changed;
}

} // namespace

int writeManualPdf(const QString &markdown, const QString &title, const QString &version, const QString &pdfPath)
{
    QPdfWriter writer(pdfPath);
    writer.setResolution(Resolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    writer.setTitle(title + QStringLiteral(" – Handbuch"));
    writer.setCreator(title);

    QTextDocument document;
    document.documentLayout()->setPaintDevice(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    // No ligatures: "fl" and "fi" stay two letters, so that searching, copying and reading the PDF
    // aloud find "Fläche" as it is written.
    font.setStyleStrategy(QFont::PreferNoShaping);
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    styleTables(document);
    shrinkCode(document);
    styleBlocks(document);

    // Whole device pixels: the layout keeps positions in fixed point, and a page height it cannot
    // represent exactly lets a line at a page break overlap both pages.
    const QSizeF body(std::floor(px(PageWidthMm - LeftMm - RightMm)), std::floor(px(PageHeightMm - TopMm - BottomMm)));
    document.setPageSize(body);

    const std::vector<Heading> chapterHeadings = headings(document);
    QTextTable *contents = insertFront(document, chapterHeadings, title, version);
    const auto pageOf = [&](int position) {
        // The first line, not the block: a block that breaks to a new page may begin on the old one.
        const QTextBlock block = document.findBlock(position);
        double top = document.documentLayout()->blockBoundingRect(block).top();
        if (block.layout() != nullptr && block.layout()->lineCount() > 0)
            top = block.layout()->position().y() + block.layout()->lineAt(0).y();
        // The layout puts a page's first block a fraction of a pixel above the page's top.
        return static_cast<int>((top + 2.0) / body.height()) + 1;
    };
    // The contents grow the front by whole pages; two rounds settle every number.
    for (int round = 0; round < 6; ++round) {
        relayout(document);
        for (int pass = 0; pass < 20 && keepParagraphsTogether(document, body.height()); ++pass)
            relayout(document);
        std::vector<int> pages;
        for (const Heading &heading : headings(document))
            if (heading.position > contents->lastPosition())
                pages.push_back(pageOf(heading.position));
        if (!fillContents(contents, pages))
            break;
    }
    relayout(document);

    // Which chapter each page belongs to, for the header.
    const int pageCount = document.pageCount();
    std::vector<QString> chapterOfPage(static_cast<std::size_t>(pageCount) + 1);
    for (const Heading &heading : headings(document))
        if (heading.level == 1 && heading.position > contents->lastPosition())
            for (int page = pageOf(heading.position); page <= pageCount; ++page)
                chapterOfPage[static_cast<std::size_t>(page)] = heading.text;

    QPainter painter;
    if (!painter.begin(&writer))
        throw ZuvaError(QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden.").arg(pdfPath).toStdString());
    QFont marginFont(font);
    marginFont.setPointSizeF(8.5);
    const QColor grey(0x55, 0x55, 0x55);
    for (int page = 1; page <= pageCount; ++page) {
        if (page > 1)
            writer.newPage();
        painter.save();
        painter.translate(px(LeftMm), px(TopMm) - (page - 1) * body.height());
        QAbstractTextDocumentLayout::PaintContext context;
        // Half a pixel inside the page: a line that begins exactly where the next page begins (or
        // ends where this one begins) belongs to one page only and is not written into both.
        context.clip = QRectF(0, (page - 1) * body.height() + 0.5, body.width(), body.height() - 1.0);
        context.palette.setColor(QPalette::Text, Qt::black);
        painter.setClipRect(context.clip);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
        if (page == 1)
            continue; // the title page has no header and footer
        painter.setFont(marginFont);
        painter.setPen(grey);
        const QRectF header(px(LeftMm), px(HeaderMm) - px(5), body.width(), px(6));
        painter.drawText(header, Qt::AlignLeft | Qt::AlignBottom, title + QStringLiteral(" – Handbuch"));
        painter.drawText(header, Qt::AlignRight | Qt::AlignBottom, chapterOfPage[static_cast<std::size_t>(page)]);
        painter.drawLine(QPointF(px(LeftMm), px(HeaderMm) + px(1)),
                         QPointF(px(LeftMm) + body.width(), px(HeaderMm) + px(1)));
        const QRectF footer(px(LeftMm), px(FooterMm) - px(5), body.width(), px(6));
        painter.drawText(footer, Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("Seite %1 von %2").arg(page).arg(pageCount));
    }
    if (!painter.end())
        throw ZuvaError(QStringLiteral("Die Datei „%1“ konnte nicht vollständig geschrieben werden.").arg(pdfPath).toStdString());
    return pageCount;
}

} // namespace zuva
