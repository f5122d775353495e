/*
 * Fills the line-length columns of the infrastructure tab from an area held in the record. Each of
 * the two button handlers derives one whole length and passes it to writeLengths with one of two
 * fixed column tables. writeLengths writes the columns before the sewer question, asks it, and
 * then writes the sewer columns and the columns after it. A column that is not a number or a
 * result too large for 64 bits throws a ZuvaError; each handler catches it and shows its text as
 * an error message.
 */
#include "LineLengths.h"

#include "AreaCalculator.h"
#include "DatasetRecord.h"
#include "ExactDecimal.h"
#include "UserMessages.h"
#include "ZuvaError.h"

#include <QStringList>

#include <exception>
#include <optional>

namespace zuva {

namespace {

const QString GrossArea = QStringLiteral("bgFlBaulandBrutto");
const QString LengthFactor = QStringLiteral("ifFaktorLeitungslängen");
const QString ConnectionRoadArea = QStringLiteral("ifFlAnschlStraße");

// The lines of one part of the development, in the order they are written: the sewers are
// decided by the question between the two lists.
struct Lines
{
    QStringList beforeQuestion;
    QString separateSewer;
    QString combinedSewer;
    QString streetDrainage;
    QStringList afterQuestion;
};

const Lines &innerLines()
{
    static const Lines lines = {
        {QStringLiteral("ifLfmWasserleitung")},
        QStringLiteral("ifLfmKanalTrennsystem"),
        QStringLiteral("ifLfmKanalMischsystem"),
        QStringLiteral("ifLfmKanalStrEntwässerung"),
        {QStringLiteral("ifLfmStraßenbeleuchtung"), QStringLiteral("ifLfmStromleitung"),
         QStringLiteral("ifLfmDatenleitung"), QStringLiteral("ifLfmGasleitung"), QStringLiteral("ifLfmNahwärme")},
    };
    return lines;
}

// There are no connection columns before the question, so for the external connection the water
// line is written after the sewer question rather than before it.
const Lines &connectionLines()
{
    static const Lines lines = {
        {},
        QStringLiteral("ifLfmAnschlKanalTrennsystem"),
        QStringLiteral("ifLfmAnschlKanalMischsystem"),
        QStringLiteral("ifLfmAnschlKanalStrEntwässerung"),
        {QStringLiteral("ifLfmAnschlWasserleitung"), QStringLiteral("ifLfmAnschlStraßenbeleuchtung"),
         QStringLiteral("ifLfmAnschlStromleitung"), QStringLiteral("ifLfmAnschlDatenleitung"),
         QStringLiteral("ifLfmAnschlGasleitung"), QStringLiteral("ifLfmAnschlNahwärme")},
    };
    return lines;
}

// Throws with the column's name in the message; the button handlers catch it through
// std::exception, so the record is left as far as it was written.
ExactDecimal numberIn(const DatasetRecord &record, const QString &column)
{
    const std::optional<ExactDecimal> number = ExactDecimal::fromVariantOrZero(record.value(column));
    if (!number)
        throw ZuvaError(QStringLiteral("Der Wert von %1 ist keine Zahl.").arg(column).toStdString());
    return *number;
}

// An empty optional means the value did not fit into 64 bits; it becomes a ZuvaError carrying the
// caller's message.
qint64 whole(const std::optional<qint64> &number, const char *tooLarge)
{
    if (!number)
        throw ZuvaError(tooLarge);
    return *number;
}

void writeLengths(QWidget *window, DatasetRecord &record, const Lines &lines, qint64 length)
{
    // The same qlonglong value goes into every line column, so each column receives a whole
    // number.
    const QVariant value(qlonglong{length});
    for (const QString &column : lines.beforeQuestion)
        record.setValue(column, value);
    // The question comes after the first group of columns has been written, so a failure or close
    // at this point leaves them set already.
    const bool separate = UserMessages::askYesNo(window, QStringLiteral("Kanal als Trennsystem?"));
    // The street drainage goes with the combined sewer; a separate sewer carries the rain water.
    record.setValue(lines.separateSewer, separate ? value : QVariant(qlonglong{0}));
    record.setValue(lines.combinedSewer, separate ? QVariant(qlonglong{0}) : value);
    record.setValue(lines.streetDrainage, separate ? QVariant(qlonglong{0}) : value);
    for (const QString &column : lines.afterQuestion)
        record.setValue(column, value);
}

} // namespace

void btLaengenClick(QWidget *window, DatasetRecord &record)
{
    try {
        // Example: a gross area of 1234.6 rounds to 1235, and a factor of 0.05 gives 61.75, which
        // is cut to a length of 61.
        const qint64 gross =
            whole(numberIn(record, GrossArea).rounded(0).wholePart(), "Die Gesamtfläche ist zu groß.");
        // m² × m/m², cut to whole metres; an empty factor makes every length 0.
        const qint64 length = whole((ExactDecimal::fromInteger(gross) * numberIn(record, LengthFactor)).wholePart(),
                                    "Die berechnete Leitungslänge ist zu groß.");
        writeLengths(window, record, innerLines(), length);
    } catch (const std::exception &error) {
        UserMessages::error(window, QString::fromStdString(error.what()));
    }
}

void btFlaecheClick(QWidget *window, DatasetRecord &record)
{
    try {
        // The road area is read only after the calculator is constructed, so a non-numeric area
        // stops the handler before the dialog ever opens.
        AreaCalculator calculator(window);
        const qint64 roadArea =
            whole(numberIn(record, ConnectionRoadArea).rounded(0).wholePart(), "Die Fläche der Straße ist zu groß.");
        calculator.setArea(roadArea);
        // Cancelling the dialog leaves the record unchanged.
        if (calculator.exec() != QDialog::Accepted)
            return;
        const qint64 area = whole(calculator.wholeArea(), "Die berechnete Fläche ist zu groß.");
        const qint64 metres = whole(calculator.wholeRunningMetres(), "Die Laufmeter sind zu groß.");
        // The area is stored before the sewer question is asked, so it remains in the record
        // whatever the answer is.
        record.setValue(ConnectionRoadArea, qlonglong{area});
        writeLengths(window, record, connectionLines(), metres);
    } catch (const std::exception &error) {
        UserMessages::error(window, QString::fromStdString(error.what()));
    }
}

} // namespace zuva
