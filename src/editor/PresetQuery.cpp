/*
 * Reads the preset rows of one table column from FeldWerte through one statement that the
 * constructor prepares and presets() binds, runs and finishes on each call.
 */
#include "PresetQuery.h"

#include "SqlDatabase.h"

namespace zuva {

PresetQuery::PresetQuery(SqlDatabase &master)
    : m_query(master.prepare(QStringLiteral("SELECT \"Beschreibung\", \"Wert\", \"Default\" FROM \"FeldWerte\" "
                                            "WHERE \"Tabelle\" = ? AND \"Feld\" = ? ORDER BY \"Nummer\"")))
{
    // Rows are only read front to back, once each.
    m_query.setForwardOnly(true);
}

QVector<PresetQuery::Preset> PresetQuery::presets(const QString &table, const QString &column)
{
    m_query.bindValue(0, table);
    m_query.bindValue(1, column);
    SqlDatabase::run(m_query);
    QVector<Preset> presets;
    while (m_query.next()) {
        // A NULL Default counts as not the default.
        const QVariant isDefault = m_query.value(2);
        presets.push_back({m_query.value(0).toString(), m_query.value(1).toString(),
                           !isDefault.isNull() && isDefault.toBool()});
    }
    // Releases the result set so the same statement can be bound and run again on the next call.
    m_query.finish();
    return presets;
}

} // namespace zuva
