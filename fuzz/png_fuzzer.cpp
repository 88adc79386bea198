// Feeds arbitrary bytes to the PNG reader (see image_reader_fuzz.h).
#include "image_reader_fuzz.h"

#include "formats/png/FileFormatPNG.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzSupport::fuzzImageReader<Qorva::Document::FileFormat::FileFormatPNG>(data, size);
}
