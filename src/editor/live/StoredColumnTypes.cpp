#include "StoredColumnTypes.h"

#include "SqlDatabase.h"

#include <QSqlQuery>

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace zuva {

namespace {

constexpr std::string_view ZuvaTable = "ZUVA";
constexpr std::string_view BebauungTable = "Bebauung";
constexpr std::string_view BesiedelungTable = "Besiedelung";
constexpr std::string_view SonderausgabenTable = "Sonderausgaben";

QString nameOf(std::string_view table)
{
    return QString::fromUtf8(table.data(), static_cast<qsizetype>(table.size()));
}

QString key(std::string_view table, const QString &column)
{
    return nameOf(table) + QLatin1Char('.') + column;
}

// A value as the driver binds it: empty, whole number, floating-point number, text or bytes.
struct Bound
{
    enum class Kind { Null, Integer, Real, Text, Blob } kind = Kind::Null;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string bytes;
};

// As the Qt SQLite driver binds a parameter: null values (also a null text) as NULL, booleans
// and whole numbers as integers, doubles as doubles, bytes as a blob, anything else as its text.
Bound bind(const QVariant &value)
{
    Bound bound;
    if (!value.isValid() || value.isNull())
        return bound;
    switch (value.typeId()) {
    case QMetaType::QString:
        if (value.toString().isNull())
            return bound;
        bound.kind = Bound::Kind::Text;
        bound.bytes = value.toString().toStdString();
        return bound;
    case QMetaType::QByteArray:
        if (value.toByteArray().isNull())
            return bound;
        bound.kind = Bound::Kind::Blob;
        bound.bytes = value.toByteArray().toStdString();
        return bound;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        bound.kind = Bound::Kind::Integer;
        bound.integer = value.toLongLong();
        return bound;
    case QMetaType::Double:
        bound.kind = Bound::Kind::Real;
        bound.real = value.toDouble();
        return bound;
    default:
        bound.kind = Bound::Kind::Text;
        bound.bytes = value.toString().toStdString();
        return bound;
    }
}

// A double that is a whole number strictly between the smallest and largest 64-bit integer, as
// SQLite turns it into an integer for a column of numeric affinity.
std::optional<std::int64_t> wholeNumber(double value)
{
    // 2^63 is exactly representable; every double below it converts without overflow.
    constexpr double Limit = 9223372036854775808.0;
    if (!(value > -Limit && value < Limit))
        return std::nullopt;
    const auto whole = static_cast<std::int64_t>(value);
    if (static_cast<double>(whole) != value || whole == std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return whole;
}

bool isSqlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A text that SQLite takes for a number when a column of numeric affinity stores it: optional
// spaces, sign, digits with an optional decimal point, an optional exponent, optional spaces.
// The number as such a column keeps it: a whole number as integer, anything else as double.
std::optional<FieldValue> numericText(const std::string &text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isSqlSpace(text[begin]))
        ++begin;
    while (end > begin && isSqlSpace(text[end - 1]))
        --end;
    std::size_t i = begin;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t numberStart = i;
    int digits = 0;
    while (i < end && text[i] >= '0' && text[i] <= '9') {
        ++i;
        ++digits;
    }
    bool pureInteger = true;
    if (i < end && text[i] == '.') {
        pureInteger = false;
        ++i;
        while (i < end && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        pureInteger = false;
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-'))
            ++i;
        int exponentDigits = 0;
        while (i < end && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != end)
        return std::nullopt;

    const std::string_view digitsText(text.data() + numberStart, end - numberStart);
    if (pureInteger) {
        std::int64_t whole = 0;
        // A negative number is parsed with its sign, so that the smallest integer fits too.
        const std::string withSign = (negative ? "-" : "") + std::string(digitsText);
        const auto [last, error] = std::from_chars(withSign.data(), withSign.data() + withSign.size(), whole);
        if (error == std::errc() && last == withSign.data() + withSign.size())
            return FieldValue(whole);
    }
    double number = 0.0;
    const auto [last, error] = std::from_chars(digitsText.data(), digitsText.data() + digitsText.size(), number);
    if (error == std::errc::result_out_of_range) {
        // Beyond the range of a double: SQLite reads an infinity, below it a zero.
        const bool large = digitsText.find_first_of("eE") == std::string_view::npos
                           || digitsText[digitsText.find_first_of("eE") + 1] != '-';
        number = large ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc() || last != digitsText.data() + digitsText.size()) {
        return std::nullopt;
    }
    if (negative)
        number = -number;
    if (const std::optional<std::int64_t> whole = wholeNumber(number))
        return FieldValue(*whole);
    return FieldValue(number);
}

// The text SQLite writes for a double stored into a TEXT column.
std::string sqliteText(double value)
{
    char *text = sqlite3_mprintf("%!.15g", value);
    std::string result = text != nullptr ? text : "";
    sqlite3_free(text);
    return result;
}

QString declaredTypeOnServer(const QString &serverType)
{
    // The server's tables are made from the same column list as the file's: bigint for INTEGER,
    // double precision for DOUBLE, text for TEXT. A value stored there comes back as it would
    // from a file column of that declared type.
    if (serverType == QLatin1String("bigint") || serverType == QLatin1String("integer")
        || serverType == QLatin1String("smallint"))
        return QStringLiteral("INTEGER");
    if (serverType == QLatin1String("double precision") || serverType == QLatin1String("real"))
        return QStringLiteral("DOUBLE");
    if (serverType == QLatin1String("text") || serverType.startsWith(QLatin1String("character")))
        return QStringLiteral("TEXT");
    return QStringLiteral("NUMERIC");
}

} // namespace

ColumnAffinity affinityOfDeclaredType(const QString &declaredType)
{
    const QString type = declaredType.toUpper();
    if (type.contains(QLatin1String("INT")))
        return ColumnAffinity::Integer;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) || type.contains(QLatin1String("TEXT")))
        return ColumnAffinity::Text;
    if (type.contains(QLatin1String("BLOB")) || type.trimmed().isEmpty())
        return ColumnAffinity::Blob;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) || type.contains(QLatin1String("DOUB")))
        return ColumnAffinity::Real;
    return ColumnAffinity::Numeric;
}

StoredColumnTypes StoredColumnTypes::read(SqlDatabase &user)
{
    StoredColumnTypes types;
    const std::string_view tables[] = {ZuvaTable, BebauungTable, BesiedelungTable, SonderausgabenTable};
    if (user.isServer()) {
        // One look into the server's own catalogue for the four tables (information_schema would
        // take some 20 ms per table to plan, on every editor window that opens).
        QSqlQuery query = user.exec(QStringLiteral("SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod) "
                                                   "FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c "
                                                   "ON c.oid = a.attrelid WHERE a.attrelid IN (to_regclass(quote_ident(?)), "
                                                   "to_regclass(quote_ident(?)), to_regclass(quote_ident(?)), "
                                                   "to_regclass(quote_ident(?))) AND a.attnum > 0 AND NOT a.attisdropped"),
                                    {nameOf(ZuvaTable), nameOf(BebauungTable), nameOf(BesiedelungTable),
                                     nameOf(SonderausgabenTable)});
        while (SqlDatabase::next(query)) {
            const QString table = query.value(0).toString();
            for (const std::string_view known : tables) {
                if (nameOf(known) == table)
                    types.setAffinity(known, query.value(1).toString(),
                                      affinityOfDeclaredType(declaredTypeOnServer(query.value(2).toString())));
            }
        }
        return types;
    }
    for (const std::string_view table : tables) {
        const QString name = nameOf(table);
        // The table name is one of the fixed names above, quoted as an identifier.
        QSqlQuery query = user.exec(QStringLiteral("PRAGMA table_info(%1)").arg(SqlDatabase::ident(name)));
        while (query.next())
            types.setAffinity(table, query.value(1).toString(), affinityOfDeclaredType(query.value(2).toString()));
    }
    return types;
}

ColumnAffinity StoredColumnTypes::affinity(std::string_view table, const QString &column) const
{
    return m_affinities.value(key(table, column), ColumnAffinity::Blob);
}

void StoredColumnTypes::setAffinity(std::string_view table, const QString &column, ColumnAffinity affinity)
{
    m_affinities.insert(key(table, column), affinity);
}

FieldValue storedValue(const QVariant &value, ColumnAffinity affinity)
{
    const Bound bound = bind(value);
    switch (bound.kind) {
    case Bound::Kind::Null:
        return std::monostate{};
    case Bound::Kind::Blob:
        return bound.bytes;
    case Bound::Kind::Integer:
        if (affinity == ColumnAffinity::Text)
            return std::to_string(bound.integer);
        if (affinity == ColumnAffinity::Real)
            return static_cast<double>(bound.integer);
        return bound.integer;
    case Bound::Kind::Real:
        if (affinity == ColumnAffinity::Text)
            return sqliteText(bound.real);
        if (affinity == ColumnAffinity::Blob)
            return bound.real;
        // A whole double is kept as an integer; a REAL column gives it back as a double (so a
        // negative zero comes back as 0).
        if (const std::optional<std::int64_t> whole = wholeNumber(bound.real))
            return affinity == ColumnAffinity::Real ? FieldValue(static_cast<double>(*whole)) : FieldValue(*whole);
        return bound.real;
    case Bound::Kind::Text:
        if (affinity == ColumnAffinity::Text || affinity == ColumnAffinity::Blob)
            return bound.bytes;
        if (const std::optional<FieldValue> number = numericText(bound.bytes)) {
            if (affinity == ColumnAffinity::Real && std::holds_alternative<std::int64_t>(*number))
                return static_cast<double>(std::get<std::int64_t>(*number));
            return *number;
        }
        return bound.bytes;
    }
    return std::monostate{};
}

} // namespace zuva
