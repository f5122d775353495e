/*
 * Owns the two grid models of the population evaluation and fills them from the user database. The
 * model objects live as long as this object; open and close only give them new data sets.
 */
#include "PopulationViews.h"

#include "DataSetModel.h"
#include "PopulationQueries.h"

namespace zuva {

PopulationViews::PopulationViews(QObject *parent)
    : QObject(parent),
      m_wohneinheiten(new DataSetModel(PopulationQueries::wohneinheitenColumns(), this)),
      m_bewohner(new DataSetModel(PopulationQueries::bewohnerColumns(), this))
{
}

void PopulationViews::open(SqlDatabase &user, const DatasetHeading &dataset, int gebietIndex)
{
    // Closing first means that, whichever step throws, no grid still shows rows of the previous
    // dataset or area.
    close();
    // Both statements are built before any read, so an invalid area index throws while both models
    // are still empty.
    const BoundStatement bewohner = PopulationQueries::bewohner(gebietIndex, dataset);
    const BoundStatement wohneinheiten = PopulationQueries::wohneinheiten(dataset.id);
    m_bewohner->setDataSet(DataSet::read(user, bewohner));
    m_wohneinheiten->setDataSet(DataSet::read(user, wohneinheiten));
}

void PopulationViews::close()
{
    // Each model is given an empty DataSet.
    m_bewohner->setDataSet(DataSet());
    m_wohneinheiten->setDataSet(DataSet());
}

} // namespace zuva
