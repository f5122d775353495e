#pragma once

#include "LedgerTotals.h"
#include "LiveBalance.h"

#include <QFrame>
#include <QString>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;

namespace zuva {

class EditorWindow;
class MasterData;
class SqlDatabase;

// The strip under the editor's tabs with the municipality's balance of the values as typed: for
// the chosen cost bearer the balance over all years, the present value at the rate last chosen
// for comparisons, the break-even year and the deepest point of the cumulative balance. It says
// whether the figures are provisional (values typed but not stored) or match the stored results.
// A run that fails shows its message; the last good figures stay, greyed.
class LiveBalancePanel : public QFrame
{
    Q_OBJECT

public:
    // Statuses the panel shows.
    static const QString Vorlaeufig;
    static const QString Gespeichert;
    static const QString NichtBerechnet;
    // With "am <time of the other save>", or "inzwischen" when that time is not known.
    static const QString AnderswoGeaendert;

    // Made after the window's grids; `master` is the window's reference data (GUI thread).
    LiveBalancePanel(EditorWindow &editor, SqlDatabase &user, MasterData &master, QWidget *parent);
    ~LiveBalancePanel() override;

    LiveBalance &balance() { return *m_balance; }
    QComboBox *bearerChoice() const { return m_bearer; }
    QString statusText() const;
    // The figure texts as shown: balance, present value, break-even year, deepest point.
    QString saldoText() const;
    QString barwertText() const;
    QString ausgleichsjahrText() const;
    QString tiefsterSaldoText() const;
    // False while the figures shown are those of an earlier run (the newest one failed).
    bool figuresCurrent() const;

    // Reads the dataset's version and stored results again (the window does so when it comes to
    // the front): the status then says whether another program saved the dataset meanwhile, and
    // whether the figures match the results stored now.
    void catchUp();

signals:
    // The panel shows the figures, or the failure, of the newest values.
    void figuresShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::shared_ptr<MasterData> referenceData(DatasetInput keys);
    void setFigure(QLabel *value, const QString &text);
    void datasetLoaded();
    void valuesChanged();
    void showOutcome();
    void showStatus(const LiveBalance::Outcome &outcome);
    void drawFigures();
    void clearFigures();
    bool active() const;

    EditorWindow &m_editor;
    SqlDatabase &m_user;
    MasterData &m_master;
    std::unique_ptr<LiveBalance> m_balance;
    // The ledger as stored when the dataset was read, for telling whether the figures match it;
    // none when it could not be read.
    std::optional<LedgerTotals> m_stored;
    // When another program saved the dataset after this window had loaded it: when that was, as
    // the status names it ("am …" or "inzwischen"); empty otherwise.
    QString m_changedElsewhere;
    // The window was behind another one since the dataset was read.
    bool m_behindOthers = false;
    std::shared_ptr<const LedgerTotals> m_shown;
    // The reference data handed to the runs, and the part of the input they were fetched for.
    std::shared_ptr<MasterData> m_reference;
    DatasetInput m_referenceKeys;
    // The rate last chosen for comparisons, in percent.
    double m_rate = 0.0;
    // Width in pixels a value needs beyond its text's advance.
    int m_valueMargin = 0;
    QComboBox *m_bearer = nullptr;
    QLabel *m_saldo = nullptr;
    QLabel *m_barwertCaption = nullptr;
    QLabel *m_barwert = nullptr;
    QLabel *m_ausgleichsjahr = nullptr;
    QLabel *m_tiefster = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace zuva
