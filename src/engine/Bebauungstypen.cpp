/*
 * Resolves building-type codes to their per-type dataset columns, and derives per-type areas,
 * completion fractions and housing-unit counts from them. A lookup first maps the code to its
 * index in Bebauungstypen with bebauungstypIndex. It then takes the column name from the table
 * that spalteJeTyp builds once, and reads the value through the context's feldDouble. pruefeTeiler
 * and pruefeWurzel guard divisions and square roots, so a bad input stops the run with a message
 * instead of yielding inf or nan.
 */
#include "Bebauungstypen.h"

#include "Berechnungskontext.h"
#include "MessageText.h"
#include "ZuvaError.h"

#include <array>
#include <cmath>

namespace zuva {

// Linear scan over the five codes with exact comparison, so "efhg" gives -1.
int bebauungstypIndex(const std::string &code)
{
    for (std::size_t i = 0; i < Bebauungstypen.size(); ++i)
        if (code == Bebauungstypen[i])
            return static_cast<int>(i);
    return -1;
}

namespace {

[[noreturn]] void unbekannterTyp(const std::string &code)
{
    throw ZuvaError("Unbekannter Bebauungstyp: " + shortenedForMessage(code));
}

} // namespace

const std::string &spalteJeTyp(std::string_view praefix, int typIndex)
{
    // Built once: the engine reads these columns for every building-mix row in every year.
    struct Spalten
    {
        const char *praefix;
        std::array<std::string, 5> namen;
    };
    // The lambda runs once, on the first call, as a function-local static. Each group's names are
    // prefix plus code: "bgGstFl_" and "RHg" give "bgGstFl_RHg", and "gsGebWert" and "RHg" give
    // "gsGebWertRHg".
    static const std::array<Spalten, 4> spalten = [] {
        std::array<Spalten, 4> built = {{{"bgGstFl_", {}}, {"bgNutzFl_", {}}, {"gsGebWert", {}}, {"gsSteuermesszahl", {}}}};
        for (Spalten &art : built)
            for (std::size_t t = 0; t < Bebauungstypen.size(); ++t)
                art.namen[t] = std::string(art.praefix) + Bebauungstypen[t];
        return built;
    }();
    for (const Spalten &art : spalten)
        if (praefix == art.praefix)
            return art.namen.at(static_cast<std::size_t>(typIndex));
    throw ZuvaError("Unbekannte Spaltengruppe " + std::string(praefix));
}

void pruefeTeiler(double wert, std::string_view bezeichnung, std::string_view code, std::string_view spalte)
{
    // Only an exact 0 is refused; a negative or tiny divisor passes this check.
    if (wert == 0.0)
        throw ZuvaError("Die " + std::string(bezeichnung) + " für den Bebauungstyp " + std::string(code) + " ("
                        + std::string(spalte) + ") ist 0. Bitte einen Wert größer als 0 eingeben.");
}

void pruefeWurzel(double wert, std::string_view bezeichnung, std::string_view code, std::string_view spalte)
{
    if (wert < 0.0)
        throw ZuvaError("Die " + std::string(bezeichnung) + " für den Bebauungstyp " + std::string(code) + " ("
                        + std::string(spalte) + ") ist negativ. Bitte einen Wert größer als 0 eingeben.");
}

double GrundstuecksFlaeche(const Berechnungskontext &ctx, const std::string &code)
{
    const int index = bebauungstypIndex(code);
    if (index < 0)
        unbekannterTyp(code);
    return ctx.feldDouble(spalteJeTyp("bgGstFl_", index));
}

double NutzFlaeche(const Berechnungskontext &ctx, const std::string &code, bool mitWand)
{
    const int index = bebauungstypIndex(code);
    // "GWB" is refused even though a bgNutzFl_GWB column exists; WohneinheitenZeile reads that
    // column directly.
    if (index < 0 || code == "GWB")
        unbekannterTyp(code);
    const std::string &spalte = spalteJeTyp("bgNutzFl_", index);
    const double a = ctx.feldDouble(spalte);
    if (!mitWand)
        return a;
    pruefeWurzel(a, "Wohnnutzfläche", code, spalte);
    // The area is taken as a square floor plan: side sqrt(a) plus the wall thickness, squared. For
    // example, a = 100 m² and a thickness of 0.5 give (10 + 0.5)² = 110.25 m².
    const double seite = std::sqrt(a) + ctx.feldDouble("bgWandstärke");
    return seite * seite;
}

double GeschossFlaecheGWB(const Berechnungskontext &ctx, double flaeche)
{
    // The density is a percentage of the land: 40 on 1000 m² gives 400 m².
    return ctx.feldDouble("bgBebDichte_GWB") / 100.0 * flaeche;
}

double BesiedelungsAnteil(const Berechnungskontext &ctx, int jahr, const std::string &code)
{
    // An unknown code yields index -1, which besiedelungsWert answers with nullptr, so the share
    // is 0 rather than an error.
    const FieldValue *wert = ctx.besiedelungsWert(jahr, bebauungstypIndex(code));
    if (wert == nullptr)
        return 0.0;
    // An empty cell reads as 0 through fieldAsDouble; a value of 25 becomes 0.25.
    return fieldAsDouble(*wert, ctx.quelle("Besiedelung", code)) / 100.0;
}

double WohneinheitenZeile(const Berechnungskontext &ctx, const std::string &code, double anteil)
{
    // This runs for "GWB" too, so bgGstFl_GWB must exist even though its value is unused there. An
    // unknown code stops the run here, before any other column is read.
    const double g = GrundstuecksFlaeche(ctx, code);
    const double netto = ctx.feldDouble("bgFlBaulandNetto");
    double e = 0.0;
    if (code != "GWB") {
        pruefeTeiler(g, "Grundstücksgröße", code, spalteJeTyp("bgGstFl_", bebauungstypIndex(code)));
        // Units are net land divided by plot size per unit: 10000 m² / 500 m² = 20.
        e = netto / g;
    } else {
        const double nutzflaeche = ctx.feldDouble("bgNutzFl_GWB");
        pruefeTeiler(nutzflaeche, "Wohnnutzfläche", code, "bgNutzFl_GWB");
        // Floor area from the density on the net land, divided by the usable area per unit. For
        // example, density 80 on 10000 m² at 100 m² per unit gives 8000 / 100 = 80 units.
        e = (ctx.feldDouble("bgBebDichte_GWB") / 100.0 * netto) / nutzflaeche;
    }
    // anteil is the row's percent of the mix: 20 units at 30 give 6.
    return anteil / 100.0 * e;
}

} // namespace zuva
