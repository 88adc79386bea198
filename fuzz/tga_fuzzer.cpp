// Feeds arbitrary bytes to the TGA reader (see image_reader_fuzz.h).
#include "image_reader_fuzz.h"

#include "formats/tga/FileFormatTGA.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzSupport::fuzzImageReader<Qorva::Document::FileFormat::FileFormatTGA>(data, size);
}
