#pragma once

#include "GridSnapshot.h"

#include <QWidget>

class QButtonGroup;

namespace zuva {

class FooterGrid;
class PopulationViews;

// The two grids of the tab "Auswertung Bevölk.".
enum class PopulationGrid { Wohneinheiten, Bewohner };

// The tab "Auswertung Bevölk.": housing units per year on the left; residents per year of the
// area chosen under "Filter: Gebiet" on the right. Each grid has buttons to copy, print and
// save it; the owner does that on the tab's signals.
class PopulationTab : public QWidget
{
    Q_OBJECT

public:
    explicit PopulationTab(PopulationViews &views, QWidget *parent = nullptr);

    // The index of the chosen area (Gebiet), or -1 when none is chosen.
    int gebietIndex() const;
    FooterGrid *grid(PopulationGrid which) const;
    GridSnapshot snapshot(PopulationGrid which) const;

signals:
    // The user chose another area.
    void gebietChanged();
    void copyRequested(PopulationGrid which);
    void printRequested(PopulationGrid which);
    void csvRequested(PopulationGrid which);

private:
    QWidget *createBlock(PopulationGrid which, const QString &caption, const QString &name, const char *copyName,
                         const char *printName, const QString &printHint);
    QWidget *createGebietChoice();

    PopulationViews &m_views;
    FooterGrid *m_wohneinheiten = nullptr;
    FooterGrid *m_bewohner = nullptr;
    QButtonGroup *m_gebiet = nullptr;
};

} // namespace zuva
