#include "LiveBalancePanel.h"

#include "BebauungGrid.h"
#include "BesiedelungGrid.h"
#include "ChildTableModel.h"
#include "DatasetRecord.h"
#include "DatasetVersion.h"
#include "DecisionFigures.h"
#include "EditorWindow.h"
#include "FigureSettings.h"
#include "Kostentraegerwahl.h"
#include "LedgerTotalsReader.h"
#include "NamedComboBox.h"
#include "NumberFormats.h"
#include "PrefetchedMasterData.h"
#include "SonderausgabenGrid.h"
#include "TypedDatasetInput.h"
#include "SqlDatabase.h"
#include "ZuvaError.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zuva {

const QString LiveBalancePanel::Vorlaeufig = QStringLiteral("vorläufig – nicht gespeichert");
const QString LiveBalancePanel::Gespeichert = QStringLiteral("entspricht den gespeicherten Ergebnissen");
const QString LiveBalancePanel::NichtBerechnet = QStringLiteral("gespeichert, aber noch nicht berechnet");
const QString LiveBalancePanel::AnderswoGeaendert =
    QStringLiteral("%1 von einem anderen Benutzer geändert – die Werte hier sind nicht mehr die gespeicherten");

namespace {

// A failure's message as the strip has room for: its first line, at most about 90 characters.
QString shortMessage(const QString &message)
{
    constexpr qsizetype Room = 90;
    QString text = message.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (text.size() > Room)
        text = text.left(Room - 1).trimmed() + QStringLiteral("…");
    return text;
}

QString money(double amount)
{
    return NumberFormats::formatNumber(amount, 0) + QStringLiteral(" €");
}

QString year(std::int64_t jahr)
{
    return QStringLiteral("Jahr %1").arg(jahr);
}

// Whether two ledgers give the same figures for every cost-bearer choice.
bool sameTotals(const LedgerTotals &a, const LedgerTotals &b)
{
    if (a.wohneinheiten() != b.wohneinheiten() || a.bewohner() != b.bewohner())
        return false;
    for (const std::string_view wahl : Kostentraegerwahlen) {
        const YearSeries x = a.series(wahl);
        const YearSeries y = b.series(wahl);
        if (x.size() != y.size())
            return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (x[i].jahr != y[i].jahr || x[i].einnahmen != y[i].einnahmen || x[i].ausgaben != y[i].ausgaben)
                return false;
        }
    }
    return true;
}

// The grid refuses to store a building mix above 100 % (compared at four decimal places); the
// typed mix is refused alike, although the calculation itself would take it.
void requireMixWithinHundred(const DatasetInput &input)
{
    double sum = 0.0;
    for (const BebauungZeile &zeile : input.bebauung)
        sum += fieldAsDouble(zeile.bbAnteil, {"Bebauung", "bbAnteil", input.id});
    if (std::llround(sum * 10000.0) > std::llround(100.0 * 10000.0))
        throw ZuvaError(BebauungGrid::SumMessage.toStdString());
}

const ChildTableModel *modelOf(ChildGrid *grid)
{
    return grid != nullptr ? grid->model() : nullptr;
}

// Whether two inputs ask the reference data for the same things: the same municipality and the
// same building types in the same order.
bool sameReferenceKeys(const DatasetInput &a, const DatasetInput &b)
{
    if (a.record != b.record || a.bebauung.size() != b.bebauung.size())
        return false;
    for (std::size_t i = 0; i < a.bebauung.size(); ++i) {
        if (a.bebauung[i].bbTyp != b.bebauung[i].bbTyp)
            return false;
    }
    return true;
}

void setAccessibleNameOnce(QWidget *widget, const QString &name)
{
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

} // namespace

LiveBalancePanel::LiveBalancePanel(EditorWindow &editor, SqlDatabase &user, MasterData &master, QWidget *parent)
    : QFrame(parent), m_editor(editor), m_user(user), m_master(master)
{
    setFrameShape(QFrame::StyledPanel);
    setAccessibleName(QStringLiteral("Laufender Saldo"));

    // "Laufender Saldo für [Gemeinde]": the title is the caption of the cost-bearer choice.
    auto *title = new QLabel(QStringLiteral("Laufender Saldo für"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    nameComboBoxesByCaption();
    m_bearer = new QComboBox(this);
    for (const std::string_view wahl : Kostentraegerwahlen)
        m_bearer->addItem(QString::fromUtf8(wahl.data(), static_cast<qsizetype>(wahl.size())));
    m_bearer->setCurrentIndex(0);
    m_bearer->setAccessibleName(QStringLiteral("Kostenträger"));
    m_bearer->setToolTip(QStringLiteral("Die Kennzahlen gelten für die Buchungen dieses Kostenträgers."));
    title->setBuddy(m_bearer);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 3, 4, 3);
    // The strip never makes the window wider than its inputs need: on a narrow screen its figures
    // are cut short at the right (the status first) rather than the window growing off the screen.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(title);
    layout->addWidget(m_bearer);

    // A figure: its caption and its value; the value goes by the caption's name.
    auto figure = [this, layout](const QString &caption, QLabel *&captionLabel) {
        captionLabel = new QLabel(caption, this);
        auto *value = new QLabel(QStringLiteral("–"), this);
        value->setAccessibleName(caption.chopped(1));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addSpacing(6);
        layout->addWidget(captionLabel);
        layout->addWidget(value);
        return value;
    };
    QLabel *caption = nullptr;
    m_saldo = figure(QStringLiteral("Saldo:"), caption);
    // The room a value needs beside its text's advance (margins of the selectable text).
    m_saldo->setText(money(-999999999.0));
    m_valueMargin = std::max(0, m_saldo->sizeHint().width() - m_saldo->fontMetrics().horizontalAdvance(m_saldo->text()));
    m_saldo->setToolTip(QStringLiteral("Einnahmen minus Ausgaben über alle Jahre"));
    m_barwert = figure(QStringLiteral("Barwert:"), m_barwertCaption);
    m_ausgleichsjahr = figure(QStringLiteral("Ausgleichsjahr:"), caption);
    m_ausgleichsjahr->setToolTip(QStringLiteral("Ab diesem Jahr bleibt der kumulierte Saldo bis zum Ende bei 0 oder darüber."));
    m_tiefster = figure(QStringLiteral("Tiefster Stand:"), caption);
    m_tiefster->setToolTip(QStringLiteral("Der niedrigste kumulierte Saldo und das Jahr, in dem er erreicht wird."));
    // Each value starts wide enough for a balance of a billion euros and a year of four digits.
    const QString widest = money(-999999999.0);
    const std::pair<QLabel *, QString> samples[] = {
        {m_saldo, widest},
        {m_barwert, widest},
        {m_ausgleichsjahr, year(9999)},
        {m_tiefster, QStringLiteral("%1 (%2)").arg(widest, year(9999))},
    };
    for (const auto &[value, sample] : samples) {
        value->setFixedHeight(value->sizeHint().height());
        value->setFixedWidth(value->fontMetrics().horizontalAdvance(sample) + m_valueMargin);
    }

    m_status = new QLabel(this);
    m_status->setAccessibleName(QStringLiteral("Stand des laufenden Saldos"));
    // The status takes the room that is left; it never widens the window (its tooltip holds it
    // in full).
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_status->setMinimumWidth(0);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addSpacing(6);
    layout->addWidget(m_status, 1);

    // The GUI thread's part of a run is as small as it can be, so that typing goes on smoothly:
    // it copies the values and hands out the reference data (read from the master on this thread,
    // which owns its connection); the worker makes the input out of the values and calculates.
    m_balance = std::make_unique<LiveBalance>([this] {
        LiveBalance::Job job;
        TypedValues values = typedValues(m_editor);
        const StoredColumnTypes &types = m_editor.storedColumnTypes();
        job.master = referenceData(referenceDataKeys(values, types));
        job.unstored = hasUnstoredInput(m_editor.record(), modelOf(m_editor.bebauung()),
                                        modelOf(m_editor.besiedelung()), modelOf(m_editor.sonderausgaben()));
        job.input = [values = std::move(values), types] {
            DatasetInput input = typedInput(values, types);
            requireMixWithinHundred(input);
            return input;
        };
        return job;
    });
    connect(m_balance.get(), &LiveBalance::finished, this, &LiveBalancePanel::showOutcome);
    connect(m_bearer, &QComboBox::currentIndexChanged, this, [this] {
        drawFigures();
        emit figuresShown();
    });

    // The rate can only change in another window: it is read again when the editor becomes the
    // active window, not for every figure shown.
    m_rate = FigureSettings::zinssatz();
    m_editor.installEventFilter(this);

    DatasetRecord &record = m_editor.record();
    connect(&record, &DatasetRecord::loaded, this, &LiveBalancePanel::datasetLoaded);
    connect(&record, &DatasetRecord::fieldChanged, this, &LiveBalancePanel::valuesChanged);
    connect(&record, &DatasetRecord::stateChanged, this, &LiveBalancePanel::valuesChanged);
    for (ChildGrid *grid : std::initializer_list<ChildGrid *>{m_editor.bebauung(), m_editor.besiedelung(),
                                                               m_editor.sonderausgaben()}) {
        if (grid == nullptr)
            continue;
        ChildTableModel *model = grid->model();
        connect(model, &QAbstractItemModel::dataChanged, this, &LiveBalancePanel::valuesChanged);
        connect(model, &QAbstractItemModel::rowsInserted, this, &LiveBalancePanel::valuesChanged);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &LiveBalancePanel::valuesChanged);
        connect(model, &QAbstractItemModel::modelReset, this, &LiveBalancePanel::valuesChanged);
        connect(model, &ChildTableModel::pendingChanged, this, &LiveBalancePanel::valuesChanged);
    }
    clearFigures();
}

LiveBalancePanel::~LiveBalancePanel() = default;

bool LiveBalancePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_editor && event->type() == QEvent::WindowActivate) {
        const double rate = FigureSettings::zinssatz();
        if (rate != m_rate) {
            m_rate = rate;
            drawFigures();
        }
        // Only a return to the front: a dataset just read needs no second look.
        if (m_behindOthers)
            catchUp();
        m_behindOthers = false;
    } else if (watched == &m_editor && event->type() == QEvent::WindowDeactivate) {
        m_behindOthers = true;
    }
    return QFrame::eventFilter(watched, event);
}

std::shared_ptr<MasterData> LiveBalancePanel::referenceData(DatasetInput keys)
{
    // The master does not change while the program runs: what was fetched for one run serves the
    // following ones until the municipality or a building type changes.
    if (!m_reference || !sameReferenceKeys(keys, m_referenceKeys)) {
        m_reference = std::make_shared<PrefetchedMasterData>(m_master, keys);
        m_referenceKeys = std::move(keys);
    }
    return m_reference;
}

void LiveBalancePanel::setFigure(QLabel *value, const QString &text)
{
    if (value->text() == text)
        return;
    // A value of fixed size is redrawn alone; only a text that does not fit lays the strip out
    // again, with the value's width grown for good.
    const int needed = value->fontMetrics().horizontalAdvance(text) + m_valueMargin;
    if (needed > value->maximumWidth())
        value->setFixedWidth(needed);
    value->setText(text);
}

bool LiveBalancePanel::active() const
{
    const DatasetRecord::State state = m_editor.record().state();
    return state == DatasetRecord::State::Browse || state == DatasetRecord::State::Edit;
}

void LiveBalancePanel::catchUp()
{
    // Another program may have saved or calculated the dataset while this window was behind
    // others; what the status says about the stored results must hold for what is stored now.
    if (!active() || m_editor.record().id() == 0)
        return;
    try {
        const DatasetRecord &record = m_editor.record();
        QString changedElsewhere;
        if (record.hasColumn(DatasetVersion::VersionColumn)) {
            QSqlQuery stored = m_user.exec(QStringLiteral("SELECT %1, %2 FROM \"ZUVA\" WHERE \"ID\" = ?")
                                               .arg(SqlDatabase::ident(DatasetVersion::VersionColumn),
                                                    SqlDatabase::ident(DatasetVersion::ChangedColumn)),
                                           {record.id()});
            if (SqlDatabase::next(stored)
                && stored.value(0).toLongLong() != record.value(DatasetVersion::VersionColumn).toLongLong()) {
                const QString when = DatasetVersion::localText(stored.value(1).toString());
                changedElsewhere = when.isEmpty() ? QStringLiteral("inzwischen") : QStringLiteral("am %1").arg(when);
            }
        }
        LedgerTotalsReader reader(m_user);
        m_stored = reader.read(record.id());
        m_changedElsewhere = changedElsewhere;
    } catch (const std::exception &) {
        // Not readable now: the status stays as it was.
        return;
    }
    if (m_balance->latest().ok())
        showStatus(m_balance->latest());
}

void LiveBalancePanel::datasetLoaded()
{
    m_changedElsewhere.clear();
    m_behindOthers = false;
    m_stored.reset();
    m_rate = FigureSettings::zinssatz();
    if (!active()) {
        m_balance->stop();
        m_shown.reset();
        clearFigures();
        return;
    }
    // The stored results are read with the dataset, so that the figures can say whether they match
    // them; the runs themselves never read the user database.
    try {
        LedgerTotalsReader reader(m_user);
        m_stored = reader.read(m_editor.record().id());
    } catch (const std::exception &) {
        // Without the stored results the figures cannot match them; they are still shown.
    }
    m_balance->schedule();
}

void LiveBalancePanel::valuesChanged()
{
    if (active())
        m_balance->schedule();
}

void LiveBalancePanel::showOutcome()
{
    const LiveBalance::Outcome &outcome = m_balance->latest();
    if (outcome.ok()) {
        m_shown = outcome.totals;
        drawFigures();
        showStatus(outcome);
    } else {
        // The last good figures stay, greyed, until the values can be calculated again.
        for (QLabel *value : {m_saldo, m_barwert, m_ausgleichsjahr, m_tiefster})
            value->setEnabled(false);
        m_status->setText(QStringLiteral("Berechnung nicht möglich: %1").arg(shortMessage(outcome.error)));
        m_status->setToolTip(outcome.error);
    }
    emit figuresShown();
}

void LiveBalancePanel::showStatus(const LiveBalance::Outcome &outcome)
{
    // The values this window loaded are no longer the stored ones: nothing it shows can match.
    if (!m_changedElsewhere.isEmpty())
        m_status->setText(AnderswoGeaendert.arg(m_changedElsewhere));
    else if (outcome.unstored)
        m_status->setText(Vorlaeufig);
    else if (m_stored && !m_stored->empty() && sameTotals(*m_stored, *outcome.totals))
        m_status->setText(Gespeichert);
    else
        m_status->setText(NichtBerechnet);
    m_status->setToolTip(m_status->text());
}

void LiveBalancePanel::drawFigures()
{
    const double rate = m_rate;
    m_barwertCaption->setText(QStringLiteral("Barwert (%1 %):").arg(QLocale().toString(rate)));
    setAccessibleNameOnce(m_barwert, QStringLiteral("Barwert (%1 %)").arg(QLocale().toString(rate)));
    if (!m_shown) {
        clearFigures();
        return;
    }
    const std::optional<DecisionFigures> figures = kennzahlen(*m_shown, m_bearer->currentText().toStdString(), rate);
    if (!figures) {
        clearFigures();
        return;
    }
    setFigure(m_saldo, money(figures->saldo));
    setFigure(m_barwert, money(figures->barwert));
    setFigure(m_ausgleichsjahr, figures->ausgleichsjahr ? year(*figures->ausgleichsjahr) : QStringLiteral("nie"));
    setFigure(m_tiefster, figures->tiefsterSaldoJahr
                              ? QStringLiteral("%1 (%2)").arg(money(figures->tiefsterSaldo), year(*figures->tiefsterSaldoJahr))
                              : money(figures->tiefsterSaldo));
    for (QLabel *value : {m_saldo, m_barwert, m_ausgleichsjahr, m_tiefster})
        value->setEnabled(true);
}

void LiveBalancePanel::clearFigures()
{
    for (QLabel *value : {m_saldo, m_barwert, m_ausgleichsjahr, m_tiefster}) {
        setFigure(value, QStringLiteral("–"));
        value->setEnabled(true);
    }
    m_status->clear();
    m_status->setToolTip(QString());
    m_barwertCaption->setText(QStringLiteral("Barwert (%1 %):").arg(QLocale().toString(m_rate)));
}

QString LiveBalancePanel::statusText() const
{
    return m_status->text();
}

QString LiveBalancePanel::saldoText() const
{
    return m_saldo->text();
}

QString LiveBalancePanel::barwertText() const
{
    return m_barwert->text();
}

QString LiveBalancePanel::ausgleichsjahrText() const
{
    return m_ausgleichsjahr->text();
}

QString LiveBalancePanel::tiefsterSaldoText() const
{
    return m_tiefster->text();
}

bool LiveBalancePanel::figuresCurrent() const
{
    return m_saldo->isEnabled();
}

} // namespace zuva
