#pragma once
// JPEG in the format registry: probing, loading upright with profile, metadata and preview,
// thumbnails from the EXIF thumbnail or a reduced decode, and saving with EXIF, XMP, IPTC and a
// profile.
#include "formats/FileFormatBase.h"

namespace Qorva::Document::FileFormat {

class FileFormatJpeg : public FileFormatBase
{
public:
    const char* DefaultExtension() const override { return "jpg"; }
    const char* FilterText() const override { return "Joint Photographic Experts Group (*.jpg *.jpeg)"; }
    bool Probe(QIODevice* device) override;
    int Capabilities() const override { return 27; }
    int MaxDimension() const override { return 65535; }
    int FormatId() const override { return 3; }
    int SupportedColorModel(int model) const override { return model == 1 || model == 3 ? model : 2; }
    int SupportedDepth(int) const override { return -1; }
    unsigned SupportedLayout(unsigned mask) const override;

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

private:
    // Runs op, with "Not a JPEG file" errors read as "Bad File Format".
    bool guardedRead(const char* logName, const std::function<bool()>& op);
};

} // namespace Qorva::Document::FileFormat
