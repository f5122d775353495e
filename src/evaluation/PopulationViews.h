#pragma once

#include "DatasetHeading.h"

#include <QObject>

namespace zuva {

class DataSet;
class DataSetModel;
class SqlDatabase;

// Housing units of the shown dataset and residents of the chosen area, per forecast year: one
// grid model each.
class PopulationViews : public QObject
{
    Q_OBJECT

public:
    explicit PopulationViews(QObject *parent = nullptr);

    DataSetModel *wohneinheiten() const { return m_wohneinheiten; }
    DataSetModel *bewohner() const { return m_bewohner; }

    // rgGebietClick: closes both views, builds their statements for the area with the given
    // index of "Filter: Gebiet" and opens the residents, then the housing units. Throws
    // ZuvaError ("ungültiges Gebiet!" for an index outside the choice: both stay closed).
    void open(SqlDatabase &user, const DatasetHeading &dataset, int gebietIndex);
    void close();

private:
    DataSetModel *m_wohneinheiten = nullptr;
    DataSetModel *m_bewohner = nullptr;
};

} // namespace zuva
