// Feeds arbitrary bytes to the presets store as an exchange file: the names are read and every
// one is imported twice (rename and replace). The settings reader's limits bound the file; the
// array's "size" must drive no loop past the elements present.
#include "tests/formats/PresetsTestFamily.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    Qorva::SettingsXML file(&bytes, true);
    // The store's files lie below a device, where no folder can be made: nothing reaches a disk.
    PresetsTest::TestFamily store("Levels", QStringLiteral("/dev/null"));
    QStringList names;
    store.ReadNames(file, names);
    store.Import(file, names, false, false);
    store.Import(file, names, true, false);
    QByteArray out;
    Qorva::SettingsXML exported(&out, false);
    store.Export(exported, names);
    return 0;
}
