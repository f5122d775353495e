#include "Bebauungstypen.h"

#include "Berechnungskontext.h"
#include "ZuvaError.h"

#include <cmath>

namespace zuva {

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
    throw ZuvaError("Unbekannter Bebauungstyp: " + code);
}

} // namespace

void pruefeTeiler(double wert, const std::string &bezeichnung, const std::string &code, const std::string &spalte)
{
    if (wert == 0.0)
        throw ZuvaError("Die " + bezeichnung + " für den Bebauungstyp " + code + " (" + spalte
                        + ") ist 0. Bitte einen Wert größer als 0 eingeben.");
}

void pruefeWurzel(double wert, const std::string &bezeichnung, const std::string &code, const std::string &spalte)
{
    if (wert < 0.0)
        throw ZuvaError("Die " + bezeichnung + " für den Bebauungstyp " + code + " (" + spalte
                        + ") ist negativ. Bitte einen Wert größer als 0 eingeben.");
}

double GrundstuecksFlaeche(const Berechnungskontext &ctx, const std::string &code)
{
    if (bebauungstypIndex(code) < 0)
        unbekannterTyp(code);
    return ctx.feldDouble("bgGstFl_" + code);
}

double NutzFlaeche(const Berechnungskontext &ctx, const std::string &code, bool mitWand)
{
    const int index = bebauungstypIndex(code);
    if (index < 0 || code == "GWB")
        unbekannterTyp(code);
    const std::string spalte = "bgNutzFl_" + code;
    const double a = ctx.feldDouble(spalte);
    if (!mitWand)
        return a;
    pruefeWurzel(a, "Wohnnutzfläche", code, spalte);
    const double seite = std::sqrt(a) + ctx.feldDouble("bgWandstärke");
    return seite * seite;
}

double GeschossFlaecheGWB(const Berechnungskontext &ctx, double flaeche)
{
    return ctx.feldDouble("bgBebDichte_GWB") / 100.0 * flaeche;
}

double BesiedelungsAnteil(const Berechnungskontext &ctx, int jahr, const std::string &code)
{
    const FieldValue *wert = ctx.besiedelungsWert(jahr, bebauungstypIndex(code));
    if (wert == nullptr)
        return 0.0;
    return fieldAsDouble(*wert, "Besiedelung." + code) / 100.0;
}

double WohneinheitenZeile(const Berechnungskontext &ctx, const std::string &code, double anteil)
{
    const double g = GrundstuecksFlaeche(ctx, code);
    const double netto = ctx.feldDouble("bgFlBaulandNetto");
    double e = 0.0;
    if (code != "GWB") {
        pruefeTeiler(g, "Grundstücksgröße", code, "bgGstFl_" + code);
        e = netto / g;
    } else {
        const double nutzflaeche = ctx.feldDouble("bgNutzFl_GWB");
        pruefeTeiler(nutzflaeche, "Wohnnutzfläche", code, "bgNutzFl_GWB");
        e = (ctx.feldDouble("bgBebDichte_GWB") / 100.0 * netto) / nutzflaeche;
    }
    return anteil / 100.0 * e;
}

} // namespace zuva
