/*
 * Declares the editor's field table: one EditorField per input, giving its column, caption,
 * decimals, page, panel, grid block, row and slot, whether it has a preset combo, whether it is
 * read-only, its kind and an optional context. FieldForm takes the table from editorFields,
 * creates the inputs in table order and places each one by its panel, block, row and slot. The
 * helpers below derive screen-reader names, the slot headings of two-slot panels, whether a panel
 * gets a title, the tab captions and whether a column holds integers. Panel names are matched as
 * exact strings, so a panel must be spelled the same in its table rows and in panelHeadings. Some
 * columns appear on more than one page (bgFlBaulandBrutto, bgFlVerkehrsflächen), and FieldForm
 * refreshes every input of such a column when its value changes.
 */
#include "FieldTable.h"

#include "UserTables.h"

#include <QHash>

namespace zuva {

namespace {

using P = EditorPage;
// Named flags so that each table row reads as words instead of bare true and false. Preset and
// NoPreset fill the preset field.
constexpr bool Preset = true;
constexpr bool NoPreset = false;
// ReadOnly is true and Editable is false, because they fill the read-only flag. A row marked
// ReadOnly gets a display-only number input or a greyed text input that the tab key skips.
constexpr bool ReadOnly = true;
constexpr bool Editable = false;
// Short names for the kind field. They keep rows that also pass a context after the kind on one
// readable line.
constexpr FieldKind Number = FieldKind::Number;
constexpr FieldKind Text = FieldKind::Text;

// Panels without a title of their own.
const char *const BuildingTypes = "Bebauungstypen";
// None of these names ends with ':', so panelShowsTitle returns false and they are drawn as plain
// frames. The name is still used as the frame's accessible name. UnitCosts is also matched in
// panelHeadings, which gives its two slots column headings.
const char *const UnitCosts = "Einheitskosten";
const char *const Fees = "Gebühren";
const char *const Settlement = "Besiedelung (Fertigstellung in %)";
// Matched in panelHeadings together with the titled panel "Eigenmittelanteile:". Both finance
// panels therefore share the same two slot headings.
const char *const OwnFundsOfLines = "Eigenmittelanteile Leitungen";

// Inside and outside development share their captions; so do the two cost columns.
const char *const Inside = "Innenerschließung:";
// Inside and Outside serve both as titled panel names and as the context of their rows. A context
// is put in front of the caption in the accessible name, which keeps equal captions in the two
// panels apart for a screen reader.
const char *const Outside = "Außenerschließung:";
// These four serve as slot headings (via panelHeadings) and as the context of the cost and
// own-funds rows. Slot 0 holds the construction values and slot 1 the maintenance values.
const char *const Construction = "Errichtungskosten (€):";
const char *const Maintenance = "Erhaltungskonsten/Jahr (€):";
const char *const OwnConstruction = "Errichtungskosten (%):";
const char *const OwnMaintenance = "Erhaltungskonsten (%):";

// column, caption, decimals, page, panel, block, row, slot, preset, read-only, kind, context
const std::vector<EditorField> Fields = {
    // The dataset's identity above the tabs.
    {"ID", "ID:", 0, P::Header, "Kopf", 0, 0, 0, NoPreset, ReadOnly, Text},
    {"PG", "PG/PG_Name:", 0, P::Header, "Kopf", 0, 0, 1, NoPreset, Editable, Number},
    {"PG_Name", "PG_Name:", 0, P::Header, "Kopf", 0, 0, 2, NoPreset, ReadOnly, Text},
    {"Beschreibung", "Beschreibung:", 0, P::Header, "Kopf", 0, 1, 0, NoPreset, Editable, Text},
    {"Projekt", "Projekt:", 0, P::Header, "Kopf", 0, 2, 0, NoPreset, Editable, Text},
    {"Bezugsjahr", "Bezugsj.:", 0, P::Header, "Kopf", 0, 2, 1, NoPreset, ReadOnly, Text},

    {"bgFlBaulandBrutto", "Gesamtfläche (m2):", 0, P::Baugebiet, "Fläche:", 0, 0, 0, Preset, Editable},
    {"bgAntGrünflächen", "Anteil öffentliche Grünflächen (%):", 1, P::Baugebiet, "Fläche:", 0, 1, 0, Preset, Editable},
    {"bgFlGrünflächen", "Fläche öffentliche Grünflächen (m2):", 0, P::Baugebiet, "Fläche:", 0, 1, 1, NoPreset, Editable},
    {"bgAntVerkehrsflächen", "Anteil Verkehrsfläche (%):", 1, P::Baugebiet, "Fläche:", 0, 2, 0, Preset, Editable},
    {"bgFlVerkehrsflächen", "Fläche Verkehrsfläche (m2):", 0, P::Baugebiet, "Fläche:", 0, 2, 1, NoPreset, Editable},
    {"bgFlBaulandNetto", "Fläche Bauland (m2):", 0, P::Baugebiet, "Fläche:", 0, 3, 0, NoPreset, ReadOnly},

    {"bgNutzFl_EFHg", "Wohnnutzfläche Einfamilienhaus groß (m2):", 1, P::Baugebiet, BuildingTypes, 0, 0, 0, Preset, Editable},
    {"bgNutzFl_EFHk", "Wohnnutzfläche Einfamilienhaus klein (m2):", 1, P::Baugebiet, BuildingTypes, 0, 1, 0, Preset, Editable},
    {"bgNutzFl_RHg", "Wohnnutzfläche Reihenhaus groß (m2):", 1, P::Baugebiet, BuildingTypes, 0, 2, 0, Preset, Editable},
    {"bgNutzFl_RHk", "Wohnnutzfläche Reihenhaus klein (m2):", 1, P::Baugebiet, BuildingTypes, 0, 3, 0, Preset, Editable},
    {"bgNutzFl_GWB", "Wohnnutzfläche großvol. Wohnbau (m2):", 1, P::Baugebiet, BuildingTypes, 0, 4, 0, Preset, Editable},
    {"bgBebDichte_GWB", "Bebaungsdichte großvol. Wohnbau (m2):", 1, P::Baugebiet, BuildingTypes, 0, 5, 0, Preset, Editable},
    {"bgGstFl_EFHg", "Grundstücksgröße Einfamilienhaus groß (m2):", 0, P::Baugebiet, BuildingTypes, 1, 0, 0, Preset, Editable},
    {"bgGstFl_EFHk", "Grundstücksgöße Einfamilienhaus klein (m2):", 0, P::Baugebiet, BuildingTypes, 1, 1, 0, Preset, Editable},
    {"bgGstFl_RHg", "Grundstücksgröße Reihenhaus groß (m2):", 0, P::Baugebiet, BuildingTypes, 1, 2, 0, Preset, Editable},
    {"bgGstFl_RHk", "Grundstücksgröße Reihenhaus klein (m2):", 0, P::Baugebiet, BuildingTypes, 1, 3, 0, Preset, Editable},
    {"bgGstFl_GWB", "Grundstücksgröße großvol. Wohnbau (m2):", 0, P::Baugebiet, BuildingTypes, 1, 4, 0, Preset, Editable},
    {"bgWandstärke", "durchschn. Wandstärke von Gebäuden (m):", 2, P::Baugebiet, BuildingTypes, 1, 5, 0, Preset, Editable},

    {"bgFlBaulandBrutto", "Gesamtfläche (m2):", 0, P::Infrastruktur, Inside, 0, 0, 0, NoPreset, ReadOnly},
    {"bgFlVerkehrsflächen", "Fläche Straße (m2):", 0, P::Infrastruktur, Inside, 0, 1, 0, NoPreset, ReadOnly, Number, Inside},
    {"ifFaktorLeitungslängen", "Berechnungsfaktor Leitungslängen:", 3, P::Infrastruktur, Inside, 0, 2, 0, Preset, Editable},
    {"ifLfmKanalStrEntwässerung", "Kanal Str-Entwässerung (Lfm):", 0, P::Infrastruktur, Inside, 0, 3, 0, Preset, Editable, Number, Inside},
    {"ifLfmWasserleitung", "Wasserleitung (Lfm):", 0, P::Infrastruktur, Inside, 0, 4, 0, Preset, Editable, Number, Inside},
    {"ifLfmKanalTrennsystem", "Kanal Trennsystem (Lfm):", 0, P::Infrastruktur, Inside, 0, 5, 0, Preset, Editable, Number, Inside},
    {"ifLfmKanalMischsystem", "Kanal Mischsystem (Lfm):", 0, P::Infrastruktur, Inside, 0, 6, 0, Preset, Editable, Number, Inside},
    {"ifLfmStraßenbeleuchtung", "Straßenbeleuchtung (Lfm):", 0, P::Infrastruktur, Inside, 1, 0, 0, Preset, Editable, Number, Inside},
    {"ifLfmStromleitung", "Stromleitung (Lfm):", 0, P::Infrastruktur, Inside, 1, 1, 0, Preset, Editable, Number, Inside},
    {"ifLfmDatenleitung", "Datenleitung (Lfm):", 0, P::Infrastruktur, Inside, 1, 2, 0, Preset, Editable, Number, Inside},
    {"ifLfmGasleitung", "Gasleitung (Lfm):", 0, P::Infrastruktur, Inside, 1, 3, 0, Preset, Editable, Number, Inside},
    {"ifLfmNahwärme", "Nahwärmeleitung (Lfm):", 0, P::Infrastruktur, Inside, 1, 4, 0, Preset, Editable, Number, Inside},
    {"ifOberflächeInJahr", "Straßenoberbau in Jahr:", 0, P::Infrastruktur, Inside, 1, 5, 0, Preset, Editable, Number, Inside},

    {"ifFlAnschlStraße", "Fläche Straße (m2):", 0, P::Infrastruktur, Outside, 0, 0, 0, Preset, Editable, Number, Outside},
    {"ifLfmAnschlKanalStrEntwässerung", "Kanal Str-Entwässerung (Lfm):", 0, P::Infrastruktur, Outside, 0, 1, 0, Preset, Editable, Number, Outside},
    {"ifLfmAnschlWasserleitung", "Wasserleitung (Lfm):", 0, P::Infrastruktur, Outside, 0, 2, 0, Preset, Editable, Number, Outside},
    {"ifLfmAnschlKanalTrennsystem", "Kanal Trennsystem (Lfm):", 0, P::Infrastruktur, Outside, 0, 3, 0, Preset, Editable, Number, Outside},
    {"ifLfmAnschlKanalMischsystem", "Kanal Mischsystem (Lfm):", 0, P::Infrastruktur, Outside, 0, 4, 0, Preset, Editable, Number, Outside},
    {"ifLfmAnschlStraßenbeleuchtung", "Straßenbeleuchtung (Lfm):", 0, P::Infrastruktur, Outside, 1, 0, 0, Preset, Editable, Number, Outside},
    {"ifLfmAnschlStromleitung", "Stromleitung (Lfm):", 0, P::Infrastruktur, Outside, 1, 1, 0, Preset, Editable, Number, Outside},
    {"ifLfmAnschlDatenleitung", "Datenleitung (Lfm):", 0, P::Infrastruktur, Outside, 1, 2, 0, Preset, Editable, Number, Outside},
    {"ifLfmAnschlGasleitung", "Gasleitung (Lfm):", 0, P::Infrastruktur, Outside, 1, 3, 0, Preset, Editable, Number, Outside},
    {"ifLfmAnschlNahwärme", "Nahwärmeleitung (Lfm):", 0, P::Infrastruktur, Outside, 1, 4, 0, Preset, Editable, Number, Outside},
    {"ifAnschlOberflächeInJahr", "Straßenoberbau in Jahr:", 0, P::Infrastruktur, Outside, 1, 5, 0, Preset, Editable, Number, Outside},

    {"ifKoErStraßeUnterbau", "Straßenunterbau (m2):", 1, P::Infrastruktur, UnitCosts, 0, 0, 0, Preset, Editable, Number, Construction},
    {"ifKoErStraßeOberbau", "Straßenoberbau (m2):", 1, P::Infrastruktur, UnitCosts, 0, 1, 0, Preset, Editable, Number, Construction},
    {"ifKoEhStraße", "Straßenoberbau (m2):", 1, P::Infrastruktur, UnitCosts, 0, 1, 1, Preset, Editable, Number, Maintenance},
    {"ifKoErKanalStrEntwässerung", "Str-Entwässerung (Lfm):", 1, P::Infrastruktur, UnitCosts, 0, 2, 0, Preset, Editable, Number, Construction},
    {"ifKoEhKanalStrEntwässerung", "Str-Entwässerung (Lfm):", 1, P::Infrastruktur, UnitCosts, 0, 2, 1, Preset, Editable, Number, Maintenance},
    {"ifKoErWasserleitung", "Wasserleitung (Lfm):", 1, P::Infrastruktur, UnitCosts, 0, 3, 0, Preset, Editable, Number, Construction},
    {"ifKoEhWasserleitung", "Wasserleitung (Lfm):", 1, P::Infrastruktur, UnitCosts, 0, 3, 1, Preset, Editable, Number, Maintenance},
    {"ifKoErKanalTrennsystem", "Kanal Trennsystem (Lfm):", 1, P::Infrastruktur, UnitCosts, 0, 4, 0, Preset, Editable, Number, Construction},
    {"ifKoEhKanalTrennsystem", "Kanal Trennsystem (Lfm):", 1, P::Infrastruktur, UnitCosts, 0, 4, 1, Preset, Editable, Number, Maintenance},
    {"ifKoErKanalMischsystem", "Kanal Mischsystem (Lfm):", 1, P::Infrastruktur, UnitCosts, 0, 5, 0, Preset, Editable, Number, Construction},
    {"ifKoEhKanalMischsystem", "Kanal Mischsystem (Lfm):", 1, P::Infrastruktur, UnitCosts, 0, 5, 1, Preset, Editable, Number, Maintenance},
    {"ifKoErStraßenbeleuchtung", "Straßenbel. (Lfm):", 1, P::Infrastruktur, UnitCosts, 1, 0, 0, Preset, Editable, Number, Construction},
    {"ifKoEhStraßenbeleuchtung", "Straßenbel. (Lfm):", 1, P::Infrastruktur, UnitCosts, 1, 0, 1, Preset, Editable, Number, Maintenance},
    {"ifKoErGrünflächen", "Grünflächen (m2):", 1, P::Infrastruktur, UnitCosts, 1, 1, 0, Preset, Editable, Number, Construction},
    {"ifKoEhGrünflächen", "Grünflächen (m2):", 1, P::Infrastruktur, UnitCosts, 1, 1, 1, Preset, Editable, Number, Maintenance},
    {"ifKoErStromleitung", "Stromleitung (Lfm):", 1, P::Infrastruktur, UnitCosts, 1, 2, 0, Preset, Editable, Number, Construction},
    {"ifKoEhStromleitung", "Stromleitung (Lfm):", 1, P::Infrastruktur, UnitCosts, 1, 2, 1, Preset, Editable, Number, Maintenance},
    {"ifKoErDatenleitung", "Datenleitung(Lfm):", 1, P::Infrastruktur, UnitCosts, 1, 3, 0, Preset, Editable, Number, Construction},
    {"ifKoEhDatenleitung", "Datenleitung(Lfm):", 1, P::Infrastruktur, UnitCosts, 1, 3, 1, Preset, Editable, Number, Maintenance},
    {"ifKoErGasleitung", "Gasleitung (Lfm):", 1, P::Infrastruktur, UnitCosts, 1, 4, 0, Preset, Editable, Number, Construction},
    {"ifKoEhGasleitung", "Gasleitung (Lfm):", 1, P::Infrastruktur, UnitCosts, 1, 4, 1, Preset, Editable, Number, Maintenance},
    {"ifKoErNahwärme", "Nahwärmeltg. (Lfm):", 1, P::Infrastruktur, UnitCosts, 1, 5, 0, Preset, Editable, Number, Construction},
    {"ifKoEhNahwärme", "Nahwärmeltg. (Lfm):", 1, P::Infrastruktur, UnitCosts, 1, 5, 1, Preset, Editable, Number, Maintenance},

    {"auHebesatzAufschl", "Hebes.Aufschl.-Abgabe (€):", 2, P::Besiedelung, Fees, 0, 0, 0, Preset, Editable},
    {"auAntGemFörderungAufschl", "Gemeindeförderung (%):", 0, P::Besiedelung, Fees, 0, 1, 0, Preset, Editable, Number, "Aufschließungsabgabe:"},
    {"auGemFörderungAufschl", "Gemeindeförderung (€):", 2, P::Besiedelung, Fees, 0, 1, 1, NoPreset, ReadOnly, Number, "Aufschließungsabgabe:"},
    {"auEinheitssatzWasser", "Einheitssatz Wasserl. (€):", 2, P::Besiedelung, Fees, 0, 2, 0, Preset, Editable},
    {"auAntGemFörderungWasser", "Gemeindeförderung (%):", 0, P::Besiedelung, Fees, 0, 3, 0, Preset, Editable, Number, "Wasserleitung:"},
    {"auGemFörderungWasser", "Gemeindeförderung (€):", 2, P::Besiedelung, Fees, 0, 3, 1, NoPreset, ReadOnly, Number, "Wasserleitung:"},
    {"auEinheitssatzKanalSchmutz", "Einheitss. Kanal Schmutzw. (€):", 2, P::Besiedelung, Fees, 1, 0, 0, Preset, Editable},
    {"auAntGemFörderungKanalSchmutz", "Gemeindeförderung (%):", 0, P::Besiedelung, Fees, 1, 1, 0, Preset, Editable, Number, "Kanal Schmutzwasser:"},
    {"auGemFörderungKanalSchmutz", "Gemeindeförderung (€):", 2, P::Besiedelung, Fees, 1, 1, 1, NoPreset, ReadOnly, Number, "Kanal Schmutzwasser:"},
    {"auEinheitssatzKanalMisch", "Einheitssatz Kanal Mischw. (€):", 2, P::Besiedelung, Fees, 1, 2, 0, Preset, Editable},
    {"auAntGemFörderungKanalMisch", "Gemeindeförderung (%):", 0, P::Besiedelung, Fees, 1, 3, 0, Preset, Editable, Number, "Kanal Mischwasser:"},
    {"auGemFörderungKanalMisch", "Gemeindeförderung (€):", 2, P::Besiedelung, Fees, 1, 3, 1, NoPreset, ReadOnly, Number, "Kanal Mischwasser:"},
    {"auAnteilZuzug", "Anteil Zuzug aus and. Gem.(%):", 0, P::Besiedelung, Settlement, 0, 0, 0, Preset, Editable},

    {"gsGebWertEFHg", "Gebäudewert Einfamilienhaus groß (€/m2 Nutzfl.):", 2, P::Grundsteuer, "Einheitswert (alle Werte zum Bewertungsstichtag):", 0, 0, 0, Preset, Editable},
    {"gsGebWertEFHk", "Gebäudewert Einfamilienhaus klein (€/m2 Nutzfl.):", 2, P::Grundsteuer, "Einheitswert (alle Werte zum Bewertungsstichtag):", 0, 1, 0, Preset, Editable},
    {"gsGebWertRHg", "Gebäudewert Reihenhaus groß (€/m2 Nutzfl.):", 2, P::Grundsteuer, "Einheitswert (alle Werte zum Bewertungsstichtag):", 0, 2, 0, Preset, Editable},
    {"gsGebWertRHk", "Gebäudewert Reihenhaus klein (€/m2 Nutzfl.):", 2, P::Grundsteuer, "Einheitswert (alle Werte zum Bewertungsstichtag):", 0, 3, 0, Preset, Editable},
    {"gsGebWertGWB", "Gebäudewert großvol. Wohnbau (€/m2 Nutzfl.):", 2, P::Grundsteuer, "Einheitswert (alle Werte zum Bewertungsstichtag):", 0, 4, 0, Preset, Editable},
    {"gsBodenwert", "Bodenwert (m2):", 2, P::Grundsteuer, "Einheitswert (alle Werte zum Bewertungsstichtag):", 0, 5, 0, Preset, Editable},
    {"gsSteuermesszahlEFHg", "Steuermesszahl Einfamilienhaus groß:", 2, P::Grundsteuer, "Grundsteuer:", 0, 0, 0, Preset, Editable},
    {"gsSteuermesszahlEFHk", "Steuermesszahl Einfamilienhaus klein:", 2, P::Grundsteuer, "Grundsteuer:", 0, 1, 0, Preset, Editable},
    {"gsSteuermesszahlRHg", "Steuermesszahl Reihenhaus groß:", 2, P::Grundsteuer, "Grundsteuer:", 0, 2, 0, Preset, Editable},
    {"gsSteuermesszahlRHk", "Steuermesszahl Reihenhaus klein:", 2, P::Grundsteuer, "Grundsteuer:", 0, 3, 0, Preset, Editable},
    {"gsSteuermesszahlGWB", "Steuermesszahl großvol. Wohnbau:", 2, P::Grundsteuer, "Grundsteuer:", 0, 4, 0, Preset, Editable},
    {"gsHebesatz", "Hebesatz (%):", 2, P::Grundsteuer, "Grundsteuer:", 0, 5, 0, Preset, Editable},

    {"siKoEhKindergarten", "Kosten pro Kind (€):", 2, P::SozInfrastruktur, "Kindergarten:", 0, 0, 0, Preset, Editable, Number, "Kindergarten:"},
    {"siKoEhVolksschule", "Kosten pro Kind (€):", 2, P::SozInfrastruktur, "Volksschule:", 0, 0, 0, Preset, Editable, Number, "Volksschule:"},
    {"siKoEhSonstige", "Kosten pro EW (€):", 0, P::SozInfrastruktur,
     "sonst. Institutionen (Gemeindeverbände/vereine, Rettungswesen, Feuerwehr):", 0, 0, 0, Preset, Editable},

    {"fiEigAntErÖffGut", "öffentliches Gut:", 0, P::Finanzierung, "Eigenmittelanteile:", 0, 0, 0, Preset, Editable, Number, OwnConstruction},
    {"fiEigAntEhÖffGut", "öffentliches Gut:", 0, P::Finanzierung, "Eigenmittelanteile:", 0, 0, 1, Preset, Editable, Number, OwnMaintenance},
    {"fiZinsenSoll", "Effektivzinssatz Soll (%):", 2, P::Finanzierung, "Eigenmittelanteile:", 0, 1, 0, Preset, Editable},
    {"fiZinsenHaben", "Effektivzinssatz Haben (%):", 2, P::Finanzierung, "Eigenmittelanteile:", 0, 2, 0, Preset, Editable},
    {"fiEigAntErKanal", "Kanal:", 0, P::Finanzierung, OwnFundsOfLines, 0, 0, 0, Preset, Editable, Number, OwnConstruction},
    {"fiEigAntEhKanal", "Kanal:", 0, P::Finanzierung, OwnFundsOfLines, 0, 0, 1, Preset, Editable, Number, OwnMaintenance},
    {"fiEigAntErWasserleitung", "Wasserleitung:", 0, P::Finanzierung, OwnFundsOfLines, 0, 1, 0, Preset, Editable, Number, OwnConstruction},
    {"fiEigAntEhWasserleitung", "Wasserleitung:", 0, P::Finanzierung, OwnFundsOfLines, 0, 1, 1, Preset, Editable, Number, OwnMaintenance},
    {"fiEigAntErKindergarten", "Kindergarten:", 0, P::Finanzierung, OwnFundsOfLines, 0, 2, 0, Preset, Editable, Number, OwnConstruction},
    {"fiEigAntEhKindergarten", "Kindergarten:", 0, P::Finanzierung, OwnFundsOfLines, 0, 2, 1, Preset, Editable, Number, OwnMaintenance},
    {"fiEigAntErStromleitung", "Stromleitung:", 0, P::Finanzierung, OwnFundsOfLines, 1, 0, 0, Preset, Editable, Number, OwnConstruction},
    {"fiEigAntEhStromleitung", "Stromleitung:", 0, P::Finanzierung, OwnFundsOfLines, 1, 0, 1, Preset, Editable, Number, OwnMaintenance},
    {"fiEigAntErDatenleitung", "Datenleitung:", 0, P::Finanzierung, OwnFundsOfLines, 1, 1, 0, Preset, Editable, Number, OwnConstruction},
    {"fiEigAntEhDatenleitung", "Datenleitung:", 0, P::Finanzierung, OwnFundsOfLines, 1, 1, 1, Preset, Editable, Number, OwnMaintenance},
    {"fiEigAntErGasleitung", "Gasleitung:", 0, P::Finanzierung, OwnFundsOfLines, 1, 2, 0, Preset, Editable, Number, OwnConstruction},
    {"fiEigAntEhGasleitung", "Gasleitung:", 0, P::Finanzierung, OwnFundsOfLines, 1, 2, 1, Preset, Editable, Number, OwnMaintenance},
    {"fiEigAntErNahwärme", "Nahwärmeleitung:", 0, P::Finanzierung, OwnFundsOfLines, 1, 3, 0, Preset, Editable, Number, OwnConstruction},
    {"fiEigAntEhNahwärme", "Nahwärmeleitung:", 0, P::Finanzierung, OwnFundsOfLines, 1, 3, 1, Preset, Editable, Number, OwnMaintenance},
};

} // namespace

// The table is a namespace-scope vector that lives for the whole program. FieldForm::Entry
// therefore keeps a plain pointer to its EditorField.
const std::vector<EditorField> &editorFields()
{
    // Callers get a const reference and never a copy. Each row's address stays the same for as
    // long as the program runs.
    return Fields;
}

// Builds the name a screen reader announces for an input. It is the caption alone, or the context,
// a space and then the caption.
QString accessibleFieldName(const EditorField &field)
{
    const QString caption = QString::fromUtf8(field.caption);
    // A field without a context is named by its caption only, for example "Gesamtfläche (m2):".
    if (field.context == nullptr)
        return caption;
    // Example: ifLfmWasserleitung has context Inside and caption "Wasserleitung (Lfm):". It
    // becomes "Innenerschließung: Wasserleitung (Lfm):".
    return QString::fromUtf8(field.context) + QLatin1Char(' ') + caption;
}

// Names the preset combo that stands beside an input with the same caption. FieldForm gives this
// name to the combo and to the combo's own text box, so a screen reader can tell combo and input
// apart.
QString accessiblePresetName(const EditorField &field)
{
    QString name = accessibleFieldName(field);
    // Only one trailing colon is dropped, so the result never ends with "::". A name without a
    // trailing colon is kept whole before the suffix is added.
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    // Example: "Gesamtfläche (m2):" becomes "Gesamtfläche (m2): Vorgabewert".
    return name + QStringLiteral(": Vorgabewert");
}

// Returns one heading per slot for the panels whose rows have two slots. buildPanel puts each
// heading in grid row 0, spanning the combo and input columns of that slot, and starts the fields
// at row 1.
QStringList panelHeadings(const QString &panel)
{
    // Unit costs: construction costs over slot 0, maintenance costs per year over slot 1.
    if (panel == QString::fromUtf8(UnitCosts))
        return {QString::fromUtf8(Construction), QString::fromUtf8(Maintenance)};
    // The titled panel is matched by a literal here. The literal must stay identical to the panel
    // string in the Finanzierung rows, or that panel loses its headings.
    if (panel == QStringLiteral("Eigenmittelanteile:") || panel == QString::fromUtf8(OwnFundsOfLines))
        return {QString::fromUtf8(OwnConstruction), QString::fromUtf8(OwnMaintenance)};
    // Every other panel has no headings. buildPanel then places the field rows from grid row 0.
    return {};
}

// A panel is shown as a titled group box when its name ends with ':' ("Fläche:", "Grundsteuer:").
// Otherwise it is a plain styled frame ("Kopf", "Gebühren").
bool panelShowsTitle(const QString &panel)
{
    return panel.endsWith(QLatin1Char(':'));
}

// Returns the caption text for each editor page. The Header page returns an empty caption, because
// its fields ("Kopf") stand above the tabs.
QString pageCaption(EditorPage page)
{
    // The switch covers each EditorPage value by name, so a compiler warning can point out a newly
    // added page that is not handled here.
    switch (page) {
    case EditorPage::Header:
        return QString();
    case EditorPage::Baugebiet:
        return QStringLiteral("Baugebiet/Bebauung");
    case EditorPage::Infrastruktur:
        return QStringLiteral("techn. Infrastruktur");
    case EditorPage::Besiedelung:
        return QStringLiteral("Besiedelung");
    case EditorPage::Grundsteuer:
        return QStringLiteral("Grundsteuer");
    case EditorPage::SozInfrastruktur:
        return QStringLiteral("soz. Infrastruktur");
    case EditorPage::Finanzierung:
        return QStringLiteral("Finanzierung");
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an integer.
    // Such a value gets no caption.
    return QString();
}

// Tells whether a column's SQL type is INTEGER. The answer comes from a lookup table that is built
// once, on the first call, from zuvaColumns.
bool isIntegerColumn(const QString &column)
{
    // The function-local static is initialised only once, even when several threads make the first
    // call together. Later calls only look up the hash.
    static const QHash<QString, bool> integers = [] {
        QHash<QString, bool> map;
        // ID is seeded as an integer first. If zuvaColumns also lists ID, the later insert
        // overwrites this entry with the result of its own type check.
        map.insert(QStringLiteral("ID"), true);
        // Each listed column maps to true only when its sqlType is exactly "INTEGER". The match is
        // case-sensitive, so any other spelling or type, including a floating type, maps to false.
        for (const ColumnDef &def : zuvaColumns())
            map.insert(QString::fromUtf8(def.name), QLatin1String(def.sqlType) == QLatin1String("INTEGER"));
        return map;
    }();
    // A column missing from the map, for example a misspelled name, reads as not integer rather
    // than failing.
    return integers.value(column, false);
}

} // namespace zuva
