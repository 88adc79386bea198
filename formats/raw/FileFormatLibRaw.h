#pragma once
// Camera raw files in the format registry, read only. LibRaw opens the file from memory and
// unpacks the sensor values; the development into a 16-bit sRGB plane is our own (readers,
// linearisation, white balance, demosaic, pixel aspect, orientation, colour and tone).
#include "formats/FileFormatBase.h"

class LibRaw;

namespace Qorva::Document::FileFormat {

class FileFormatLibRaw : public FileFormatBase
{
public:
    // Bit 0 of the option flags: keep a linear copy of the plane in the document metadata.
    static constexpr int KeepRawData = 0x1;

    const char* DefaultExtension() const override { return "raw"; }
    const char* FilterText() const override
    {
        return "RAW Images(*.3fr *.arq *.arw *.cr2 *.cr3 *.crw *.dcr *.dng *.erf *.fff *.iiq *.kdc *.mdc *.mef *.mos "
               "*.mrw *.nef *.nrw *.orf *.ori *.pef *.raf *.raw *.rw2 *.rwl *.sr2 *.srf *.srw *.x3f)";
    }
    bool Probe(QIODevice* device) override;
    int Capabilities() const override { return CapRead | CapMetadata; }
    int FormatId() const override { return 12; }

    bool LoadPlane(QIODevice* device, PixelPlane& plane, ProfileHandle& profile, MetaDataHandle& metaData,
                   QImage* thumbnail, ProgressData* progress) override;
    bool LoadMetaInfo(QIODevice* device, MetaDataHandle& metaData, ProfileHandle& profile) override;
    bool GetImageInfo(QIODevice* device, ImageInfo& info) override;
    QList<QSize> GetThumbnailSizes(QIODevice* device) override;
    bool LoadThumbnail(QIODevice* device, QImage* image, int maxSize, ProgressData* progress) override;
    SaveOptionsPtr CreateSaveOptions(int, int, QSize, int, int, const QString&) override;
    SaveOptionsPtr CreateSaveOptionsWithPanel(int, int, QSize, int, int, const QString&) override;
    bool Save(const SaveOptionsPtr&, ProgressData*) override { return false; }

private:
    // The probe, keeping the file's bytes it has read (the other operations read it once).
    bool probeBytes(QIODevice* device, QByteArray& bytes);
    bool develop(QByteArray& bytes, PixelPlane& plane, ProfileHandle& profile, MetaDataHandle& metaData,
                 QImage* thumbnail, ProgressData* progress);
};

// The file's embedded preview, scaled to fit maxSide and turned by the LibRaw flip code (3 by 180
// degrees, 4 and 6 by 90, 5 by -90); null when there is none or it cannot be decoded.
QImage DecodeRawThumbnail(LibRaw& processor, int maxSide, int flip);
// The pixels of the preview LibRaw has unpacked, as its thumbnail record holds them: a JPEG decoded
// from its length, a bitmap of 1 or 3 colours only when the record holds all its rows; else null.
QImage RawThumbnailPixels(const LibRaw& processor);

} // namespace Qorva::Document::FileFormat
