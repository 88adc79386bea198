// Which codec serves which Compression value, for reading and for writing.
#include "formats/tiff/TiffCCITTCodec.h"
#include "formats/tiff/TiffCodec.h"
#include "formats/tiff/TiffFileStruct.h"
#include "formats/tiff/TiffJpegCodec.h"
#include "formats/tiff/TiffLZWCodec.h"
#include "formats/tiff/TiffPackBitsCodec.h"
#include "formats/tiff/TiffSGILogCodec.h"
#include "formats/tiff/TiffThunderScanCodec.h"
#include "formats/tiff/TiffYCbCrCodec.h"
#include "formats/tiff/TiffZipCodec.h"

#include <QCoreApplication>

namespace Qorva::Document::FileFormat::Codecs {

namespace {
constexpr int kYCbCr = 6;
constexpr int kLogL = 32844;
} // namespace

std::shared_ptr<TiffCodec> makeTiffReadCodec(TiffFileStruct* tiff)
{
    checkTiffCompression(tiff->compression);
    switch (tiff->compression) {
    case 1:
        if (tiff->photometric == kYCbCr)
            return std::make_shared<TiffYCbCrCodec>(tiff);
        return std::make_shared<TiffCodec>(tiff);
    case 2: return std::make_shared<TiffCCITTRLECodec>(tiff);
    case 3: return std::make_shared<TiffCCITT_T4Codec>(tiff);
    case 4: return std::make_shared<TiffCCITT_T6Codec>(tiff);
    case 5:
        if (tiff->photometric == kYCbCr)
            return std::make_shared<TiffLZWYCbCrCodec>(tiff);
        return std::make_shared<TiffLZWCodec>(tiff);
    case 6:
    case 7:
        if (!tiff->jpegTables.isEmpty())
            return std::make_shared<TiffJpegCodec>(tiff, tiff->jpegTables);
        if (!tiff->jpegQTables.empty() && !tiff->jpegDCTables.empty() && !tiff->jpegACTables.empty())
            return std::make_shared<TiffJpegCodec>(tiff, tiff->jpegQTables, tiff->jpegDCTables, tiff->jpegACTables);
        return std::make_shared<TiffJpegCodec>(tiff);
    case 8:
    case 32946: return std::make_shared<TiffZipCodec>(tiff);
    case 32771: return std::make_shared<TiffCCITTRLEWCodec>(tiff);
    case 32773: return std::make_shared<TiffPackBitsCodec>(tiff);
    case 32809: return std::make_shared<TiffThunderScanCodec>(tiff);
    case 34676:
        if (tiff->photometric == kLogL)
            return std::make_shared<TiffSGILogCodec>(tiff);
        return std::make_shared<TiffSGILog32Codec>(tiff);
    default: return std::make_shared<TiffSGILog24Codec>(tiff);
    }
}

std::shared_ptr<TiffCodec> makeTiffWriteCodec(TiffFileStruct* tiff, int compression, int quality)
{
    switch (compression) {
    case 1: return std::make_shared<TiffCodec>(tiff);
    case 5: return std::make_shared<TiffLZWCodec>(tiff);
    case 6:
    case 7: return std::make_shared<TiffJpegCodec>(tiff, quality);
    case 8:
    case 32946: return std::make_shared<TiffZipCodec>(tiff);
    case 32773: return std::make_shared<TiffPackBitsCodec>(tiff);
    default:
        checkTiffCompression(compression);
        throw FileFormatError(QCoreApplication::translate("FileFormat", "Unsupported compression: %1")
                                  .arg(tiffCompressionName(compression)));
    }
}

} // namespace Qorva::Document::FileFormat::Codecs
