#pragma once

#include <QString>

#include <stdexcept>

namespace zuva {

// A failure while building the master database, with a German message for the person who
// maintains the reference data: it names the file, the line and the column at fault.
class BuildError : public std::runtime_error
{
public:
    explicit BuildError(const QString &message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromStdString(what()); }
};

} // namespace zuva
