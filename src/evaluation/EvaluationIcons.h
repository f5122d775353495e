#pragma once

#include <QIcon>

namespace zuva {

// The small pictures of the evaluation's tool buttons, drawn here so that they look the same on
// every desktop. Each button also carries its hint as tooltip and accessible name.
class EvaluationIcons
{
public:
    static QIcon chart();
    static QIcon copy();
    static QIcon print();
    static QIcon zoomIn();
    static QIcon zoomOut();
    static QIcon spreadsheet();
};

} // namespace zuva
