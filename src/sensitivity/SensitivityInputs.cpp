/*
 * Builds, once, the list of numeric form fields the sensitivity varies, filtered from
 * editorFields() in form order.
 */
#include "SensitivityInputs.h"

#include "DerivedFields.h"
#include "FieldTable.h"

#include <algorithm>

namespace zuva {

namespace {

bool isYear(const QString &column)
{
    return column.contains(QLatin1String("Jahr"), Qt::CaseInsensitive);
}

bool isShare(const QString &column)
{
    // Case-sensitive, unlike isYear: any column containing "Ant" counts as a share and gets the 0
    // … 100 % bounds.
    return column.contains(QLatin1String("Ant"));
}

std::vector<SensitivityInput> collect()
{
    std::vector<SensitivityInput> inputs;
    for (const EditorField &field : editorFields()) {
        const QString column = QString::fromUtf8(field.column);
        if (field.kind != FieldKind::Number || field.readOnly || isYear(column) || column == QLatin1String("PG")
            || DerivedFields::isDerived(column))
            continue;
        // A column shown in several fields is kept once, with the caption and decimals of its
        // first field.
        const bool known = std::any_of(inputs.begin(), inputs.end(),
                                       [&](const SensitivityInput &input) { return input.column == column; });
        if (!known)
            inputs.push_back({column, accessibleFieldName(field), field.decimals, isShare(column)});
    }
    return inputs;
}

} // namespace

const std::vector<SensitivityInput> &sensitivityInputs()
{
    // A function-local static is initialised once and thread-safely, so worker threads calling
    // this at the same time get the same list.
    static const std::vector<SensitivityInput> inputs = collect();
    return inputs;
}

} // namespace zuva
