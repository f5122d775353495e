#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVector>

namespace zuva {

class SqlDatabase;

// The preset values of one table column from the master table FeldWerte, read through one
// statement that an editor window prepares once and runs for each of its combos and pick lists.
class PresetQuery
{
public:
    struct Preset
    {
        QString description;
        QString value;
        bool isDefault = false;
    };

    // Prepares the statement; throws ZuvaError when FeldWerte cannot be read.
    explicit PresetQuery(SqlDatabase &master);

    // The presets of `table`.`column` in the order of Nummer.
    QVector<Preset> presets(const QString &table, const QString &column);

private:
    QSqlQuery m_query;
};

} // namespace zuva
