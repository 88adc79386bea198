#pragma once
// WebP in the format registry through libwebp: the container split by the mux, the first frame
// decoded into 8-bit RGBA with the ICC profile and metadata chunks, and saving lossy or lossless
// with the document's EXIF, XMP and profile.
#include "formats/FileFormatBase.h"

namespace Qorva::Document::FileFormat {

class FileFormatWebp : public FileFormatBase
{
public:
    const char* DefaultExtension() const override { return "webp"; }
    const char* FilterText() const override { return "Web Picture (*.webp)"; }
    bool Probe(QIODevice* device) override;
    int Capabilities() const override { return 31; }
    int MaxDimension() const override { return -1; }
    int FormatId() const override { return 11; }

    bool LoadPlane(QIODevice* device, PixelPlane& plane, ProfileHandle& profile, MetaDataHandle& metaData,
                   QImage* thumbnail, ProgressData* progress) override;
    bool LoadMetaInfo(QIODevice* device, MetaDataHandle& metaData, ProfileHandle& profile) override;
    bool GetImageInfo(QIODevice* device, ImageInfo& info) override;
    QList<QSize> GetThumbnailSizes(QIODevice* device) override;
    bool LoadThumbnail(QIODevice* device, QImage* image, int maxSize, ProgressData* progress) override;
    bool LoadLayerMask(QIODevice*, Qorva::DataStorage::DataChannel&) override { return false; }
    SaveOptionsPtr CreateSaveOptions(int colorModel, int elementType, QSize size, int present, int lost,
                                     const QString& settingsName) override;
    SaveOptionsPtr CreateSaveOptionsWithPanel(int colorModel, int elementType, QSize size, int present, int lost,
                                              const QString& settingsName) override;
    bool Save(const SaveOptionsPtr& options, ProgressData* progress) override;

    // The largest image the reader decodes (the encoder's own side limit, squared).
    static constexpr qint64 MaxPixels = qint64(16383) * 16383;
};

} // namespace Qorva::Document::FileFormat
