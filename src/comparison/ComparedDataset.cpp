/*
 * Builds the column title from the ID and the whitespace-collapsed description, or the ID alone
 * when no description remains.
 */
#include "ComparedDataset.h"

namespace zuva {

QString ComparedDataset::title() const
{
    const QString description = beschreibung.simplified();
    return description.isEmpty() ? QStringLiteral("ID %1").arg(id) : QStringLiteral("ID %1: %2").arg(id).arg(description);
}

} // namespace zuva
