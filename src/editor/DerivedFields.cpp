#include "DerivedFields.h"

#include "DatasetRecord.h"
#include "ExactDecimal.h"

#include <QtNumeric>

#include <exception>
#include <optional>
#include <utility>

namespace zuva {

namespace {

const QString GrossArea = QStringLiteral("bgFlBaulandBrutto");
const QString NetArea = QStringLiteral("bgFlBaulandNetto");
const QString GreenShare = QStringLiteral("bgAntGrünflächen");
const QString GreenArea = QStringLiteral("bgFlGrünflächen");
const QString TrafficShare = QStringLiteral("bgAntVerkehrsflächen");
const QString TrafficArea = QStringLiteral("bgFlVerkehrsflächen");

const QString LevyRate = QStringLiteral("auHebesatzAufschl");
const QString LevyShare = QStringLiteral("auAntGemFörderungAufschl");
const QString LevySubsidy = QStringLiteral("auGemFörderungAufschl");
const QString WaterRate = QStringLiteral("auEinheitssatzWasser");
const QString WaterShare = QStringLiteral("auAntGemFörderungWasser");
const QString WaterSubsidy = QStringLiteral("auGemFörderungWasser");
const QString CombinedRate = QStringLiteral("auEinheitssatzKanalMisch");
const QString CombinedShare = QStringLiteral("auAntGemFörderungKanalMisch");
const QString CombinedSubsidy = QStringLiteral("auGemFörderungKanalMisch");
const QString FoulRate = QStringLiteral("auEinheitssatzKanalSchmutz");
const QString FoulShare = QStringLiteral("auAntGemFörderungKanalSchmutz");
const QString FoulSubsidy = QStringLiteral("auGemFörderungKanalSchmutz");

// The editor's record as a row of values.
class RecordValues final : public RowValues
{
public:
    explicit RecordValues(DatasetRecord &record) : m_record(record) {}
    QVariant value(const QString &column) const override { return m_record.value(column); }
    void setValue(const QString &column, const QVariant &value) override { m_record.setValue(column, value); }

private:
    DatasetRecord &m_record;
};

// A column's number; an empty column reads as 0, as an empty share or area does everywhere.
// None for a value that is not a number.
std::optional<ExactDecimal> numberOrZero(const RowValues &record, const QString &column)
{
    return ExactDecimal::fromVariantOrZero(record.value(column));
}

// A column of whole m² as its input shows it (rounded, should it ever hold a fraction).
std::optional<qint64> wholeNumber(const RowValues &record, const QString &column)
{
    const std::optional<ExactDecimal> number = numberOrZero(record, column);
    if (!number)
        return std::nullopt;
    return number->rounded(0).wholePart();
}

} // namespace

DerivedFields::DerivedFields(DatasetRecord &record)
    : m_record(&record), m_recordValues(std::make_unique<RecordValues>(record)), m_row(*m_recordValues)
{
}

DerivedFields::DerivedFields(RowValues &row) : m_row(row) {}

DerivedFields::~DerivedFields() = default;

const std::vector<DerivedFields::Rule> &DerivedFields::rules()
{
    static const std::vector<Rule> table = {
        {GrossArea, &DerivedFields::BerechneFlaeche},
        {GreenShare, &DerivedFields::BerechneFlaeche},
        {TrafficShare, &DerivedFields::BerechneFlaeche},
        {GreenArea, &DerivedFields::DBFlGruenFlaechenUpdateData},
        {TrafficArea, &DerivedFields::DBFlVerkehrsflaechenUpdateData},
        {LevyRate, &DerivedFields::BerechneAufschl},
        {LevyShare, &DerivedFields::BerechneAufschl},
        // Typing the costs per child or per resident of the social infrastructure refreshes the
        // levy subsidy as well: a subsidy stored out of step with its operands is put right.
        {QStringLiteral("siKoEhVolksschule"), &DerivedFields::BerechneAufschl},
        {QStringLiteral("siKoEhSonstige"), &DerivedFields::BerechneAufschl},
        {WaterRate, &DerivedFields::BerechneESWasser},
        {WaterShare, &DerivedFields::BerechneESWasser},
        {CombinedRate, &DerivedFields::BerechneESKanalMisch},
        {CombinedShare, &DerivedFields::BerechneESKanalMisch},
        {FoulRate, &DerivedFields::BerechneESKanalSchmutz},
        {FoulShare, &DerivedFields::BerechneESKanalSchmutz},
    };
    return table;
}

bool DerivedFields::needsNumber(const QString &column)
{
    static const QStringList columns = {LevyRate,     WaterRate,  CombinedRate, FoulRate,  GreenArea,
                                        LevyShare,    WaterShare, CombinedShare, FoulShare, TrafficArea};
    return columns.contains(column);
}

bool DerivedFields::isDerived(const QString &column)
{
    static const QStringList columns = {NetArea,   GreenArea,         TrafficArea,     LevySubsidy,
                                        WaterSubsidy, CombinedSubsidy, FoulSubsidy};
    return columns.contains(column);
}

bool DerivedFields::editing() const
{
    if (m_record == nullptr)
        return true;
    return m_record->state() == DatasetRecord::State::Edit || m_record->state() == DatasetRecord::State::Insert;
}

void DerivedFields::columnEdited(const QString &column)
{
    // Derived fields never start an edit: a record merely browsed stays as stored.
    if (!editing())
        return;
    for (const Rule &rule : rules()) {
        if (rule.input == column)
            (this->*rule.apply)();
    }
}

void DerivedFields::BerechneFlaeche()
{
    // The net area is emptied first: if a value cannot be read, it stays empty rather than
    // show a difference of areas that no longer belong together.
    try {
        m_row.setValue(NetArea, QVariant());
        const std::optional<qint64> gross = wholeNumber(m_row, GrossArea);
        if (!gross)
            return;
        for (const auto &[shareColumn, areaColumn] :
             {std::pair(GreenShare, GreenArea), std::pair(TrafficShare, TrafficArea)}) {
            const std::optional<ExactDecimal> share = numberOrZero(m_row, shareColumn);
            if (!share)
                return;
            // gross m² × share % / 100, cut to whole m²
            const std::optional<qint64> area = (ExactDecimal::fromInteger(*gross) * *share).scaled(-2).wholePart();
            if (!area)
                return;
            m_row.setValue(areaColumn, qlonglong(*area));
        }
        writeNetArea();
    } catch (const std::exception &) {
        // The areas follow the user's typing; a failure here must not interrupt it with a box.
        // What was written stays, the rest waits for the next change.
    }
}

void DerivedFields::DBFlGruenFlaechenUpdateData()
{
    shareFromArea(GreenArea, GreenShare);
}

void DerivedFields::DBFlVerkehrsflaechenUpdateData()
{
    shareFromArea(TrafficArea, TrafficShare);
}

void DerivedFields::shareFromArea(const QString &areaColumn, const QString &shareColumn)
{
    // Without a gross area there is no share to speak of: the typed area stands alone.
    const std::optional<qint64> gross = wholeNumber(m_row, GrossArea);
    if (!gross || *gross <= 0)
        return;
    const std::optional<qint64> area = wholeNumber(m_row, areaColumn);
    if (!area)
        return;
    // The typed area itself is left as it is: recomputing it from the share could give 1 m²
    // less than typed. Area × 100 is exact in a double below 9·10^13 m², so the quotient is the
    // double nearest to the exact share, stored unrounded (the input shows one decimal).
    m_row.setValue(shareColumn, double(*area) * 100.0 / double(*gross));
    writeNetArea();
}

void DerivedFields::writeNetArea()
{
    const std::optional<qint64> gross = wholeNumber(m_row, GrossArea);
    const std::optional<qint64> green = wholeNumber(m_row, GreenArea);
    const std::optional<qint64> traffic = wholeNumber(m_row, TrafficArea);
    if (!gross || !green || !traffic)
        return;
    qint64 net = 0;
    if (qSubOverflow(*gross, *green, &net) || qSubOverflow(net, *traffic, &net))
        return;
    m_row.setValue(NetArea, qlonglong(net));
}

void DerivedFields::BerechneAufschl()
{
    subsidy(LevyRate, LevyShare, LevySubsidy);
}

void DerivedFields::BerechneESWasser()
{
    subsidy(WaterRate, WaterShare, WaterSubsidy);
}

void DerivedFields::BerechneESKanalMisch()
{
    subsidy(CombinedRate, CombinedShare, CombinedSubsidy);
}

void DerivedFields::BerechneESKanalSchmutz()
{
    subsidy(FoulRate, FoulShare, FoulSubsidy);
}

void DerivedFields::subsidy(const QString &rateColumn, const QString &shareColumn, const QString &resultColumn)
{
    // rate € × share % / 100, cut to whole €. Computed exactly, it does not matter which of the
    // two is divided by 100. An empty operand (a stored row may hold one; its input refuses to
    // be left empty) leaves the subsidy as it is.
    const std::optional<ExactDecimal> rate = ExactDecimal::fromVariant(m_row.value(rateColumn));
    const std::optional<ExactDecimal> share = ExactDecimal::fromVariant(m_row.value(shareColumn));
    if (!rate || !share)
        return;
    const std::optional<qint64> amount = (*rate * *share).scaled(-2).wholePart();
    if (!amount)
        return;
    // The subsidy columns hold doubles (their inputs show two decimals); the value is whole.
    m_row.setValue(resultColumn, double(*amount));
}

} // namespace zuva
