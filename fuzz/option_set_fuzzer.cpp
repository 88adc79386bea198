// Feeds arbitrary text to the option-set reader (preset values), writes what it read and reads that
// back: a text the reader accepts must round-trip through the writer.
#include "app/OptionSet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    Qorva::OptionSet set;
    if (!set.fromString(text))
        return 0;
    (void)set.displayName("fuzz");
    Qorva::OptionSet back;
    if (!back.fromString(set.toString()) || back.name != set.name || back.options != set.options)
        std::abort();
    return 0;
}
