// Feeds arbitrary bytes to the JPEG reader (see image_reader_fuzz.h): the library's errors and
// those of our marker handlers must come back as messages, never cross its frames or crash.
#include "image_reader_fuzz.h"

#include "formats/jpeg/FileFormatJpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzSupport::fuzzImageReader<Qorva::Document::FileFormat::FileFormatJpeg>(data, size);
}
