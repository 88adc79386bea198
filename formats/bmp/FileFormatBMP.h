#pragma once
// Windows bitmaps in the format registry: 1, 4 and 8-bit indexed (plain, RLE4, RLE8), 16-bit and
// 32-bit bit-field, 24 and 32-bit pixels, bottom-up or top-down, with the V5 colour space; written
// as 8-bit grey (optionally RLE8), 24-bit or 32-bit.
#include "formats/BaseReadWrite.h"
#include "formats/FileFormatBase.h"

#include <vector>

namespace Qorva::Document::FileFormat {

class BmpFileStruct : public BaseReadWrite
{
public:
    explicit BmpFileStruct(QIODevice* device);
    ~BmpFileStruct() override;

    // File header, info header, colour table and colour model.
    void ReadInfoHeader();
    // The stream interface of the row formats (formats/StreamFormat.h).
    void Open() { ReadInfoHeader(); }
    QSize ImageSize() const { return QSize(int(width()), int(height())); }
    void ReadColorSpace(ProfileHandle& profile);
    void SetupCodec();
    void ReadImage(PixelPlane& plane, int factor, ProgressData* progress);
    void ReadImageWithPreview(PixelPlane& plane, PixelPlane& preview, int size, ProgressData* progress);
    void WriteHeader();

    // Bytes of one stored row, in 64 bits.
    qint64 rowStride() const { return ((qint64(biBitCount) * width() + 7) / 8 + 3) & ~qint64(3); }
    qint64 width() const { return qint64(quint32(biWidth)); }
    qint64 height() const { return biHeight < 0 ? -qint64(biHeight) : qint64(biHeight); }

    int colorModel = 2;
    quint16 bfType = 0x4D42;
    quint32 bfSize = 0;
    quint16 bfReserved1 = 0;
    quint16 bfReserved2 = 0;
    quint32 bfOffBits = 0;
    quint32 biSize = 40;
    qint32 biWidth = 0;
    qint32 biHeight = 0;
    quint16 biPlanes = 1;
    quint16 biBitCount = 0;
    quint32 biCompression = 0;
    quint32 biSizeImage = 0;
    quint32 biXPelsPerMeter = 0;
    quint32 biYPelsPerMeter = 0;
    quint32 biClrUsed = 0;
    quint32 biClrImportant = 0;
    quint32 masks[4] = {};
    quint32 csType = 0;
    quint32 endpoints[9] = {};
    quint32 gamma[3] = {};
    quint32 intent = 0;
    quint32 profileData = 0;
    quint32 profileSize = 0;
    std::vector<quint32> colorTable;

private:
    void decode(PixelPlane& plane, int f, PixelPlane* preview, int t, ProgressData* progress);
    void checkBitCount() const;
};

class FileFormatBMP : public FileFormatBase
{
public:
    const char* DefaultExtension() const override { return "bmp"; }
    const char* FilterText() const override { return "Windows Bitmap (*.bmp)"; }
    bool Probe(QIODevice* device) override;
    int Capabilities() const override { return 7; }
    int MaxDimension() const override { return 2147483647; }
    int FormatId() const override { return 1; }
    int SupportedColorModel(int model) const override { return model == 1 ? 1 : 2; }
    int SupportedDepth(int) const override { return -1; }
    unsigned SupportedLayout(unsigned mask) const override
    {
        return (mask & 0x1ffe) == GrayLayout ? GrayLayout : RGBLayout | AlphaBit;
    }

    bool LoadPlane(QIODevice* device, PixelPlane& plane, ProfileHandle& profile, MetaDataHandle& metaData,
                   QImage* thumbnail, ProgressData* progress) override;
    bool LoadMetaInfo(QIODevice* device, MetaDataHandle& metaData, ProfileHandle& profile) override;
    bool GetImageInfo(QIODevice* device, ImageInfo& info) override;
    QList<QSize> GetThumbnailSizes(QIODevice* device) override;
    bool LoadThumbnail(QIODevice* device, QImage* image, int maxSize, ProgressData* progress) override;
    SaveOptionsPtr CreateSaveOptions(int colorModel, int elementType, QSize size, int present, int lost,
                                     const QString& settingsName) override;
    SaveOptionsPtr CreateSaveOptionsWithPanel(int colorModel, int elementType, QSize size, int present, int lost,
                                              const QString& settingsName) override;
    bool Save(const SaveOptionsPtr& options, ProgressData* progress) override;
};

} // namespace Qorva::Document::FileFormat
