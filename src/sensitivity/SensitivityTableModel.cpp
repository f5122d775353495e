/*
 * Feeds the sensitivity grid from a SensitivityFigures held by value and a pointer to the
 * SensitivityRuns it indexes into. Each row's eingabe selects the entry whose input, values and
 * flags fill the value and note columns, while the row itself supplies the two results and the
 * span. show() swaps both inside a model reset, and data() builds display text, raw numbers and
 * decimals from number() and hinweis().
 */
#include "SensitivityTableModel.h"

#include "DataSetModel.h"
#include "NumberFormats.h"

#include <QBrush>
#include <QColor>

namespace zuva {

namespace {

// Figures are amounts of money: shown with cents.
constexpr int AmountDecimals = 2;

} // namespace

SensitivityTableModel::SensitivityTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void SensitivityTableModel::show(const SensitivityRuns *runs, SensitivityFigures figures)
{
    beginResetModel();
    m_runs = runs;
    m_figures = std::move(figures);
    // Without runs no row may be shown, because data() and number() read m_runs->eingaben for
    // every row.
    if (m_runs == nullptr)
        m_figures.zeilen.clear();
    endResetModel();
}

int SensitivityTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has children.
    return parent.isValid() ? 0 : static_cast<int>(m_figures.zeilen.size());
}

int SensitivityTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString SensitivityTableModel::hinweis(const SensitivityEntry &entry)
{
    // An input of 0 was never run, so no other note can apply.
    if (entry.ohneSpanne)
        return QStringLiteral("Wert 0: keine Spanne");
    QStringList notes;
    if (entry.niedrigBegrenzt)
        notes << QStringLiteral("niedriger Wert begrenzt");
    if (entry.hochBegrenzt)
        notes << QStringLiteral("hoher Wert begrenzt");
    if (!entry.fehler.empty())
        notes << QString::fromStdString(entry.fehler);
    // Both bounds cut and no error gives "niedriger Wert begrenzt; hoher Wert begrenzt"; nothing
    // to say gives an empty string.
    return notes.join(QStringLiteral("; "));
}

std::optional<std::pair<double, int>> SensitivityTableModel::number(const SensitivityRow &row, int column) const
{
    const SensitivityEntry &entry = m_runs->eingaben[row.eingabe];
    const int decimals = entry.input.decimals;
    switch (column) {
    case Wert:
        // The input's own value is shown even for an input of 0, in the input's decimals.
        return std::pair(entry.wert, decimals);
    case WertNiedrig:
        return entry.ohneSpanne ? std::nullopt : std::optional(std::pair(entry.niedrig, decimals));
    case WertHoch:
        return entry.ohneSpanne ? std::nullopt : std::optional(std::pair(entry.hoch, decimals));
    // Results and span are money and use AmountDecimals whatever the input's decimals are.
    case ErgebnisNiedrig:
        return row.ergebnisNiedrig ? std::optional(std::pair(*row.ergebnisNiedrig, AmountDecimals)) : std::nullopt;
    case ErgebnisHoch:
        return row.ergebnisHoch ? std::optional(std::pair(*row.ergebnisHoch, AmountDecimals)) : std::nullopt;
    case Spanne:
        return row.spanne ? std::optional(std::pair(*row.spanne, AmountDecimals)) : std::nullopt;
    default:
        return std::nullopt;
    }
}

QVariant SensitivityTableModel::data(const QModelIndex &index, int role) const
{
    // Guards rows beyond the figures as well as a model emptied by show(nullptr, …).
    if (!index.isValid() || m_runs == nullptr || index.row() >= rowCount())
        return {};
    const SensitivityRow &row = m_figures.zeilen[static_cast<std::size_t>(index.row())];
    const SensitivityEntry &entry = m_runs->eingaben[row.eingabe];
    const int column = index.column();
    // Relies on the enum order: every column from Wert to Spanne holds a number.
    const bool numeric = column >= Wert && column <= Spanne;
    const bool clamped = (column == WertNiedrig && entry.niedrigBegrenzt) || (column == WertHoch && entry.hochBegrenzt);

    switch (role) {
    case Qt::DisplayRole:
        if (column == Eingabe)
            return entry.input.caption;
        if (column == Feld)
            return entry.input.column;
        if (column == Hinweis)
            return hinweis(entry);
        if (const auto value = number(row, column))
            return NumberFormats::formatNumber(value->first, value->second);
        return QString();
    case DataSetModel::RawValueRole:
        // The raw role gives the plain double for a number cell, a null value for an empty number
        // cell, and the display text for the text columns.
        if (const auto value = number(row, column))
            return value->first;
        return numeric ? QVariant() : data(index, Qt::DisplayRole);
    case DataSetModel::DecimalsRole:
        if (!numeric)
            return {};
        if (const auto value = number(row, column))
            return value->second;
        // An empty number cell reports the money decimals instead of none.
        return AmountDecimals;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(numeric ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // Only the low or high value cell whose step was cut at a share's bound is tinted.
        if (clamped)
            return QBrush(QColor(0xb3, 0x4d, 0x00));
        return {};
    case Qt::ToolTipRole:
        if (clamped)
            return QStringLiteral("Der Schritt wurde am Rand des erlaubten Bereichs des Anteils begrenzt.");
        // The input and note columns repeat their text as a tooltip, where a long caption or error
        // message can be read in full.
        if (column == Hinweis || column == Eingabe)
            return data(index, Qt::DisplayRole);
        return {};
    default:
        return {};
    }
}

QVariant SensitivityTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(section >= Wert && section <= Spanne ? Qt::AlignRight | Qt::AlignVCenter
                                                                          : Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    static const QStringList titles = {QStringLiteral("Eingabe"),          QStringLiteral("Feld"),
                                       QStringLiteral("Wert"),             QStringLiteral("Wert niedrig"),
                                       QStringLiteral("Wert hoch"),        QStringLiteral("Ergebnis niedrig"),
                                       QStringLiteral("Ergebnis hoch"),    QStringLiteral("Spanne"),
                                       QStringLiteral("Hinweis")};
    // QStringList::value gives an empty string for a section outside the titles.
    return titles.value(section);
}

} // namespace zuva
