#pragma once

#include <QString>

#include <vector>

namespace zuva {

// One input of the editor's form that the sensitivity varies.
struct SensitivityInput
{
    QString column;
    // The caption as a screen reader speaks it: with its panel or column where the caption alone
    // is not unique ("Außenerschließung: Wasserleitung (Lfm):").
    QString caption;
    // Decimal places of the input: a varied value is what the input can hold.
    int decimals = 0;
    // A share in percent (columns named …Ant…): it stays within 0 … 100 %.
    bool share = false;
};

// Every numeric input the user types a quantity into, in the order of the form, each column once.
// Left out: inputs that are years (a road surface "in year" 5 is a point in time, not an amount),
// the municipality's number, and the fields that only follow from others (net building land,
// green and traffic area in m², the municipal subsidies) — they move with their inputs instead.
const std::vector<SensitivityInput> &sensitivityInputs();

} // namespace zuva
