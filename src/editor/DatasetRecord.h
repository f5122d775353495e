#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <set>

namespace zuva {

class SqlDatabase;

// The current row of table ZUVA of one dataset, as the editor's inputs see it. Inputs read and
// write values here and never run SQL; the row goes back to the database in one statement on
// post(), or is thrown away on cancel().
class DatasetRecord : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Inactive, // no row loaded
        Browse,   // the row as stored
        Edit,     // a stored row with pending changes
        Insert    // a new row that post() stores
    };
    Q_ENUM(State)

    explicit DatasetRecord(SqlDatabase &user, QObject *parent = nullptr);

    // Reads the dataset with this ID and returns true; without such a row the record becomes
    // inactive and returns false. Pending changes of the previous row are dropped.
    bool load(qint64 id);
    // Starts a new row with every column empty; post() inserts it.
    void beginInsert();
    // Forgets the row; the record becomes inactive.
    void clear();

    State state() const { return m_state; }
    bool isModified() const { return !m_changed.empty(); }
    // The dataset's ID (0 while inserting or inactive).
    qint64 id() const { return m_id; }

    QStringList columns() const { return m_columns; }
    // Every value in the order of columns(); empty while inactive. A shared copy: taking it costs
    // nothing, and the record's later changes do not reach it.
    QVariantList values() const { return m_values; }
    bool hasColumn(const QString &column) const { return m_index.contains(column); }
    // An unknown column throws ZuvaError.
    QVariant value(const QString &column) const;
    // Writes a value into the row; a stored row goes into edit state with its first change.
    // "ID" belongs to the database and cannot be set.
    void setValue(const QString &column, const QVariant &value);

    // Stores the pending changes: an UPDATE of the changed columns only, or the INSERT of a new
    // row, counting the row's version up (DatasetVersion.h). Afterwards the row is re-read, so the
    // record shows what the database holds. A row that another program saved since it was loaded
    // throws DatasetChangedError, one that no longer exists ZuvaError; the pending changes are
    // then kept and nothing is written.
    void post();
    // Drops the pending changes; the inputs get the stored values back.
    void cancel();

signals:
    void fieldChanged(const QString &column);
    void stateChanged(zuva::DatasetRecord::State state);
    // A whole row was read (or the record cleared): every column may differ.
    void loaded();

private:
    int indexOf(const QString &column) const;
    void readColumns();
    void setState(State state);
    bool readRow(qint64 id);

    SqlDatabase &m_user;
    QStringList m_columns;
    QHash<QString, int> m_index;
    QVariantList m_stored;
    QVariantList m_values;
    std::set<int> m_changed;
    qint64 m_id = 0;
    State m_state = State::Inactive;
};

} // namespace zuva
