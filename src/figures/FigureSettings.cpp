/*
 * Reads and writes the discount rate and the cost-bearer choice in QSettings under fixed
 * organisation and program names, so every executable sees the same values. Each call opens its
 * own QSettings object. The getters fall back to the defaults when the stored value is missing or
 * fails the check that the setters apply.
 */
#include "FigureSettings.h"

#include "DecisionFigures.h"
#include "Kostentraegerwahl.h"

#include <QSettings>

namespace zuva {

namespace {

// One settings file for the program whatever the application's name (the list, the editor and the
// tests share it).
const QString Organisation = QStringLiteral("ZUVA");
const QString Program = QStringLiteral("ZUVA - Lumora");

const QString RateKey = QStringLiteral("Kennzahlen/Zinssatz");
const QString BearerKey = QStringLiteral("Kennzahlen/Kostentraeger");

} // namespace

double FigureSettings::zinssatz()
{
    bool ok = false;
    const double rate = QSettings(Organisation, Program).value(RateKey).toDouble(&ok);
    // A missing key or non-numeric text leaves ok false, and a number out of range fails the
    // check; either way the default is returned.
    return ok && istGueltigerZinssatz(rate) ? rate : StandardZinssatz;
}

void FigureSettings::setZinssatz(double prozent)
{
    // An invalid rate is dropped without a word, and the value stored before stays.
    if (istGueltigerZinssatz(prozent))
        QSettings(Organisation, Program).setValue(RateKey, prozent);
}

QString FigureSettings::kostentraegerwahl()
{
    const QString wahl = QSettings(Organisation, Program).value(BearerKey).toString();
    // The choices are std::string_view constants, so the QString is compared as UTF-8 bytes.
    const QByteArray utf8 = wahl.toUtf8();
    if (istKostentraegerwahl(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))))
        return wahl;
    return QString::fromUtf8(StandardKostentraegerwahl.data(), static_cast<qsizetype>(StandardKostentraegerwahl.size()));
}

void FigureSettings::setKostentraegerwahl(const QString &wahl)
{
    const QByteArray utf8 = wahl.toUtf8();
    if (istKostentraegerwahl(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))))
        QSettings(Organisation, Program).setValue(BearerKey, wahl);
}

} // namespace zuva
