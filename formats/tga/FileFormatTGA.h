#pragma once
// Truevision TGA in the format registry: colour-mapped, true-colour and grey images, plain or
// run-length encoded, in any row and column order; written as grey or true colour with the
// TGA 2.0 footer.
#include "formats/BaseReadWrite.h"
#include "formats/FileFormatBase.h"

#include <vector>

namespace Qorva::Document::FileFormat {

class TgaFileStruct : public BaseReadWrite
{
public:
    explicit TgaFileStruct(QIODevice* device);
    ~TgaFileStruct() override;

    void ReadHeader();
    // The stream interface of the row formats (formats/StreamFormat.h); TGA carries no profile.
    void Open() { ReadHeader(); }
    QSize ImageSize() const { return QSize(int(width), int(height)); }
    void ReadColorSpace(ProfileHandle&) {}
    // The 18 header bytes at the current position and the flags derived from them.
    void ReadFields();
    void ReadColorMap();
    void ReadImage(PixelPlane& plane, int factor, ProgressData* progress);
    void ReadImageWithPreview(PixelPlane& plane, PixelPlane& preview, int size, ProgressData* progress);
    void WriteHeader();
    void WriteImage(const PixelPlane& plane, bool alpha, bool compress, bool flipped, bool packed,
                    ProgressData* progress);

    // The reason the header is not a TGA image this reader can take; null when it is.
    const char* headerFault(qint64 deviceSize) const;

    quint8 idLength = 0;
    quint8 colorMapType = 0;
    quint8 imageType = 0;
    quint8 pixelDepth = 0;
    quint8 descriptor = 0;
    quint32 xOrigin = 0;
    quint32 yOrigin = 0;
    quint32 width = 0;
    quint32 height = 0;
    bool runLength = false;
    bool topDown = false;
    bool rightToLeft = false;
    quint32 mapFirst = 0;
    quint32 mapLength = 0;
    quint32 mapEntrySize = 0;
    qint64 dataOffset = 0;
    int colorModel = 2;
    // Entries as red, green, blue, alpha bytes.
    std::vector<quint32> colorMap;

private:
    void decode(PixelPlane& plane, int f, PixelPlane* preview, int t, ProgressData* progress);
};

class FileFormatTGA : public FileFormatBase
{
public:
    const char* DefaultExtension() const override { return "tga"; }
    const char* FilterText() const override { return "Truevision Graphics Adapter (*.tga)"; }
    bool Probe(QIODevice* device) override;
    int Capabilities() const override { return 7; }
    int MaxDimension() const override { return 64535; }
    int FormatId() const override { return 15; }
    int SupportedColorModel(int model) const override { return model == 1 ? 1 : 2; }
    int SupportedDepth(int) const override { return -1; }
    unsigned SupportedLayout(unsigned mask) const override
    {
        return (mask & 0x1ffe) == GrayLayout ? GrayLayout : RGBLayout | AlphaBit;
    }

    bool LoadPlane(QIODevice* device, PixelPlane& plane, ProfileHandle& profile, MetaDataHandle& metaData,
                   QImage* thumbnail, ProgressData* progress) override;
    bool LoadMetaInfo(QIODevice*, MetaDataHandle&, ProfileHandle&) override { return false; }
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
