#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace zuva {

// One column value as the store delivers it: empty (NULL), whole number, floating-point number or text.
using FieldValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// Where a value was read, so that a message can name it: the table and column, and the row — for
// a dataset's rows the dataset's ID, for reference data a short description of the row
// ("PG 1", "Typ EFHg, Alter 35").
struct FieldSource
{
    std::string_view table;
    std::string_view column;
    std::int64_t dataset = 0;   // 0: the value belongs to the reference data of the master database
    std::string_view row = {};  // the row of reference data, if known
};

// "in der Spalte bgFlBaulandNetto der Tabelle ZUVA (Datensatz 5)" and the like.
std::string describeSource(const FieldSource &source);
// The value as a message shows it: a text shortened and quoted, a number as digits.
std::string describeValue(const FieldValue &value);

// Conversions as the calculation reads values: an empty value reads as 0 or the empty text.
// Only finite numbers are read: a text that is no number, "nan", "inf" or a value beyond the range
// of a double is refused with a message naming the source and the value.
double fieldAsDouble(const FieldValue &value, const FieldSource &source);
// A whole number (fractions are rounded) of at most 15 digits, so that it converts to and from a
// double exactly and sums of such numbers cannot overflow.
std::int64_t fieldAsInt(const FieldValue &value, const FieldSource &source);
// A whole number within [minimum, maximum]; the message names the range.
std::int64_t fieldAsIntInRange(const FieldValue &value, const FieldSource &source, std::int64_t minimum,
                               std::int64_t maximum);
std::string fieldAsString(const FieldValue &value);
// Refuses a value that is a number but no finite one: a non-finite double, or a text that reads as
// "nan", "inf" or a number beyond the range of a double. Other texts pass here; they are refused
// where they are read as numbers.
void requireFinite(const FieldValue &value, const FieldSource &source);
bool fieldIsNull(const FieldValue &value);

// Forecast years as entered lie far enough around the horizon 1 … 20 for any plausible typing
// (a road surface built "in year 0", an expenditure "in year 25"), and close enough that a year
// plus or minus the horizon never overflows and a loop up to the horizon stays short.
inline constexpr std::int64_t KleinstesJahr = -999;
inline constexpr std::int64_t GroesstesJahr = 999;
std::int64_t fieldAsYear(const FieldValue &value, const FieldSource &source);

} // namespace zuva
