// Feeds arbitrary bytes to the news feed reader and merges what it read into an item list twice.
#include "gui/NewsContainer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The fetch stops a feed at 1 MiB.
    if (size > (1u << 20))
        return 0;
    Qorva::GUI::NewsContainer news; // no language: nothing is written to the settings
    news.raw = QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size));
    news.parse();
    news.markAll(true);
    news.parse();
    (void)news.unseenCount();
    return 0;
}
