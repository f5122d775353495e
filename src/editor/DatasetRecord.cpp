/*
 * Holds one row of table ZUVA as two lists in the column order the database gives: the values as
 * stored and the values as the inputs changed them, plus a set of the positions that now differ.
 * load() or beginInsert() must come first, since setValue() throws while the record is inactive.
 * Each setValue() keeps the changed set exact, and post() turns that set into one UPDATE or
 * INSERT. After a write, readRow() reads the row back and makes both lists equal again. cancel()
 * copies the stored list back over the edited one.
 */
#include "DatasetRecord.h"

#include "DatasetVersion.h"
#include "SqlDatabase.h"
#include "ZuvaError.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace zuva {

namespace {

const QString IdColumn = QStringLiteral("ID");
const QString Table = QStringLiteral("ZUVA");

// Values of one column compare equal when both are empty or both hold the same value; a
// stored 0 and an empty input are different things.
bool sameValue(const QVariant &a, const QVariant &b)
{
    // Two empty values count as equal even when their types differ, since only isNull() is
    // compared.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

} // namespace

DatasetRecord::DatasetRecord(SqlDatabase &user, QObject *parent) : QObject(parent), m_user(user) {}

void DatasetRecord::readColumns()
{
    // The columns are read once per record; later loads reuse this list and its index.
    if (!m_columns.isEmpty())
        return;
    m_columns = m_user.columns(Table);
    if (m_columns.isEmpty())
        throw ZuvaError("Die Benutzerdatenbank enthält keine Tabelle ZUVA.");
    // m_index maps a column name to its position, which is the same position in m_stored and
    // m_values.
    for (int i = 0; i < m_columns.size(); ++i)
        m_index.insert(m_columns.at(i), i);
}

int DatasetRecord::indexOf(const QString &column) const
{
    // value() calls this before it checks the state, so an unknown column throws even while the
    // record is inactive.
    const auto found = m_index.constFind(column);
    if (found == m_index.constEnd())
        throw ZuvaError(QStringLiteral("Die Tabelle ZUVA hat keine Spalte „%1“.").arg(column).toStdString());
    return *found;
}

void DatasetRecord::setState(State state)
{
    // Listeners hear only real transitions, not repeated calls with the same state.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

bool DatasetRecord::readRow(qint64 id)
{
    QSqlQuery query = m_user.exec(QStringLiteral("SELECT * FROM \"ZUVA\" WHERE \"ID\" = ?"), {id});
    // With no row found the lists are left untouched; load() empties them itself, and post() keeps
    // the pending values when it throws.
    if (!query.next())
        return false;
    const QSqlRecord row = query.record();
    QVariantList values;
    values.reserve(m_columns.size());
    // Values are taken by column name, so their order follows m_columns rather than the order
    // SELECT * returns.
    for (const QString &column : std::as_const(m_columns))
        values << row.value(column);
    m_stored = values;
    m_values = values;
    m_changed.clear();
    m_id = id;
    return true;
}

bool DatasetRecord::load(qint64 id)
{
    readColumns();
    const bool found = readRow(id);
    if (!found) {
        m_stored.clear();
        m_values.clear();
        m_changed.clear();
        m_id = 0;
    }
    setState(found ? State::Browse : State::Inactive);
    emit loaded();
    return found;
}

void DatasetRecord::beginInsert()
{
    readColumns();
    // Every entry starts as a null QVariant, so an INSERT lists only the columns the user actually
    // set.
    m_stored = QVariantList(m_columns.size());
    m_values = m_stored;
    m_changed.clear();
    m_id = 0;
    setState(State::Insert);
    emit loaded();
}

void DatasetRecord::clear()
{
    m_stored.clear();
    m_values.clear();
    m_changed.clear();
    m_id = 0;
    setState(State::Inactive);
    emit loaded();
}

QVariant DatasetRecord::value(const QString &column) const
{
    const int index = indexOf(column);
    if (m_state == State::Inactive)
        return {};
    return m_values.at(index);
}

void DatasetRecord::setValue(const QString &column, const QVariant &value)
{
    const int index = indexOf(column);
    if (m_state == State::Inactive)
        throw ZuvaError("Es ist kein Datensatz geöffnet.");
    if (column == IdColumn)
        throw ZuvaError("Die ID eines Datensatzes vergibt die Datenbank; sie kann nicht geändert werden.");
    if (column == DatasetVersion::VersionColumn || column == DatasetVersion::ChangedColumn)
        throw ZuvaError(QStringLiteral("Die Spalte „%1“ führt das Speichern selbst; sie kann nicht geändert werden.")
                            .arg(column)
                            .toStdString());
    if (sameValue(m_values.at(index), value))
        return;
    m_values[index] = value;
    // For example, with a stored value of 5, typing 6 marks the column; typing 5 again unmarks it.
    // The state stays Edit, and post() then finds nothing to write.
    if (sameValue(m_stored.at(index), value))
        m_changed.erase(index);
    else
        m_changed.insert(index);
    // Only Browse moves to Edit; a record in Insert stays in Insert.
    if (m_state == State::Browse)
        setState(State::Edit);
    emit fieldChanged(column);
}

void DatasetRecord::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    if (m_state == State::Edit && m_changed.empty()) {
        // Every change was typed back to the stored value: nothing to write.
        setState(State::Browse);
        return;
    }

    QStringList assignments;
    QVariantList bound;
    // std::set gives the positions in ascending order, so each assignment lines up with its bound
    // value.
    for (const int index : m_changed) {
        assignments << SqlDatabase::ident(m_columns.at(index));
        bound << m_values.at(index);
    }
    // Every save counts the version up and notes its time (a store that lacks the columns, opened
    // read-only before its upgrade, saves nothing anyway).
    const bool versioned = hasColumn(DatasetVersion::VersionColumn) && hasColumn(DatasetVersion::ChangedColumn);
    // A stored null reads as 0 here, which matches the COALESCE in the WHERE clause.
    const qint64 loadedVersion = versioned ? m_stored.at(indexOf(DatasetVersion::VersionColumn)).toLongLong() : 0;
    if (versioned) {
        assignments << SqlDatabase::ident(DatasetVersion::VersionColumn)
                    << SqlDatabase::ident(DatasetVersion::ChangedColumn);
        // For example, a row loaded at version 4 is written as version 5, but only where its
        // version is still 4.
        bound << (m_state == State::Edit ? loadedVersion + 1 : DatasetVersion::First) << DatasetVersion::stamp();
    }

    qint64 id = m_id;
    if (m_state == State::Edit) {
        // Written only over the state this record loaded: a row another program saved since then
        // stays as that program left it. A row without a number yet counts as version 0.
        QStringList sets;
        for (const QString &column : std::as_const(assignments))
            sets << column + QStringLiteral(" = ?");
        QString sql = QStringLiteral("UPDATE \"ZUVA\" SET %1 WHERE \"ID\" = ?").arg(sets.join(QStringLiteral(", ")));
        if (versioned)
            sql += QStringLiteral(" AND COALESCE(%1, 0) = ?").arg(SqlDatabase::ident(DatasetVersion::VersionColumn));
        QSqlQuery query = m_user.prepare(sql);
        int position = 0;
        for (const QVariant &value : std::as_const(bound))
            query.bindValue(position++, value);
        // The placeholders are bound in order: the SET values first, then the ID, then the loaded
        // version.
        query.bindValue(position++, m_id);
        if (versioned)
            query.bindValue(position, loadedVersion);
        SqlDatabase::run(query);
        // No affected row means no row matched both the ID and the loaded version.
        if (query.numRowsAffected() == 0)
            refuseStaleSave(m_user, m_id);
    } else {
        QString sql;
        // This case arises only when nothing was set and the table has no version columns.
        if (assignments.isEmpty()) {
            sql = QStringLiteral("INSERT INTO \"ZUVA\" DEFAULT VALUES RETURNING \"ID\"");
        } else {
            QStringList marks;
            for (qsizetype i = 0; i < assignments.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO \"ZUVA\" (%1) VALUES (%2) RETURNING \"ID\"")
                      .arg(assignments.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        QSqlQuery query = m_user.prepare(sql);
        int position = 0;
        for (const QVariant &value : std::as_const(bound))
            query.bindValue(position++, value);
        SqlDatabase::run(query);
        id = SqlDatabase::returnedKey(query);
    }

    // Re-read, so that the inputs show what the database made of the values (and, after an
    // insert, the new ID and the column defaults).
    const QVariantList before = m_values;
    // An insert reads back under the ID returned by RETURNING; an update reads back under m_id.
    if (!readRow(id))
        throw ZuvaError(QStringLiteral("Der Datensatz mit der ID %1 ist nicht mehr vorhanden.").arg(id).toStdString());
    setState(State::Browse);
    // Only columns whose value changed on the re-read are announced, such as a new ID or a column
    // default.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (!sameValue(before.at(i), m_values.at(i)))
            emit fieldChanged(m_columns.at(i));
    }
}

void DatasetRecord::cancel()
{
    // A new row is never stored, so cancelling it empties the record and emits loaded().
    if (m_state == State::Insert) {
        clear();
        return;
    }
    if (m_state != State::Edit)
        return;
    const QVariantList before = m_values;
    m_values = m_stored;
    m_changed.clear();
    setState(State::Browse);
    for (int i = 0; i < m_columns.size(); ++i) {
        if (!sameValue(before.at(i), m_values.at(i)))
            emit fieldChanged(m_columns.at(i));
    }
}

} // namespace zuva
