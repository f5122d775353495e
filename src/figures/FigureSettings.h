#pragma once

#include <QString>

namespace zuva {

// The discount rate and cost-bearer choice the user last took for the decision figures; the
// comparison window and the editor's live balance start from them. A stored value that is no longer
// valid gives the default (3 %, "Gemeinde").
class FigureSettings
{
public:
    static double zinssatz();
    static void setZinssatz(double prozent);
    static QString kostentraegerwahl();
    static void setKostentraegerwahl(const QString &wahl);
};

} // namespace zuva
