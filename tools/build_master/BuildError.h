#pragma once

#include "ZuvaError.h"

#include <QString>

namespace zuva {

// A failure while building the master database, with a German message for the person who
// maintains the reference data: it names the file, the line and the column at fault.
class BuildError : public ZuvaError
{
public:
    explicit BuildError(const QString &message) : ZuvaError(message.toStdString()) {}

    QString message() const { return QString::fromStdString(what()); }
};

} // namespace zuva
