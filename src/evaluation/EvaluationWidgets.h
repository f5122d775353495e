#pragma once

#include "GridColumn.h"

#include <QIcon>
#include <QString>

#include <vector>

class QTableView;
class QToolButton;
class QWidget;

namespace zuva {

// Pieces the two evaluation tabs build alike.
class EvaluationWidgets
{
public:
    // A flat tool button with a picture; its hint is also its tooltip and accessible name. Where
    // two buttons of a window share a hint, the owner names each after what it acts on.
    static QToolButton *iconButton(const QIcon &icon, const QString &hint, const QString &objectName, QWidget *parent);
    // A read-only grid whose rows are selected whole, with columns wide enough for their
    // titles and for values of the width the columns declare.
    static void prepareGrid(QTableView *table, const std::vector<GridColumn> &columns);
};

} // namespace zuva
