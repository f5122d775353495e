#pragma once

#include <array>
#include <string>

namespace zuva {

class Berechnungskontext;

// The result types the items book under; interest books under every type of Auswertung_Typen.
inline constexpr std::array<const char *, 6> GebuchteErgebnistypen = {
    "öffentliches Gut", "Kanal", "Wasser", "sonstige Leitungen", "Finanzausgleich", "soz. Infrastruktur Erhaltung"};

// The engine items of a calculation run, called in this order by Berechnungslauf. Each reads the
// dataset and the reference data through the context and books into its result.

void BerechneBevoelkerung(Berechnungskontext &ctx);          // housing units and residents
void BerechneStrassenkosten(Berechnungskontext &ctx);        // roads, drainage, lighting, green space
void BerechneKanalWasser(Berechnungskontext &ctx);           // sewer and water, connection fees
void BerechneAufschliessungsabgabe(Berechnungskontext &ctx); // development levy and its reduction
void BerechneLeitungen(Berechnungskontext &ctx);             // power, data, gas, local heating
void BerechneGrundsteuer(Berechnungskontext &ctx);           // property tax and equalisation offsets
void BerechneFinanzausgleich(Berechnungskontext &ctx);       // revenue shares, transfers, levies
void BerechneSozialeInfrastruktur(Berechnungskontext &ctx);  // kindergarten, school, other institutions
void BerechneZinsen(Berechnungskontext &ctx);                // interest on every result type's balance
void UebernehmeSonderausgaben(Berechnungskontext &ctx);      // the user's special expenditures

// Helpers of the items.
double GeschossZahl(const std::string &bauklasse);
double Berechnungslaenge(const Berechnungskontext &ctx, const std::string &typ, double anteil);
double AufschlSatzBauklasse(const Berechnungskontext &ctx, const std::string &bauklasse);
double GebaeudewertTyp(const Berechnungskontext &ctx, const std::string &typ);
double SteuermesszahlTyp(const Berechnungskontext &ctx, const std::string &typ);
void BerechneGrundsteuerReduktion(Berechnungskontext &ctx, int jahr, double steuer);

// Residents of the building area in a forecast year over the given ages (all ages when empty),
// summed in ascending age as the table holds them.
double SummeBewohner(const Berechnungskontext &ctx, int jahr, int vonAlter, int bisAlter);

} // namespace zuva
