#pragma once

#include "FieldValue.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zuva {

inline constexpr int AnzahlJahre = 20;

// The five building-type codes, in the order of the per-type columns of bWvB and Besiedelung.
inline constexpr std::array<const char *, 5> Bebauungstypen = {"EFHg", "EFHk", "RHg", "RHk", "GWB"};

// Index of a building-type code in Bebauungstypen, or -1 for any other text (codes are case-sensitive).
int bebauungstypIndex(const std::string &code);

// One building-mix row (table Bebauung), in the order the store delivers the dataset's rows.
struct BebauungZeile
{
    FieldValue bbTyp;
    FieldValue bbBauklasse;
    FieldValue bbAnteil;
};

// One settlement row (table Besiedelung): completion in percent per building type in one forecast year.
struct BesiedelungZeile
{
    FieldValue jahr;
    std::array<FieldValue, 5> anteile; // in the order of Bebauungstypen
};

// One special-expenditure row (table Sonderausgaben).
struct SonderausgabeZeile
{
    FieldValue jahr;
    FieldValue typ;
    FieldValue bezeichnung;
    FieldValue kostentraeger;
    FieldValue ausgabe;
};

// Everything the calculation reads of one dataset of the user database.
struct DatasetInput
{
    std::int64_t id = 0;
    std::map<std::string, FieldValue, std::less<>> record; // every column of the dataset's row in ZUVA
    std::vector<BebauungZeile> bebauung;
    std::vector<BesiedelungZeile> besiedelung;
    std::vector<SonderausgabeZeile> sonderausgaben;
};

} // namespace zuva
