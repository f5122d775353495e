#pragma once

#include <QDateTime>
#include <QString>

namespace zuva {

// The placeholders of page header and footer texts, replaced on every printed page:
// "&[Page]" page number, "&[Pages]" number of pages, "&[Date]" and "&[ShortDate]" the date of
// printing in the locale's short form, "&[LongDate]" in its long form, "&[Time]" the time of
// printing. Any other text stays as it is.
class PagePlaceholders
{
public:
    static QString expand(const QString &text, int page, int pages, const QDateTime &printedAt);
};

} // namespace zuva
