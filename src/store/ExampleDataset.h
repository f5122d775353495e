#pragma once

#include <QString>

namespace zuva {

class ZuvaStore;

// The example dataset shipped with the program (folder "example" beside it: ZUVA.tsv,
// Bebauung.tsv, Sonderausgaben.tsv), so that a newcomer can open a complete building area and
// calculate at once. Its settlement rows come from the preset "mit Mobilisierung".
class ExampleDataset
{
public:
    // Stores the example in one transaction and returns its new ID. Throws ZuvaError naming the
    // file and line of a fault in the example files.
    static qint64 install(ZuvaStore &store, const QString &exampleFolder);
};

} // namespace zuva
