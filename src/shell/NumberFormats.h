#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace zuva {

// The one number and date format of the whole program: the user's locale, made the default of
// every QLocale once at start-up, before any window exists.
class NumberFormats
{
public:
    // Takes the user's locale from the system.
    static void applyUserLocale();
    // Takes the given locale; for tests and for a program started with a fixed locale.
    static void apply(const QLocale &locale);

    // `value` with `decimals` decimal places (negative counts as 0) and the thousands separator
    // of the default locale: 1234.5 with 1 decimal is "1.234,5" in Germany. A value that rounds
    // to zero is shown without a minus sign.
    static QString formatNumber(double value, int decimals);

    // Reads a number as the user types it in the default locale: an optional sign, digits with or
    // without the locale's digit grouping (in its proper places), an optional decimal separator
    // with decimals. "1.234,5", "1234,5", "-0,25" and ",5" in Germany. Anything else (letters,
    // exponents, "nan", "inf", the other decimal separator, misplaced grouping, an empty text)
    // gives std::nullopt; so does a number too large to be finite.
    static std::optional<double> parseNumber(const QString &text);
};

} // namespace zuva
