/*
 * Fills the placeholders of one header or footer text for one page, writing the date and time in
 * the default locale's formats.
 */
#include "PagePlaceholders.h"

#include <QLocale>

namespace zuva {

QString PagePlaceholders::expand(const QString &text, int page, int pages, const QDateTime &printedAt)
{
    // A text without "&[" can hold no placeholder and is returned as it is, without any locale
    // formatting.
    if (!text.contains(QLatin1String("&[")))
        return text;
    const QLocale locale;
    const QString shortDate = locale.toString(printedAt.date(), QLocale::ShortFormat);
    QString result = text;
    // E.g. page 2 of 5 turns "Seite &[Page] von &[Pages]" into "Seite 2 von 5".
    result.replace(QLatin1String("&[Pages]"), QString::number(pages));
    result.replace(QLatin1String("&[Page]"), QString::number(page));
    result.replace(QLatin1String("&[ShortDate]"), shortDate);
    result.replace(QLatin1String("&[LongDate]"), locale.toString(printedAt.date(), QLocale::LongFormat));
    result.replace(QLatin1String("&[Date]"), shortDate);
    result.replace(QLatin1String("&[Time]"), locale.toString(printedAt.time(), QLocale::ShortFormat));
    return result;
}

} // namespace zuva
