#pragma once

#include "WindowTestStore.h"

#include <QString>

namespace zuva {

// Opens the user data of a WindowTestStore on the PostgreSQL database `connection` (a libpq
// string without password, a PgTestDatabase's), as the program does for an office's server; the
// master stays the file in the store's folder.
WindowTestStore::Opener serverOpener(const QString &connection);

} // namespace zuva
