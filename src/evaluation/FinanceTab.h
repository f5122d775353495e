#pragma once

#include "FinanceQueries.h"
#include "GridSnapshot.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <optional>

class QButtonGroup;
class QLabel;
class QToolButton;

namespace zuva {

class FinanceViews;
class FooterGrid;
struct ResultTypeCatalogue;

// The tab "Auswertung Finanz": the grids of expenditures, revenues and balance on the left, each
// with its caption and zoom button; the filters "Filter: Kostenträger" and "Filter: Typ" and the
// choice "Saldo Gruppierung nach:" on the right; in the top row the buttons that act on the
// zoomed grid (chart, copy, print, CSV file) and the zoom-out button. The tab shows what its
// FinanceViews hold and asks its owner, through signals, to do the rest.
class FinanceTab : public QWidget
{
    Q_OBJECT

public:
    FinanceTab(FinanceViews &views, const ResultTypeCatalogue &catalogue, QWidget *parent = nullptr);

    // The choices of the three radio groups.
    FinanceFilter filter() const;
    // The entries of the cost-bearer and type filters without their last ("keine Einschränkung").
    const QStringList &kostentraeger() const { return m_kostentraeger; }
    const QStringList &typen() const { return m_typen; }

    FooterGrid *grid(FinanceView view) const;
    // What a grid shows now, for the printout and the CSV file.
    GridSnapshot snapshot(FinanceView view) const;

    // ZoomEin: the grid fills the tab alone; the buttons of the top row become usable.
    void ZoomEin(FinanceView view);
    // ZoomAus: the three grids in their places again; the top row's buttons disabled.
    void ZoomAus();
    // The zoomed grid (FZoomGrid), if any.
    std::optional<FinanceView> zoomedView() const { return m_zoomed; }

signals:
    // The user changed a filter or the grouping.
    void filterChanged();
    void chartRequested(FinanceView view);
    void copyRequested(FinanceView view);
    void printRequested(FinanceView view);
    void csvRequested(FinanceView view);

private:
    struct Block
    {
        QWidget *container = nullptr;
        QLabel *caption = nullptr;
        QToolButton *zoomButton = nullptr;
        FooterGrid *grid = nullptr;
    };

    QWidget *createBlock(FinanceView view, const QString &caption, const QString &name);
    QWidget *createTopRow();
    QWidget *createChoice(const QString &caption, const QString &name, const QStringList &entries, int initial,
                          QButtonGroup *&group);
    // AktualisiereSummen: the footers from the views' sums.
    void showFooters();
    void actOnZoomed(void (FinanceTab::*signal)(FinanceView));

    FinanceViews &m_views;
    QStringList m_kostentraeger;
    QStringList m_typen;
    std::array<Block, 3> m_blocks{};
    QButtonGroup *m_kostentraegerGroup = nullptr;
    QButtonGroup *m_typGroup = nullptr;
    QButtonGroup *m_gruppierungGroup = nullptr;
    std::array<QToolButton *, 5> m_zoomedActions{};
    std::optional<FinanceView> m_zoomed;
};

} // namespace zuva
