#pragma once
// PNG in the format registry: probing, loading (with a preview from the same pass), metadata,
// reduced thumbnails and saving through the chunk stream.
#include "formats/FileFormatBase.h"

namespace Qorva::Document::FileFormat {

class FileFormatPNG : public FileFormatBase
{
public:
    const char* DefaultExtension() const override { return "png"; }
    const char* FilterText() const override { return "Portable Network Graphics (*.png)"; }
    bool Probe(QIODevice* device) override;
    int Capabilities() const override { return 15; }
    int MaxDimension() const override { return -1; }
    int FormatId() const override { return 2; }
    int SupportedColorModel(int model) const override { return model == 1 ? 1 : 2; }
    int SupportedDepth(int elementType) const override { return elementType == -2 ? -2 : -1; }
    unsigned SupportedLayout(unsigned mask) const override
    {
        return (mask & 0x1ffe) == GrayLayout ? GrayLayout | AlphaBit : RGBLayout | AlphaBit;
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
