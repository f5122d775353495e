// What the database keeps of a value the editor holds, predicted without asking the database:
// every kind of value the inputs and grids produce, into every column affinity, against SQLite
// itself.

#include "SqlDatabase.h"
#include "StoredColumnTypes.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

namespace zuva {

namespace {

// Two field values count as equal only if they hold the same alternative and the same value;
// doubles are compared by their bytes.
bool sameField(const FieldValue &a, const FieldValue &b)
{
    // An integer 3 and a real 3.0 are different results here, because the test checks the storage
    // class as well as the number.
    if (a.index() != b.index())
        return false;
    if (std::holds_alternative<double>(a)) {
        const double x = std::get<double>(a);
        const double y = std::get<double>(b);
        // Comparing bytes tells −0.0 from 0.0, which `==` treats as equal, so the prediction must
        // also keep the sign of zero that the database kept.
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a == b;
}

QString show(const FieldValue &value)
{
    // The names are picked by alternative index, so their order must follow the order of
    // FieldValue's alternatives.
    static const char *kinds[] = {"NULL", "integer", "real", "text"};
    const QString kind = QString::fromLatin1(kinds[value.index()]);
    if (std::holds_alternative<double>(value))
        return kind + QLatin1Char(' ') + QString::number(std::get<double>(value), 'g', 17);
    return kind + QLatin1Char(' ') + QString::fromStdString(describeValue(value));
}

} // namespace

class TestStoredValue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void storedValueIsWhatTheDatabaseKeeps_data();
    void storedValueIsWhatTheDatabaseKeeps();

private:
    // One temporary folder and one database serve every data row; each row rebuilds its own table
    // in it.
    QTemporaryDir m_folder;
    std::unique_ptr<SqlDatabase> m_db;
};

void TestStoredValue::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_db = std::make_unique<SqlDatabase>(m_folder.filePath(QStringLiteral("affinity.db")), SqlDatabase::Mode::ReadWrite);
}

void TestStoredValue::cleanupTestCase()
{
    // Closes the database at the end of the test case, before the test object and its folder are
    // destroyed.
    m_db.reset();
}

void TestStoredValue::storedValueIsWhatTheDatabaseKeeps_data()
{
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QVariant>("value");

    // The inputs cover NULL, three Qt integer kinds (qlonglong, int, bool), exact and inexact
    // doubles including −0.0, and strings that look numeric only in part: padded, signed, with an
    // exponent or a bare dot, too large for 64 bits, with trailing letters, empty, or non-ASCII.
    const QVariant values[] = {
        QVariant(),
        QVariant(qlonglong{5}),
        QVariant(7),
        QVariant(true),
        QVariant(3.0),
        QVariant(3.5),
        QVariant(-0.0),
        QVariant(0.1),
        QVariant(1.0 / 3.0),
        QVariant(1e20),
        QVariant(-123456.789),
        QVariant(QStringLiteral("12")),
        QVariant(QStringLiteral(" 12 ")),
        QVariant(QStringLiteral("-7")),
        QVariant(QStringLiteral("1.5")),
        QVariant(QStringLiteral("2.0")),
        QVariant(QStringLiteral("1e3")),
        QVariant(QStringLiteral(".5")),
        QVariant(QStringLiteral("5.")),
        QVariant(QStringLiteral("99999999999999999999")),
        QVariant(QStringLiteral("12abc")),
        QVariant(QStringLiteral("abc")),
        QVariant(QStringLiteral("")),
        QVariant(QStringLiteral("1e")),
        QVariant(QStringLiteral("Straße")),
    };
    // Every declared type is crossed with every value, giving 8 × 25 = 200 rows. The empty string
    // gives a column with no type.
    for (const char *declared : {"INTEGER", "DOUBLE", "TEXT", "NUMERIC", "", "BLOB", "VARCHAR(20)", "FLOAT"}) {
        for (const QVariant &value : values) {
            const QString name = QStringLiteral("%1 ← %2 %3").arg(QString::fromLatin1(declared), QString::fromLatin1(value.typeName()), value.toString());
            QTest::newRow(qPrintable(name)) << QString::fromLatin1(declared) << value;
        }
    }
}

void TestStoredValue::storedValueIsWhatTheDatabaseKeeps()
{
    QFETCH(QString, declared);
    QFETCH(QVariant, value);

    // The value goes through the driver into a column of the declared type and is read back as the
    // calculation reads it.
    SqlDatabase &db = *m_db;
    // Each row drops and rebuilds the table, so the SELECT below reads exactly one row, in a
    // column of this row's declared type.
    db.exec(QStringLiteral("DROP TABLE IF EXISTS [t]"));
    db.exec(QStringLiteral("CREATE TABLE [t] ([c] %1)").arg(declared));
    QSqlQuery insert = db.prepare(QStringLiteral("INSERT INTO [t] ([c]) VALUES (?)"));
    insert.bindValue(0, value);
    SqlDatabase::run(insert);
    // `typeof` reports the storage class the value really got, which may differ from the type it
    // was bound with.
    QSqlQuery read = db.exec(QStringLiteral("SELECT typeof([c]), [c] FROM [t]"));
    QVERIFY(read.next());
    const QString type = read.value(0).toString();
    // For the storage class "null" none of the branches below runs, and `stored` keeps its
    // default-constructed value.
    FieldValue stored;
    if (type == QLatin1String("integer"))
        stored = read.value(1).toLongLong();
    else if (type == QLatin1String("real"))
        stored = read.value(1).toDouble();
    else if (type == QLatin1String("text") || type == QLatin1String("blob"))
        stored = read.value(1).toString().toStdString();

    // The prediction uses only the bound QVariant and the affinity taken from the declared text,
    // with no database access.
    const FieldValue predicted = storedValue(value, affinityOfDeclaredType(declared));
    QVERIFY2(sameField(predicted, stored), qPrintable(QStringLiteral("gespeichert: %1, vorhergesagt: %2")
                                                          .arg(show(stored), show(predicted))));
}

} // namespace zuva

QTEST_MAIN(zuva::TestStoredValue)
#include "test_stored_value.moc"
