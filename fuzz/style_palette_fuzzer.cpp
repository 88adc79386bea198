// Feeds arbitrary bytes to both palette readers of the styles.
#include "gui/StylePalette.h"

#include <QXmlStreamReader>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t>(Qorva::Style::kMaxPaletteFileBytes))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    try {
        QXmlStreamReader reader(bytes);
        (void)Qorva::Style::readStandardPalette(reader, QPalette());
    } catch (const std::runtime_error&) {
    }
    try {
        QXmlStreamReader reader(bytes);
        (void)Qorva::Style::readExtendedPalette(reader, {});
    } catch (const std::runtime_error&) {
    }
    return 0;
}
