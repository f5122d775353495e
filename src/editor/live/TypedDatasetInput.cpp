/*
 * Takes a snapshot of what the editor shows for the open dataset and turns it into the calculation
 * input that would result once it is stored and read back. typedValues checks that a stored
 * dataset is open, copies the record's columns and values, and collects each grid's rows through
 * gridRows using fixed column lists. typedInput then passes every cell through ValueReader, which
 * converts it by the column's affinity with storedValue and hands doubles, and texts in number
 * columns, to requireFinite. referenceDataKeys converts only PG and bbTyp, without that check. The
 * column lists are function-local statics shared by both steps, so row positions agree between
 * them.
 */
#include "TypedDatasetInput.h"

#include "BebauungGrid.h"
#include "BesiedelungGrid.h"
#include "ChildTableModel.h"
#include "DatasetRecord.h"
#include "EditorWindow.h"
#include "SonderausgabenGrid.h"
#include "ZuvaError.h"

namespace zuva {

namespace {

constexpr std::string_view ZuvaTable = "ZUVA";
constexpr std::string_view BebauungTable = "Bebauung";
constexpr std::string_view BesiedelungTable = "Besiedelung";
constexpr std::string_view SonderausgabenTable = "Sonderausgaben";

QVariant cell(const ChildTableModel &model, int row, int column)
{
    // Qt's edit role gives the value as it is edited, not its displayed text.
    return model.data(model.index(row, column), Qt::EditRole);
}

bool isEmptyCell(const QVariant &value)
{
    // An invalid variant and a null one both count as empty, the two cases that storedValue binds
    // as NULL.
    return !value.isValid() || value.isNull();
}

// The rows of a grid as they will be stored: a row being typed as typed once every cell is
// filled; until then a new row not at all and a stored row as stored.
std::vector<QVariantList> gridRows(const ChildTableModel *model, const QStringList &columns)
{
    std::vector<QVariantList> rows;
    if (model == nullptr)
        return rows;
    // A column the grid does not have gives a negative position; its cells are read as empty, so a
    // pending row in that grid is never complete.
    std::vector<int> positions;
    for (const QString &column : columns)
        positions.push_back(model->columnOf(column));
    for (int row = 0; row < model->rowCount(); ++row) {
        QVariantList values;
        bool complete = true;
        for (const int position : positions) {
            values << (position >= 0 ? cell(*model, row, position) : QVariant());
            complete = complete && position >= 0 && !isEmptyCell(values.back());
        }
        // Only the row being typed is swapped. For example, a new Bebauung row with bbTyp and
        // bbBauklasse filled but bbAnteil empty is skipped; a stored row whose bbAnteil was
        // cleared contributes its stored three values.
        if (row == model->pendingRow() && !complete) {
            if (model->isNewRow(row))
                continue;
            const QVariantList stored = model->storedValues(row);
            values.clear();
            // storedValues is indexed by model position; value() gives an invalid variant, read as
            // NULL, when the position is out of range.
            for (const int position : positions)
                values << (position >= 0 ? stored.value(position) : QVariant());
        }
        rows.push_back(std::move(values));
    }
    return rows;
}

// The cells of each grid the calculation reads, in the order of its rows in TypedValues.
const QStringList &bebauungColumns()
{
    static const QStringList columns = {QStringLiteral("bbTyp"), QStringLiteral("bbBauklasse"), QStringLiteral("bbAnteil")};
    return columns;
}

const QStringList &besiedelungColumns()
{
    // Jahr comes first, then one column per entry of Bebauungstypen in that order; typedInput
    // reads share t from position t + 1, so the two orders must stay the same.
    static const QStringList columns = [] {
        QStringList names = {QStringLiteral("Jahr")};
        for (const char *typ : Bebauungstypen)
            names << QString::fromLatin1(typ);
        return names;
    }();
    return columns;
}

const QStringList &sonderausgabenColumns()
{
    static const QStringList columns = {QStringLiteral("Jahr"), QStringLiteral("Typ"), QStringLiteral("Bezeichnung"),
                                        QStringLiteral("Kostenträger"), QStringLiteral("Ausgabe")};
    return columns;
}

class ValueReader
{
public:
    // The table is kept as a view; the callers pass the file's constants, which live for the whole
    // program.
    ValueReader(const StoredColumnTypes &types, std::string_view table, std::int64_t dataset)
        : m_types(types), m_table(table), m_dataset(dataset)
    {
    }

    // As DatasetReader reads the stored value: a number that is not finite is refused, also as a
    // text in a column of numeric affinity.
    FieldValue read(const QString &column, const QVariant &value) const
    {
        const ColumnAffinity affinity = m_types.affinity(m_table, column);
        FieldValue result = storedValue(value, affinity);
        const bool numeric = affinity == ColumnAffinity::Numeric || affinity == ColumnAffinity::Integer
                             || affinity == ColumnAffinity::Real;
        // Integers need no check. Doubles are checked in any column; texts only in number columns,
        // where storedValue leaves a text only if it is no number. requireFinite gets table,
        // column and dataset id.
        if (std::holds_alternative<double>(result) || (numeric && std::holds_alternative<std::string>(result))) {
            const std::string name = column.toStdString();
            requireFinite(result, {m_table, name, m_dataset});
        }
        return result;
    }

private:
    const StoredColumnTypes &m_types;
    std::string_view m_table;
    std::int64_t m_dataset;
};

} // namespace

TypedValues typedValues(const DatasetRecord &record, const ChildTableModel *bebauung,
                        const ChildTableModel *besiedelung, const ChildTableModel *sonderausgaben)
{
    const DatasetRecord::State state = record.state();
    // A record in another state, such as a new record, or one with id 0 has no stored dataset
    // behind it.
    if ((state != DatasetRecord::State::Browse && state != DatasetRecord::State::Edit) || record.id() == 0)
        throw ZuvaError("Es ist kein gespeicherter Datensatz geöffnet.");

    TypedValues values;
    values.id = record.id();
    values.columns = record.columns();
    values.values = record.values();
    values.bebauung = gridRows(bebauung, bebauungColumns());
    values.besiedelung = gridRows(besiedelung, besiedelungColumns());
    values.sonderausgaben = gridRows(sonderausgaben, sonderausgabenColumns());
    return values;
}

TypedValues typedValues(EditorWindow &editor)
{
    // A missing grid becomes a null model, which gridRows turns into no rows.
    auto model = [](ChildGrid *grid) -> const ChildTableModel * { return grid != nullptr ? grid->model() : nullptr; };
    return typedValues(editor.record(), model(editor.bebauung()), model(editor.besiedelung()),
                       model(editor.sonderausgaben()));
}

DatasetInput typedInput(const TypedValues &values, const StoredColumnTypes &types)
{
    DatasetInput input;
    input.id = values.id;
    {
        // Each block binds a reader to one table, so affinities are looked up for that table's
        // columns.
        const ValueReader reader(types, ZuvaTable, input.id);
        for (qsizetype i = 0; i < values.columns.size(); ++i)
            input.record.emplace(values.columns.at(i).toStdString(), reader.read(values.columns.at(i), values.values.value(i)));
    }
    {
        const ValueReader reader(types, BebauungTable, input.id);
        const QStringList &columns = bebauungColumns();
        for (const QVariantList &row : values.bebauung)
            input.bebauung.push_back({reader.read(columns[0], row[0]), reader.read(columns[1], row[1]),
                                      reader.read(columns[2], row[2])});
    }
    {
        const ValueReader reader(types, BesiedelungTable, input.id);
        const QStringList &columns = besiedelungColumns();
        for (const QVariantList &row : values.besiedelung) {
            BesiedelungZeile zeile;
            zeile.jahr = reader.read(columns[0], row[0]);
            // Share t is read from column t + 1, after Jahr.
            for (std::size_t t = 0; t < zeile.anteile.size(); ++t)
                zeile.anteile[t] = reader.read(columns[static_cast<qsizetype>(t) + 1], row[static_cast<qsizetype>(t) + 1]);
            input.besiedelung.push_back(std::move(zeile));
        }
    }
    {
        const ValueReader reader(types, SonderausgabenTable, input.id);
        const QStringList &columns = sonderausgabenColumns();
        for (const QVariantList &row : values.sonderausgaben) {
            SonderausgabeZeile zeile;
            zeile.jahr = reader.read(columns[0], row[0]);
            zeile.typ = reader.read(columns[1], row[1]);
            zeile.bezeichnung = reader.read(columns[2], row[2]);
            zeile.kostentraeger = reader.read(columns[3], row[3]);
            zeile.ausgabe = reader.read(columns[4], row[4]);
            input.sonderausgaben.push_back(std::move(zeile));
        }
    }
    return input;
}

DatasetInput referenceDataKeys(const TypedValues &values, const StoredColumnTypes &types)
{
    DatasetInput keys;
    keys.id = values.id;
    // The calculation finds PG regardless of the ASCII letter case of the column's name.
    for (qsizetype i = 0; i < values.columns.size(); ++i) {
        const QString &column = values.columns.at(i);
        // "pg" or "Pg" match as well; every matching column is kept, converted but not checked for
        // finiteness.
        if (column.compare(QLatin1String("PG"), Qt::CaseInsensitive) == 0)
            keys.record.emplace(column.toStdString(), storedValue(values.values.value(i), types.affinity(ZuvaTable, column)));
    }
    // All rows share the bbTyp column, so its affinity is looked up once.
    const ColumnAffinity typ = types.affinity(BebauungTable, bebauungColumns()[0]);
    for (const QVariantList &row : values.bebauung) {
        BebauungZeile zeile;
        zeile.bbTyp = storedValue(row[0], typ);
        keys.bebauung.push_back(std::move(zeile));
    }
    return keys;
}

DatasetInput typedDatasetInput(const DatasetRecord &record, const ChildTableModel *bebauung,
                               const ChildTableModel *besiedelung, const ChildTableModel *sonderausgaben,
                               const StoredColumnTypes &types)
{
    return typedInput(typedValues(record, bebauung, besiedelung, sonderausgaben), types);
}

DatasetInput typedDatasetInput(EditorWindow &editor)
{
    return typedInput(typedValues(editor), editor.storedColumnTypes());
}

bool hasUnstoredInput(const DatasetRecord &record, const ChildTableModel *bebauung, const ChildTableModel *besiedelung,
                      const ChildTableModel *sonderausgaben)
{
    // A record being inserted counts as unstored even with nothing typed yet.
    if (record.isModified() || record.state() == DatasetRecord::State::Insert)
        return true;
    for (const ChildTableModel *model : {bebauung, besiedelung, sonderausgaben}) {
        if (model == nullptr || !model->hasPendingRow())
            continue;
        const int row = model->pendingRow();
        // A pending stored row counts as soon as it is pending. A new row counts only once a cell
        // is filled, so a blank new row alone does not.
        if (!model->isNewRow(row))
            return true;
        for (int column = 0; column < model->columnCount(); ++column) {
            if (!isEmptyCell(cell(*model, row, column)))
                return true;
        }
    }
    return false;
}

} // namespace zuva
