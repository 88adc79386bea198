#pragma once
// Stand-ins for the formats of the registry that other issues build (JPEG, TIFF, WebP, camera
// RAW): their constant answers, and a load and save behaviour the test chooses.
#include "formats/FileFormatBase.h"
#include "formats/FileSaveOptions.h"

#include <QCoreApplication>
#include <QIODevice>

#include <functional>
#include <memory>

namespace FormatTest {

using namespace Qorva::Document::FileFormat;

class StandInFormat : public FileFormatBase
{
public:
    StandInFormat(int id, const char* ext, const char* filter, int caps, int maxDimension)
        : id(id), ext(ext), filter(filter), caps(caps), maxDimension(maxDimension)
    {
    }

    const char* DefaultExtension() const override { return ext; }
    const char* FilterText() const override { return filter; }
    bool Probe(QIODevice* device) override { return device != nullptr; }
    int Capabilities() const override { return caps; }
    int MaxDimension() const override { return maxDimension; }
    int FormatId() const override { return id; }
    int SupportedColorModel(int model) const override { return colorModelRule ? colorModelRule(model) : model; }
    int SupportedDepth(int type) const override { return depthRule ? depthRule(type) : type; }
    unsigned SupportedLayout(unsigned mask) const override { return layoutRule ? layoutRule(mask) : mask; }

    bool LoadPlane(QIODevice* device, PixelPlane& plane, ProfileHandle&, MetaDataHandle&, QImage*,
                   ProgressData*) override
    {
        ++loads;
        device->read(4); // moves the position: the registry must rewind
        if (!loadError) {
            plane = PixelPlane(0x2002, -1, QSize(1, 1), Qorva::CMM::ProfilePtr());
            return true;
        }
        lastError = QCoreApplication::translate("FileFormat", loadError);
        return false;
    }
    bool LoadMetaInfo(QIODevice*, MetaDataHandle&, ProfileHandle&) override { return false; }
    SaveOptionsPtr CreateSaveOptions(int, int, QSize, int present, int lost, const QString& name) override
    {
        return SaveOptionsPtr(new FileSaveOptionsBase(this, present, lost, name));
    }
    SaveOptionsPtr CreateSaveOptionsWithPanel(int m, int t, QSize s, int present, int lost,
                                              const QString& name) override
    {
        return CreateSaveOptions(m, t, s, present, lost, name);
    }
    bool Save(const SaveOptionsPtr& options, ProgressData*) override
    {
        options->device->write(saveBytes);
        if (saveError) {
            lastError = QString::fromLatin1(saveError);
            return false;
        }
        return true;
    }

    int id;
    const char* ext;
    const char* filter;
    int caps;
    int maxDimension;
    // Null: loads succeed; else the untranslated failure text.
    const char* loadError = "Bad File Format";
    const char* saveError = nullptr;
    QByteArray saveBytes = "new content";
    int loads = 0;
    std::function<int(int)> colorModelRule;
    std::function<int(int)> depthRule;
    std::function<unsigned(unsigned)> layoutRule;
};

inline std::unique_ptr<StandInFormat> jpegStandIn()
{
    auto f = std::make_unique<StandInFormat>(3, "jpg", "Joint Photographic Experts Group (*.jpg *.jpeg)", 27, 65535);
    f->colorModelRule = [](int m) { return (m == 1 || m == 3) ? m : 2; };
    f->depthRule = [](int) { return -1; };
    f->layoutRule = [](unsigned mask) -> unsigned {
        const unsigned c = mask & 0x1ffe;
        return c == 0x2 ? 0x2 : c == 0x1e0 ? 0x1e0 : 0x1c;
    };
    return f;
}

inline std::unique_ptr<StandInFormat> tiffStandIn()
{
    return std::make_unique<StandInFormat>(4, "tif", "Tagged Image File Format (*.tif *.tiff)", 31, -1);
}

inline std::unique_ptr<StandInFormat> webpStandIn()
{
    return std::make_unique<StandInFormat>(11, "webp", "Web Picture (*.webp)", 31, -1);
}

inline std::unique_ptr<StandInFormat> rawStandIn()
{
    return std::make_unique<StandInFormat>(
        12, "raw",
        "RAW Images(*.3fr *.arq *.arw *.cr2 *.cr3 *.crw *.dcr *.dng *.erf *.fff *.iiq *.kdc *.mdc *.mef *.mos *.mrw "
        "*.nef *.nrw *.orf *.ori *.pef *.raf *.raw *.rw2 *.rwl *.sr2 *.srf *.srw *.x3f)",
        0x11, -1);
}

} // namespace FormatTest
