#include "CliOutput.h"
#include "Commands.h"
#include "DatasetReader.h"
#include "ReadSnapshot.h"
#include "Sensitivity.h"
#include "SqlDatabase.h"
#include "SqlMasterData.h"
#include "ZuvaStore.h"

#include <QDir>

namespace zuva {

namespace {

QString optionalNumber(const std::optional<double> &value)
{
    return value ? exactNumber(*value) : QString();
}

} // namespace

// Prints how the chosen figure of one stored dataset follows every input varied down and up, as
// tab-separated text, the largest span first, then the base figure. Both database files are opened
// for reading only: nothing is written, no schema is upgraded.
int runSensitivityCommand(const CliArguments &arguments, CliOutput &output)
{
    // Without --dir the program's own files, the user file where the program keeps it.
    const QString masterFolder = arguments.dir.isEmpty() ? ZuvaStore::programFolder() : arguments.dir;
    const QString userFolder = arguments.dir.isEmpty() ? ZuvaStore::userFolderFor(masterFolder) : arguments.dir;
    const LockWait lockWait = cliLockWait(arguments, output.err);
    SqlDatabase master(QDir(masterFolder).filePath(QString::fromLatin1(ZuvaStore::MasterFileName)),
                       SqlDatabase::Mode::ReadOnly, lockWait);
    SqlDatabase user(QDir(userFolder).filePath(QString::fromLatin1(ZuvaStore::UserFileName)),
                     SqlDatabase::Mode::ReadOnly, lockWait);
    DatasetInput dataset;
    {
        ReadSnapshot snapshot(user);
        dataset = DatasetReader::load(user, arguments.ids.front());
    }
    SqlMasterData masterData(master);
    const SensitivityRuns runs = sensitivityRuns(dataset, masterData, arguments.step);

    const QByteArray bearer = arguments.bearer.toUtf8();
    const std::string_view wahl(bearer.constData(), static_cast<std::size_t>(bearer.size()));
    const SensitivityFigure figure =
        arguments.figure == QLatin1String("Saldo") ? SensitivityFigure::Saldo : SensitivityFigure::Barwert;
    const SensitivityFigures figures = sensitivityFigures(runs, figure, wahl, arguments.rate);

    QTextStream &out = output.out;
    out << "Feld\tWert\tWert_niedrig\tWert_hoch\tErgebnis_niedrig\tErgebnis_hoch\tSpanne\n";
    for (const SensitivityRow &row : figures.zeilen) {
        if (out.status() != QTextStream::Ok)
            break;
        const SensitivityEntry &entry = runs.eingaben[row.eingabe];
        QStringList cells{entry.input.column, exactNumber(entry.wert)};
        if (entry.ohneSpanne)
            cells << QString() << QString();
        else
            cells << exactNumber(entry.niedrig) << exactNumber(entry.hoch);
        cells << optionalNumber(row.ergebnisNiedrig) << optionalNumber(row.ergebnisHoch) << optionalNumber(row.spanne);
        out << cells.join(QLatin1Char('\t')) << '\n';
        if (!entry.fehler.empty())
            output.err << entry.input.column << ": " << QString::fromStdString(entry.fehler) << '\n';
    }
    out << "Basis\t\t\t\t" << exactNumber(figures.basis) << '\t' << exactNumber(figures.basis) << "\t\n";
    out.flush();
    output.err.flush();
    return ExitOk;
}

} // namespace zuva
