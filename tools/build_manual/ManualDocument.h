#pragma once

#include <QString>

namespace zuva {

// Lays the manual's Markdown out on A4 pages and writes it as PDF: a title page, a table of
// contents with the page of every chapter and section, each chapter on a new page, the chapter's
// title in the page header and "Seite n von m" in the footer. Returns the number of pages.
// Throws ZuvaError when the file cannot be written.
int writeManualPdf(const QString &markdown, const QString &title, const QString &version,
                       const QString &pdfPath);

} // namespace zuva
