#pragma once

#include <cstdint>
#include <string_view>

namespace zuva {

class Berechnungskontext;

// Label of the temporary own-funds counter-rows; they live only while a run is in progress.
inline constexpr const char *EigenmittelBezeichnung = "Eigenmittel";

// Books an amount into the result ledger, split over the cost bearers of the result type by their
// shares in percent (every positive share books its part; zero, negative and empty shares book
// nothing). With an own-funds percentage above 0 each bearer's row gets an "Eigenmittel"
// counter-row on the opposite side. A result type unknown to Auswertung_Typen stops the run with
// "Unbekannter Typ " and the type; nothing is written then. An amount that is no finite number
// stops the run with a message naming the label, the year and the dataset.
void BucheErgebnis(Berechnungskontext &ctx, std::int64_t jahr, std::string_view typ, std::string_view bezeichnung,
                   bool istEinnahme, double betrag, double eigenmittelProzent);

// The row writer of one booking for one cost bearer: an amount of exactly 0 writes nothing.
void SchreibeErgebniszeile(Berechnungskontext &ctx, std::int64_t jahr, std::string_view typ, std::string_view bezeichnung,
                           bool istEinnahme, double eigenmittelProzent, std::string_view kostentraeger,
                           double anteilsbetrag);

} // namespace zuva
