#pragma once
// The Tagged Image File Format in the format registry: read from either byte order with strips or
// tiles, every compression of the codecs, 1 to 64 bits per sample, integer and floating point;
// written as one image directory and a thumbnail directory.
#include "formats/FileFormatBase.h"

namespace Qorva::Document::FileFormat {

class FileFormatTiff : public FileFormatBase
{
public:
    const char* DefaultExtension() const override { return "tif"; }
    const char* FilterText() const override { return "Tagged Image File Format (*.tif *.tiff)"; }
    bool Probe(QIODevice* device) override;
    int Capabilities() const override { return 31; }
    int MaxDimension() const override { return -1; }
    int FormatId() const override { return 4; }
    int SupportedColorModel(int model) const override;
    int SupportedDepth(int elementType) const override;
    unsigned SupportedLayout(unsigned mask) const override;
    bool LoadPlane(QIODevice* device, PixelPlane& plane, ProfileHandle& profile, MetaDataHandle& metaData,
                   QImage* thumbnail, ProgressData* progress) override;
    bool LoadMetaInfo(QIODevice* device, MetaDataHandle& metaData, ProfileHandle& profile) override;
    bool GetImageInfo(QIODevice* device, ImageInfo& info) override;
    QList<QSize> GetThumbnailSizes(QIODevice* device) override;
    bool LoadThumbnail(QIODevice* device, QImage* image, int maxSize, ProgressData* progress) override;
    // The transparency mask directory of the channel's size into channel.
    bool LoadLayerMask(QIODevice* device, Qorva::DataStorage::DataChannel& channel) override;
    SaveOptionsPtr CreateSaveOptions(int colorModel, int elementType, QSize size, int present, int lost,
                                     const QString& settingsName) override;
    SaveOptionsPtr CreateSaveOptionsWithPanel(int colorModel, int elementType, QSize size, int present, int lost,
                                              const QString& settingsName) override;
    bool Save(const SaveOptionsPtr& options, ProgressData* progress) override;
};

} // namespace Qorva::Document::FileFormat
