#pragma once

#include <QString>

namespace zuva {

class SqlDatabase;

// The chapter "Eingabereferenz" of the manual as Markdown: every input of the editor with its
// caption, column, unit and decimals, and every preset of the master database with its value,
// the default marked. Made from the editor's field table and the master's FeldWerte at build time,
// so the manual always describes the program it ships with. Throws ZuvaError when FeldWerte cannot
// be read.
QString inputReference(SqlDatabase &master);

// A text put into Markdown as it stands: characters that Markdown would read as markup are escaped.
QString markdownText(const QString &text);

} // namespace zuva
