#pragma once

#include "formats/FileFormatBase.h"
#include "formats/TagsFileStruct.h"

#include <QByteArray>

#include <vector>

namespace Qorva::Document::FileFormat {

class FileSaveOptionsTiff;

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

    // --- Reading: the directory tree, the decode parameters and the decoders ----------------------

    struct ColorMapEntry
    {
        quint16 red;
        quint16 green;
        quint16 blue;
    };

    // A stream over device that reads its byte order from the header; a null device throws
    // "Can not create TiffFileStruct!".
    explicit TiffFileStruct(QIODevice* device);

    // Reads every directory into root's "TMP" and chooses the image directory by NewSubfileType
    // (the first IFD or SubIFD that is neither a reduced image nor a mask, else IFD0); true when
    // that directory gave usable decode parameters.
    bool LoadTags(const ContainerPtr& root) override;
    // The decode parameters of one directory, from their reset values; false for an empty or
    // undecodable directory, throws for the cases with a message.
    bool ReadDirectoryInfo(const ContainerPtr& directory, int defaultOrientation);
    // 1 gray, 2 RGB, 3 CMYK, 4 Lab, 0 unsupported.
    int ColorModel() const;
    // Installs the codec that undoes the directory's compression.
    void SetupCodec();

    // The next row of the current strip (moving to the next strip when the current one is used
    // up): count elements of elementBytes (1, 2, 3, 4 or 8; floating point when isFloat) through
    // the codec. False on a failed seek, a short read or when the offsets are used up.
    bool ReadBlock(void* buffer, int count, int elementBytes, bool isFloat);
    // The next whole tile, as above.
    bool ReadTile(void* buffer, int count, int elementBytes, bool isFloat);

    // Sample i of width bits (1 to 16), packed most significant bit first; reads up to two bytes
    // past the sample's first byte, so packed buffers keep spare bytes after their end.
    static unsigned GetPackedSample(const quint8* row, quint64 i, int width);
    // 1, 2, 4 or 8 for the element type codes -1 to -4; a positive code is returned unchanged.
    static int ElementSize(int code);
    // Floating-point samples limited to 0 to 1: a 32-bit float (NaN passes), a half-precision
    // pattern and a 24-bit floating-point element.
    static float ClampFloatSample(float value);
    static float ClampFloatSample(quint16 half);
    static float ClampFloatSample(const quint8* f24);
    // The exact values of a half-precision pattern (NaN and infinities included) and of a 24-bit
    // floating-point element (exponent 0 is zero), unlimited.
    static double HalfValue(quint16 half);
    static float Float24Value(const quint8* f24);

    // Decodes the current directory into plane (reduced by factor, at least 1) and turns it
    // upright; throws FileFormatError.
    void ReadImage(PixelPlane& plane, unsigned factor, ProgressData* progress);
    // Decodes into a full-size plane and, in the same pass, a preview reduced by the largest of 8,
    // 4 and 2 that keeps a side at previewSize or more.
    void ReadImageWithPreview(PixelPlane& plane, PixelPlane& preview, unsigned previewSize, ProgressData* progress);
    // The preview factor of a W x H image for a preview size.
    static unsigned PreviewFactor(quint32 width, quint32 height, unsigned previewSize);

    // The ICC profile of IFD0; true when it was there and parsed.
    bool LoadProfile(const ContainerPtr& root, ProfileHandle& profile);
    // The "/STD" resolution, size and maker entries and "/TMP/FileHints" "FileFormat" into root.
    void FillStdMetadata(const ContainerPtr& root);
    // Decodes the smallest image directory of the kinds in kindMask whose longer side reaches size
    // (or the main image); false when there is none.
    bool ReadThumbnailImage(const ContainerPtr& root, PixelPlane& plane, unsigned kindMask, int size,
                            ProgressData* progress);

    // ImageWidth x ImageLength of a directory.
    static QSize DirectorySize(const ContainerPtr& directory);

    // --- Writing ---------------------------------------------------------------------------------

    // Writes the whole file (header, IFD0 with the image, IFD1 with the thumbnail) from the start
    // of an empty device; throws FileFormatError.
    void WriteImage(const FileSaveOptionsTiff& options, ProgressData* progress);
    // Writes directory at the end of the stream, then the plane's samples in strips of
    // rowsPerStrip rows (or tiles), then fills in the offsets and byte counts. nextDirectoryField
    // receives the position of the directory's next-directory offset.
    void WriteStrips(const ContainerPtr& directory, const PixelPlane& plane, bool withAlpha, int planar,
                     quint32 stripRows, quint32& nextDirectoryField, ProgressData* progress);
    void WriteTiles(const ContainerPtr& directory, const PixelPlane& plane, bool withAlpha, int planar,
                    quint32 tileW, quint32 tileH, quint32& nextDirectoryField, ProgressData* progress);

    quint32 orientation = 1;
    int sampleFormat = 1;
    int predictor = 1;
    int tileDepth = 1;
    int inkSet = 1;
    std::vector<quint32> extraSamples;
    std::vector<ColorMapEntry> colorMap;
    std::vector<quint32> blockOffsets;
    std::vector<quint32> blockByteCounts;
    // The read cursor: the next entry of blockOffsets and the rows read from the current strip.
    quint32 nextBlock = 0;
    quint32 rowsInStrip = 0;
    double xResolution = 72.0;
    double yResolution = 72.0;
    int resolutionUnit = 2;

private:
    // The decoder of the current directory's sample layout (TiffDecoder.cpp).
    void decode(int model, PixelPlane& plane, PixelPlane* preview, unsigned factor, unsigned previewFactor,
                ProgressData* progress);
    bool readElements(void* buffer, int count, int elementBytes, bool isFloat);
    void writeBlocks(const ContainerPtr& directory, const PixelPlane& plane, bool withAlpha, int planar,
                     quint32 blockW, quint32 blockH, bool tiles, quint32& nextDirectoryField, ProgressData* progress);
};

} // namespace Qorva::Document::FileFormat
