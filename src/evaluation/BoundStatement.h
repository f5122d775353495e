#pragma once

#include <QString>
#include <QVariantList>

namespace zuva {

// A statement with its values, bound by position ("?") when it runs. Filter texts, IDs and
// factors always travel as values; only identifiers from fixed lists are part of the text.
struct BoundStatement
{
    QString sql;
    QVariantList values;
};

} // namespace zuva
