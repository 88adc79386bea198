// Feeds arbitrary bytes to the BMP reader (see image_reader_fuzz.h).
#include "image_reader_fuzz.h"

#include "formats/bmp/FileFormatBMP.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzSupport::fuzzImageReader<Qorva::Document::FileFormat::FileFormatBMP>(data, size);
}
