#include "NumberFormats.h"

#include <algorithm>

namespace zuva {

void NumberFormats::applyUserLocale()
{
    apply(QLocale::system());
}

void NumberFormats::apply(const QLocale &locale)
{
    QLocale::setDefault(locale);
}

QString NumberFormats::formatNumber(double value, int decimals)
{
    const QLocale locale;
    const int places = std::max(decimals, 0);
    const QString text = locale.toString(value, 'f', places);
    // "-0,0" in a column of amounts reads like a small loss; it is nothing.
    const QString negative = locale.negativeSign();
    if (text.startsWith(negative) && text.mid(negative.size()) == locale.toString(0.0, 'f', places))
        return text.mid(negative.size());
    return text;
}

} // namespace zuva
