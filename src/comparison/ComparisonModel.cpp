/*
 * Serves the comparison grid. The datasets' ledgers are kept as given, and recompute derives each
 * dataset's decision figures and those of their sum for the chosen cost bearer and rate, caching
 * them in m_figures and m_sum. data maps a row to a Figure and a column to one of those cached
 * results. It then builds one cell with its text, raw value and decimals. Setting datasets resets
 * the model, since the column count changes. Changing cost bearer or rate recomputes and signals
 * every cell as changed, since the grid's shape stays the same.
 */
#include "ComparisonModel.h"

#include "DataSetModel.h"
#include "Kostentraegerwahl.h"
#include "NumberFormats.h"

#include <array>
#include <string_view>

namespace zuva {

namespace {

// Used for every money figure, the per-unit figures included.
constexpr int MoneyDecimals = 2;
// Housing units and residents are fractional; the population views show them with one decimal.
constexpr int CountDecimals = 1;

// Takes the view's length explicitly, so the view need not end in a null character.
QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The figure functions take the cost bearer choice as UTF-8 standard text.
std::string wahlText(const QString &wahl)
{
    return wahl.toUtf8().toStdString();
}

struct FigureText
{
    const char *caption;
    const char *explanation;
};

// Entries stay in the order of the Figure enum, since caption and explanation index this table by
// the enum's value.
const std::array<FigureText, ComparisonModel::FigureCount> FigureTexts = {{
    {"Einnahmen gesamt", "Summe der Einnahmen aller Jahre"},
    {"Ausgaben gesamt", "Summe der Ausgaben aller Jahre"},
    {"Saldo gesamt", "Einnahmen minus Ausgaben über alle Jahre"},
    {"Barwert des Saldos", "Summe der Jahressalden, abgezinst auf das Jahr 1: Saldo(Y) × (1 + r/100)^−(Y − 1)"},
    {"Ausgleichsjahr", "erstes Jahr, ab dem der kumulierte Saldo bis zum letzten Jahr nicht mehr unter 0 fällt; "
                       "„nie“, wenn er am Ende negativ ist"},
    {"tiefster kumulierter Saldo", "der niedrigste kumulierte Saldo (0, wenn er nie unter 0 fällt)"},
    {"Jahr des tiefsten Saldos", "erstes Jahr, in dem der tiefste kumulierte Saldo erreicht wird"},
    {"Wohneinheiten (letztes Jahr)", "Wohneinheiten aller Bebauungstypen im letzten Prognosejahr"},
    {"Bewohner (letztes Jahr)", "Bewohner aller Altersgruppen im letzten Prognosejahr"},
    {"Saldo je Wohneinheit", "Saldo gesamt geteilt durch die Wohneinheiten"},
    {"Barwert je Wohneinheit", "Barwert des Saldos geteilt durch die Wohneinheiten"},
    {"Saldo je Bewohner", "Saldo gesamt geteilt durch die Bewohner"},
    {"Barwert je Bewohner", "Barwert des Saldos geteilt durch die Bewohner"},
}};

} // namespace

const QString ComparisonModel::NichtBerechnet = QStringLiteral("nicht berechnet");
const QString ComparisonModel::Nie = QStringLiteral("nie");
const QString ComparisonModel::KeinWert = QStringLiteral("–");

// The rate starts at StandardZinssatz from the member initializer.
ComparisonModel::ComparisonModel(QObject *parent)
    : QAbstractTableModel(parent), m_wahl(fromView(StandardKostentraegerwahl))
{
}

QString ComparisonModel::caption(Figure figure)
{
    // at() throws for FigureCount or any other value beyond the table rather than reading past it.
    return QString::fromUtf8(FigureTexts.at(static_cast<std::size_t>(figure)).caption);
}

QString ComparisonModel::explanation(Figure figure)
{
    return QString::fromUtf8(FigureTexts.at(static_cast<std::size_t>(figure)).explanation);
}

void ComparisonModel::setDatasets(std::vector<ComparedDataset> datasets)
{
    // The column count follows the number of datasets, so the view must be reset, not just told of
    // changed data.
    beginResetModel();
    m_datasets = std::move(datasets);
    recompute();
    endResetModel();
}

void ComparisonModel::setKostentraegerwahl(const QString &wahl)
{
    // An unchanged or unknown choice returns early, without recomputing or signalling.
    if (wahl == m_wahl || !istKostentraegerwahl(wahlText(wahl)))
        return;
    m_wahl = wahl;
    recompute();
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void ComparisonModel::setZinssatz(double prozent)
{
    // The doubles are compared exactly; setting 3.0 while 3.0 is set does nothing.
    if (prozent == m_zinssatz || !istGueltigerZinssatz(prozent))
        return;
    m_zinssatz = prozent;
    recompute();
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void ComparisonModel::recompute()
{
    const std::string wahl = wahlText(m_wahl);
    // m_figures runs parallel to m_datasets: entry i belongs to model column i + 1.
    m_figures.clear();
    m_figures.reserve(m_datasets.size());
    // The pointers into m_datasets are only used within this call. Every dataset's totals are
    // passed on, calculated or not.
    std::vector<const LedgerTotals *> all;
    all.reserve(m_datasets.size());
    for (const ComparedDataset &dataset : m_datasets) {
        m_figures.push_back(kennzahlen(dataset.totals, wahl, m_zinssatz));
        all.push_back(&dataset.totals);
    }
    m_sum = kennzahlenDerSumme(all, wahl, m_zinssatz);
}

std::vector<qint64> ComparisonModel::notCalculated() const
{
    std::vector<qint64> ids;
    for (const ComparedDataset &dataset : m_datasets) {
        if (!dataset.berechnet())
            ids.push_back(dataset.id);
    }
    return ids;
}

QString ComparisonModel::choiceText() const
{
    return QStringLiteral("Kostenträger: %1, Zinssatz: %2 % p. a.").arg(m_wahl, NumberFormats::formatNumber(m_zinssatz, 2));
}

GridSnapshot ComparisonModel::snapshot(const std::vector<int> &widths) const
{
    // Every model column in order, the names column and the sum column included.
    std::vector<int> columns;
    for (int column = 0; column < columnCount(); ++column)
        columns.push_back(column);
    return GridSnapshot::take(*this, columns, widths, {}, QStringLiteral("Vergleich, ") + choiceText());
}

int ComparisonModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FigureCount;
}

int ComparisonModel::columnCount(const QModelIndex &parent) const
{
    // The names, the datasets, the sum.
    return parent.isValid() ? 0 : static_cast<int>(m_datasets.size()) + 2;
}

// Column 0 and columns past the sum give nullptr. With 3 datasets, columns 1 to 3 are the datasets
// and column 4 (sumColumn) is the sum.
const std::optional<DecisionFigures> *ComparisonModel::figuresOfColumn(int column) const
{
    if (column == sumColumn())
        return &m_sum;
    if (column >= 1 && column <= static_cast<int>(m_datasets.size()))
        return &m_figures.at(static_cast<std::size_t>(column - 1));
    return nullptr;
}

ComparisonModel::Cell ComparisonModel::cell(const std::optional<DecisionFigures> &figures, Figure figure)
{
    // A dataset that is not calculated shows only text: no raw value, and decimals -1.
    if (!figures)
        return {NichtBerechnet, {}, -1};
    const DecisionFigures &f = *figures;
    const auto money = [](double value) { return Cell{NumberFormats::formatNumber(value, MoneyDecimals), value, MoneyDecimals}; };
    const auto count = [](double value) { return Cell{NumberFormats::formatNumber(value, CountDecimals), value, CountDecimals}; };
    // A per-unit figure without a value (no housing units or residents) shows KeinWert instead of
    // a number.
    const auto perUnit = [&money](const std::optional<double> &value) {
        return value ? money(*value) : Cell{KeinWert, {}, -1};
    };
    // Years carry a qlonglong value and 0 decimals. A missing year shows the given text: Nie for
    // the break-even year, KeinWert for the year of the lowest balance.
    const auto year = [](const std::optional<std::int64_t> &value, const QString &none) {
        return value ? Cell{QString::number(*value), QVariant::fromValue<qlonglong>(*value), 0} : Cell{none, {}, -1};
    };
    switch (figure) {
    case Einnahmen:
        return money(f.einnahmen);
    case Ausgaben:
        return money(f.ausgaben);
    case Saldo:
        return money(f.saldo);
    case Barwert:
        return money(f.barwert);
    case Ausgleichsjahr:
        return year(f.ausgleichsjahr, Nie);
    case TiefsterSaldo:
        return money(f.tiefsterSaldo);
    case TiefsterSaldoJahr:
        return year(f.tiefsterSaldoJahr, KeinWert);
    case Wohneinheiten:
        return count(f.wohneinheiten);
    case Bewohner:
        return count(f.bewohner);
    case SaldoJeWohneinheit:
        return perUnit(f.saldoJeWohneinheit);
    case BarwertJeWohneinheit:
        return perUnit(f.barwertJeWohneinheit);
    case SaldoJeBewohner:
        return perUnit(f.saldoJeBewohner);
    case BarwertJeBewohner:
        return perUnit(f.barwertJeBewohner);
    // FigureCount is no row; it falls through to an empty cell.
    case FigureCount:
        break;
    }
    return {};
}

QVariant ComparisonModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes that are invalid, out of range, from another model or with a valid parent.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The row number is the Figure value, since rowCount is FigureCount.
    const auto figure = static_cast<Figure>(index.row());
    if (index.column() == 0) {
        switch (role) {
        case Qt::DisplayRole:
            return caption(figure);
        case Qt::ToolTipRole:
            return explanation(figure);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
    }
    const std::optional<DecisionFigures> *figures = figuresOfColumn(index.column());
    // Columns past the sum give no data.
    if (figures == nullptr)
        return {};
    const Cell shown = cell(*figures, figure);
    switch (role) {
    case Qt::DisplayRole:
        return shown.text;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case DataSetModel::RawValueRole:
        return shown.value;
    case DataSetModel::DecimalsRole:
        return shown.decimals;
    case Qt::ToolTipRole:
        return explanation(figure);
    default:
        return {};
    }
}

QVariant ComparisonModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the columns are left to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        if (section == 0)
            return QStringLiteral("Kennzahl");
        if (section == sumColumn())
            return QStringLiteral("Summe");
        // Sections 1 to n are the datasets, found at index section - 1.
        return m_datasets.at(static_cast<std::size_t>(section - 1)).title();
    case Qt::TextAlignmentRole:
        return section == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        // A long title may be cut off on screen; its tooltip is whole.
        if (section >= 1 && section < sumColumn())
            return m_datasets.at(static_cast<std::size_t>(section - 1)).title();
        if (section == sumColumn())
            return QStringLiteral("die verglichenen Datensätze als ein Gebiet: Jahr für Jahr addiert, dann jede "
                                  "Kennzahl aus der Summe berechnet; nicht berechnete Datensätze zählen nicht mit");
        return {};
    default:
        return {};
    }
}

} // namespace zuva
