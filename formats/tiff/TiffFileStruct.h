#pragma once

#include "formats/TagsFileStruct.h"

#include <QByteArray>

#include <vector>

namespace Qorva::Document::FileFormat {

// The TIFF file's stream and the decoded values of its current image directory, as the strip and
// tile codecs read them when they are constructed. The TIFF reader fills these fields from a
// directory; tests set them directly. Defaults are those of a directory that lacks the tags.
class TiffFileStruct : public TagsFileStruct
{
public:
    using TagsFileStruct::TagsFileStruct;

    int imageWidth = 0;
    int imageLength = 0;
    // ImageLength when the tag is absent.
    int rowsPerStrip = 0;
    int tileWidth = 0;
    int tileLength = 0;
    // Set when both tile tags are present.
    bool tiled = false;
    int samplesPerPixel = 1;
    int bitsPerSample = 1;
    int planarConfiguration = 1;
    int photometric = 2;
    int compression = 1;
    // 1, or 2 when the tag holds 2.
    int fillOrder = 1;
    quint32 t4Options = 0;
    // Each 1, 2 or 4.
    int ycbcrSubH = 1;
    int ycbcrSubV = 1;
    // Empty when the tag is absent.
    QByteArray jpegTables;
    std::vector<quint32> jpegQTables;
    std::vector<quint32> jpegDCTables;
    std::vector<quint32> jpegACTables;
    // When an image is written: 1 gray, 2 RGB, 3 CMYK, 4 Lab, 5 indexed, 0 other.
    int colorModel = 0;
};

} // namespace Qorva::Document::FileFormat
