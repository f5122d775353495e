#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace zuva {

// The pages of the editor that hold bound inputs, in tab order; the header above the tabs
// counts as a page of its own.
enum class EditorPage {
    Header,
    Baugebiet,     // "Baugebiet/Bebauung"
    Infrastruktur, // "techn. Infrastruktur"
    Besiedelung,
    Grundsteuer,
    SozInfrastruktur, // "soz. Infrastruktur"
    Finanzierung,
};

enum class FieldKind { Number, Text };

// One bound input of the editor window: the one place where a field is described. The window's
// builder makes the caption, the preset combo and the input from it; the tests walk the same table.
//
// Layout: a page holds panels (in order of first appearance), a panel one or two blocks side by
// side (0 left, 1 right), a block rows from the top; a row has its caption and up to two inputs
// (slot 0 and, to its right, slot 1), each with its preset combo directly to its left.
struct EditorField
{
    const char *column;
    // The caption left of the row; for a slot-1 input the caption of its row.
    const char *caption;
    int decimals;
    EditorPage page;
    // The panel's title as shown ("Fläche:"), or its name when it shows none ("Kosten").
    const char *panel;
    int block;
    int row;
    int slot;
    bool preset;
    bool readOnly;
    FieldKind kind = FieldKind::Number;
    // What tells this input apart from others of the same caption on its page: the panel title,
    // a column heading or the subject of the row ("Außenerschließung:", "Errichtungskosten (€):").
    const char *context = nullptr;
};

// Every bound input in the order the window creates them (the creation order of the preset combos).
const std::vector<EditorField> &editorFields();

// The name a screen reader speaks for the input: the caption, preceded by its context where the
// caption alone is not unique on its page.
QString accessibleFieldName(const EditorField &field);
// The name of the field's preset combo, told apart from its input: "<caption>: Vorgabewert".
QString accessiblePresetName(const EditorField &field);

// The column headings over the two input slots of a panel ("Errichtungskosten (€):", ...), or an
// empty list for a panel without headings.
QStringList panelHeadings(const QString &panel);
// Whether the panel shows its name as a title (panels whose name is a caption, ending in ':').
bool panelShowsTitle(const QString &panel);

// The caption of a page as its tab shows it.
QString pageCaption(EditorPage page);

// Whether the column of ZUVA holds whole numbers (INTEGER) rather than decimals.
bool isIntegerColumn(const QString &column);

} // namespace zuva
