/*
 * Decides which dataset IDs a comparison gets from the list rows the user selected. An empty
 * selection gives none. A single row gives its whole project, or the row alone when it has no
 * project. Several rows give themselves in list order. More than MostDatasets results are refused
 * with a message and no IDs.
 */
#include "ComparisonChoice.h"

#include <algorithm>

namespace zuva {

ComparisonChoice ComparisonChoice::choose(const std::vector<qint64> &selected, const std::vector<Row> &rows)
{
    ComparisonChoice choice;
    if (selected.empty())
        return choice;
    // The project is compared by its trimmed name, so " A " and "A" match. A selected ID that is
    // not in the rows, or has a blank project, is compared alone.
    if (selected.size() == 1) {
        const qint64 id = selected.front();
        const auto own = std::find_if(rows.begin(), rows.end(), [id](const Row &row) { return row.id == id; });
        const QString projekt = own != rows.end() ? own->projekt.trimmed() : QString();
        if (projekt.isEmpty()) {
            choice.ids = {id};
            return choice;
        }
        for (const Row &row : rows) {
            if (row.projekt.trimmed() == projekt)
                choice.ids.push_back(row.id);
        }
        // A project of 13 datasets is refused and its IDs are cleared, so the caller sees only the
        // message.
        if (static_cast<int>(choice.ids.size()) > MostDatasets) {
            choice.refusal = QStringLiteral("Das Projekt „%1“ hat %2 Datensätze; verglichen werden höchstens %3.\n"
                                            "Bitte wählen Sie die Datensätze mit Strg oder Umschalt in der Liste aus.")
                                 .arg(projekt)
                                 .arg(choice.ids.size())
                                 .arg(MostDatasets);
            choice.ids.clear();
        }
        return choice;
    }
    // The limit is checked on the selection itself, before the rows are consulted.
    if (static_cast<int>(selected.size()) > MostDatasets) {
        choice.refusal = QStringLiteral("Es sind %1 Datensätze ausgewählt; verglichen werden höchstens %2.")
                             .arg(selected.size())
                             .arg(MostDatasets);
        return choice;
    }
    // The order of the list, whatever order the rows were clicked in.
    for (const Row &row : rows) {
        // Selected IDs that are not in the rows are dropped.
        if (std::find(selected.begin(), selected.end(), row.id) != selected.end())
            choice.ids.push_back(row.id);
    }
    return choice;
}

} // namespace zuva
