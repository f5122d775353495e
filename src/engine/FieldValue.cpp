/*
 * Converts the database's variant cell values (empty, whole number, double or text) into the
 * numbers and texts the engine uses. It also builds German messages that name a value and where it
 * came from. Text is trimmed, a leading plus sign is dropped, and the rest is parsed with
 * from_chars, with a retry after commas become points. Unparsable or non-finite input is refused
 * through refuse, which throws ZuvaError; an empty cell reads as 0 or an empty text.
 */
#include "FieldValue.h"

#include "MessageText.h"
#include "ZuvaError.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace zuva {

namespace {

// Whole numbers up to this magnitude are exact as doubles (2^53 ≈ 9.007e15).
constexpr double GroessteGanzeZahl = 9.0e15;

std::string_view trimmed(std::string_view text)
{
    // Only space, tab, CR and LF count as whitespace; text made only of these becomes empty.
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos)
        return {};
    const auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

enum class Parsed { Empty, Number, OutOfRange, NoNumber };

Parsed parseWhole(std::string_view text, double &value)
{
    // from_chars parses independently of the locale and accepts neither whitespace nor a leading
    // plus.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Any leftover character makes the text no number, even if a prefix parsed: "12 m" is refused.
    if (ptr != text.data() + text.size())
        return Parsed::NoNumber;
    // A value beyond the range of double, such as "1e400".
    if (ec == std::errc::result_out_of_range)
        return Parsed::OutOfRange;
    return ec == std::errc() ? Parsed::Number : Parsed::NoNumber;
}

Parsed parseText(std::string_view text, double &value)
{
    std::string_view t = trimmed(text);
    if (t.empty())
        return Parsed::Empty;
    // An explicit plus sign, as some spreadsheets write it.
    if (t.size() > 1 && t.front() == '+' && t[1] != '-' && t[1] != '+')
        t.remove_prefix(1);
    const Parsed parsed = parseWhole(t, value);
    if (parsed != Parsed::NoNumber)
        return parsed;
    // Values typed with a decimal comma are still numbers.
    std::string withPoint(t);
    // Every comma becomes a point, so "1,5" reads as 1.5; "1,234,5" becomes "1.234.5" and still
    // fails.
    for (char &c : withPoint)
        if (c == ',')
            c = '.';
    return parseWhole(withPoint, value);
}

[[noreturn]] void refuse(const FieldValue &value, const FieldSource &source, const std::string &problem)
{
    throw ZuvaError("Der Wert " + describeValue(value) + " " + describeSource(source) + " " + problem);
}

constexpr const char *NichtEndlich = "ist keine endliche Zahl.";
constexpr const char *AusserhalbDesZahlenbereichs = "liegt außerhalb des Zahlenbereichs (keine endliche Zahl).";

double parseNumber(const FieldValue &value, const std::string &text, const FieldSource &source)
{
    double number = 0.0;
    // The refusing cases need no break, because refuse never returns.
    switch (parseText(text, number)) {
    // Blank text reads as 0, like an empty cell.
    case Parsed::Empty:
        return 0.0;
    case Parsed::OutOfRange:
        refuse(value, source, AusserhalbDesZahlenbereichs);
    case Parsed::NoNumber:
        refuse(value, source, "ist keine Zahl.");
    case Parsed::Number:
        break;
    }
    // from_chars accepts "inf" and "nan", which are refused here.
    if (!std::isfinite(number))
        refuse(value, source, NichtEndlich);
    return number;
}

} // namespace

std::string describeSource(const FieldSource &source)
{
    std::string text = "in der Spalte " + std::string(source.column) + " der Tabelle " + std::string(source.table);
    // A dataset id of 0 marks a source in the reference database, with an optional row
    // description.
    if (source.dataset != 0)
        return text + " (Datensatz " + std::to_string(source.dataset) + ")";
    text += " der Stammdatenbank";
    if (!source.row.empty())
        text += " (" + std::string(source.row) + ")";
    return text;
}

std::string describeValue(const FieldValue &value)
{
    if (const auto *i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    if (const auto *d = std::get_if<double>(&value)) {
        if (std::isnan(*d))
            return "nan";
        if (std::isinf(*d))
            return *d > 0 ? "inf" : "-inf";
        std::ostringstream out;
        // 17 significant digits are enough for a double to round-trip.
        out.precision(17);
        out << *d;
        return out.str();
    }
    if (const auto *s = std::get_if<std::string>(&value))
        return quotedForMessage(*s);
    return "(leer)";
}

void requireFinite(const FieldValue &value, const FieldSource &source)
{
    // This only checks. A whole number or an empty cell passes, and so does text that is empty or
    // no number at all.
    if (const auto *d = std::get_if<double>(&value)) {
        if (!std::isfinite(*d))
            refuse(value, source, NichtEndlich);
    } else if (const auto *s = std::get_if<std::string>(&value)) {
        double number = 0.0;
        const Parsed parsed = parseText(*s, number);
        if (parsed == Parsed::OutOfRange)
            refuse(value, source, AusserhalbDesZahlenbereichs);
        if (parsed == Parsed::Number && !std::isfinite(number))
            refuse(value, source, NichtEndlich);
    }
}

bool fieldIsNull(const FieldValue &value)
{
    return std::holds_alternative<std::monostate>(value);
}

double fieldAsDouble(const FieldValue &value, const FieldSource &source)
{
    if (const auto *i = std::get_if<std::int64_t>(&value))
        return static_cast<double>(*i);
    if (const auto *d = std::get_if<double>(&value)) {
        if (!std::isfinite(*d))
            refuse(value, source, NichtEndlich);
        return *d;
    }
    if (const auto *s = std::get_if<std::string>(&value))
        return parseNumber(value, *s, source);
    // An empty cell reads as 0.
    return 0.0;
}

std::int64_t fieldAsInt(const FieldValue &value, const FieldSource &source)
{
    if (const auto *i = std::get_if<std::int64_t>(&value)) {
        // The bound of ±9e15 keeps the value exact when it is later used as a double.
        if (*i < -static_cast<std::int64_t>(GroessteGanzeZahl) || *i > static_cast<std::int64_t>(GroessteGanzeZahl))
            refuse(value, source, "ist zu groß für eine ganze Zahl der Berechnung.");
        return *i;
    }
    const double d = fieldAsDouble(value, source);
    if (std::fabs(d) > GroessteGanzeZahl)
        refuse(value, source, "ist zu groß für eine ganze Zahl der Berechnung.");
    // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<std::int64_t>(std::llround(d));
}

std::int64_t fieldAsIntInRange(const FieldValue &value, const FieldSource &source, std::int64_t minimum,
                               std::int64_t maximum)
{
    const auto outside = [&] {
        refuse(value, source,
               "liegt außerhalb des erlaubten Bereichs von " + std::to_string(minimum) + " bis "
                   + std::to_string(maximum) + ".");
    };
    if (const auto *i = std::get_if<std::int64_t>(&value)) {
        if (*i < minimum || *i > maximum)
            outside();
        return *i;
    }
    const double d = fieldAsDouble(value, source);
    // The bounds are widened by 0.5 so that values rounding into range pass. For the range 1 …
    // 9999, 0.6 passes and rounds to 1, while 0.5 is refused.
    if (!(d > static_cast<double>(minimum) - 0.5 && d < static_cast<double>(maximum) + 0.5))
        outside();
    return static_cast<std::int64_t>(std::llround(d));
}

std::int64_t fieldAsYear(const FieldValue &value, const FieldSource &source)
{
    return fieldAsIntInRange(value, source, KleinstesJahr, GroesstesJahr);
}

std::string fieldAsString(const FieldValue &value)
{
    if (const auto *s = std::get_if<std::string>(&value))
        return *s;
    if (const auto *i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    if (const auto *d = std::get_if<double>(&value)) {
        std::ostringstream out;
        // 15 significant digits drop binary noise, so 3.0 prints as "3" and 0.1 as "0.1".
        out.precision(15);
        out << *d;
        return out.str();
    }
    // An empty cell gives an empty text.
    return {};
}

} // namespace zuva
