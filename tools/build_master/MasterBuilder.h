#pragma once

#include <QString>

namespace zuva {

// Builds the reference database ZUVA_Master.db from a folder holding schema.sql and one
// <Tabelle>.tsv per table of the schema.
//
// The database is written to a temporary file next to the output, in one transaction, and
// renamed onto the output only when everything has loaded: a failed build leaves an existing
// output untouched and no new one behind.
class MasterBuilder
{
public:
    MasterBuilder(QString dataFolder, QString outputFile);

    struct Summary
    {
        int tables = 0;
        long long rows = 0;
    };

    // Throws BuildError with a German message naming the file, line and column at fault.
    Summary build();

private:
    Summary writeDatabase(const QString &databaseFile);

    QString m_dataFolder;
    QString m_outputFile;
};

} // namespace zuva
