#pragma once

#include <string>
#include <string_view>

namespace zuva {

class Berechnungskontext;

// Lookups per building type on the current dataset. A code other than "EFHg", "EFHk", "RHg",
// "RHk", "GWB" (case-sensitive) stops the run with "Unbekannter Bebauungstyp: " and the code.

// Plot size per housing unit (bgGstFl_<code>), m².
double GrundstuecksFlaeche(const Berechnungskontext &ctx, const std::string &code);
// Usable floor area per housing unit of a house type (bgNutzFl_<code>), m²; with the wall flag the
// gross floor area: a square floor plan whose side grows by the wall thickness. "GWB" is no house type.
double NutzFlaeche(const Berechnungskontext &ctx, const std::string &code, bool mitWand);
// Floor area of multi-storey housing on a land area (density in percent of the land).
double GeschossFlaecheGWB(const Berechnungskontext &ctx, double flaeche);
// Fraction (percent / 100) of the type's units completed in the forecast year; 0 for a year without
// settlement row, an empty cell or a code outside the five.
double BesiedelungsAnteil(const Berechnungskontext &ctx, int jahr, const std::string &code);
// Housing units a building-mix row provides when fully built. A plot size (or, for "GWB", a usable
// floor area) of 0 stops the run with a message naming the type and the input.
double WohneinheitenZeile(const Berechnungskontext &ctx, const std::string &code, double anteil);

// Stops the run with a message naming the type and the input if a value the engine divides by is 0,
// or takes the square root of is negative.
void pruefeTeiler(double wert, std::string_view bezeichnung, std::string_view code, std::string_view spalte);
void pruefeWurzel(double wert, std::string_view bezeichnung, std::string_view code, std::string_view spalte);

// The dataset column of a per-type input: the prefix ("bgGstFl_", "bgNutzFl_", "gsGebWert",
// "gsSteuermesszahl") followed by the code of the type with this index in Bebauungstypen.
const std::string &spalteJeTyp(std::string_view praefix, int typIndex);

} // namespace zuva
