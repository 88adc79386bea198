#include "formats/FileSaveOptions.h"

#include "app/AppSettings.h"
#include "app/QorvaApplication.h"

#include <algorithm>
#include <initializer_list>
#include <mutex>

namespace Qorva::Document::FileFormat {

namespace {

// A kept-data bit stored as a boolean key (default true).
struct KeptKey
{
    const char* key;
    int bit;
};

void readKept(FileSaveOptionsBase& o, const Qorva::SettingsGroupRO& group, std::initializer_list<KeptKey> keys)
{
    for (const KeptKey& k : keys) {
        if (group.value(QLatin1String(k.key), true).toBool())
            o.keptFlags |= k.bit;
        else
            o.keptFlags &= ~k.bit;
    }
}

void writeKept(const FileSaveOptionsBase& o, Qorva::SettingsGroupRW& group, std::initializer_list<KeptKey> keys)
{
    for (const KeptKey& k : keys)
        group.setValue(QLatin1String(k.key), (o.keptFlags & k.bit) != 0);
}

// A quality read as an unsigned number: anything above 100, a stored negative number included,
// becomes 100.
int readQuality(const Qorva::SettingsGroupRO& group, int defaultValue)
{
    bool ok = false;
    const qlonglong v = group.value(QStringLiteral("Quality"), defaultValue).toLongLong(&ok);
    if (!ok)
        return defaultValue;
    return (v < 0 || v > 100) ? 100 : int(v);
}

constexpr KeptKey kAlpha{"UsedAlpha", CapAlpha};
constexpr KeptKey kProfile{"UsedProfile", CapProfile};
constexpr KeptKey kExif{"UsedExif", CapMetadata};

// The records of the batch thread and those of the GUI thread share the application's settings
// store: a record reads and writes its group only under this lock.
std::recursive_mutex& optionsLock()
{
    static std::recursive_mutex mutex;
    return mutex;
}

class OptionsGroup : public Qorva::SettingsGroupRW
{
public:
    explicit OptionsGroup(const QString& name)
        : SettingsGroupRW(Qorva::applicationSettingsGroup(name)), lock(optionsLock())
    {
    }

private:
    std::unique_lock<std::recursive_mutex> lock;
};

OptionsGroup optionsGroup(const QString& name) { return OptionsGroup(name); }

} // namespace

int bytesPerElement(int elementType)
{
    if (elementType < 0)
        return -elementType <= 8 ? 1 << (-elementType - 1) : 0;
    return elementType;
}

FileSaveOptionsBase::FileSaveOptionsBase(FileFormatBase* format_, int present, int lost, const QString& name)
    : presentFlags(present), lostFlags(lost), settingsName(name.isEmpty() ? QStringLiteral("FileOptions") : name),
      format(format_)
{
}

FileSaveOptionsBase::~FileSaveOptionsBase()
{
    if (panel && !panel->parentWidget())
        delete panel.data();
}

int FileSaveOptionsBase::GetLostFlags()
{
    // (lost bit, present/kept bit) pairs recomputed here; 0x20, 0x800 and 0x1000 keep their value.
    static constexpr std::pair<int, int> kPairs[] = {{LostTransparency, CapAlpha},
                                                     {LostProfile, CapProfile},
                                                     {LostMetadata, CapMetadata},
                                                     {LostPrivateInfo, CapPrivateInfo},
                                                     {LostLayers, CapLayers},
                                                     {LostNonRasterLayers, CapNonRasterLayers},
                                                     {LostSmartObjects, CapSmartObjects},
                                                     {LostPaths, CapPaths},
                                                     {LostSelections, CapSelections}};
    for (const auto& [lostBit, bit] : kPairs) {
        if ((presentFlags & bit) && !(keptFlags & bit))
            lostFlags |= lostBit;
        else
            lostFlags &= ~lostBit;
    }
    return lostFlags;
}

// --- native ---------------------------------------------------------------------------------------

FileSaveOptionsQorva::FileSaveOptionsQorva(FileFormatBase* f, int model, int elementType, int present, int lost,
                                           const QString& name, bool)
    : FileSaveOptionsBase(f, present, lost, name), colorModel(model),
      bitsPerSample(quint16(bytesPerElement(elementType) * 8))
{
    readKept(*this, optionsGroup(settingsGroupName("/Qorva")), {kProfile, kExif});
    keptFlags |= CapLayers | CapPrivateInfo | CapAlpha | CapPaths | CapSelections;
}

FileSaveOptionsQorva::~FileSaveOptionsQorva()
{
    auto group = optionsGroup(settingsGroupName("/Qorva"));
    writeKept(*this, group, {kProfile, kExif});
}

// --- BMP --------------------------------------------------------------------------------------------

FileSaveOptionsBMP::FileSaveOptionsBMP(FileFormatBase* f, int model, int, int present, int lost, const QString& name,
                                       bool)
    : FileSaveOptionsBase(f, present, lost, name), colorModel(model)
{
    const auto group = optionsGroup(settingsGroupName("/BMP"));
    compress = group.value(QStringLiteral("Compress"), false).toBool();
    flipped = group.value(QStringLiteral("Flipped"), false).toBool();
    readKept(*this, group, {kAlpha});
    const bool alpha = keeps(CapAlpha);
    if (model == 1) {
        compressAllowed = true;
        bitsPerPixel = alpha ? 32 : 8;
    } else if (model >= 2 && model <= 5) {
        compress = false;
        bitsPerPixel = alpha ? 32 : 24;
    } else {
        compress = false;
        bitsPerPixel = 0;
    }
}

FileSaveOptionsBMP::~FileSaveOptionsBMP()
{
    auto group = optionsGroup(settingsGroupName("/BMP"));
    group.setValue(QStringLiteral("Compress"), compress);
    group.setValue(QStringLiteral("Flipped"), flipped);
    writeKept(*this, group, {kAlpha});
}

// --- JPEG -------------------------------------------------------------------------------------------

FileSaveOptionsJpeg::FileSaveOptionsJpeg(FileFormatBase* f, int model, int, int present, int lost,
                                         const QString& name, bool)
    : FileSaveOptionsBase(f, present, lost, name)
{
    keptFlags &= ~CapAlpha; // never keeps transparency
    const auto group = optionsGroup(settingsGroupName("/Jpeg"));
    quality = readQuality(group, 90);
    readKept(*this, group, {kProfile, kExif});
    colorSpace = model == 1 ? 1 : model == 3 ? 4 : 2;
}

FileSaveOptionsJpeg::~FileSaveOptionsJpeg()
{
    auto group = optionsGroup(settingsGroupName("/Jpeg"));
    group.setValue(QStringLiteral("Quality"), unsigned(quality));
    writeKept(*this, group, {kProfile, kExif});
}

// --- PNG --------------------------------------------------------------------------------------------

FileSaveOptionsPNG::FileSaveOptionsPNG(FileFormatBase* f, int, int elementType, int present, int lost,
                                       const QString& name, bool)
    : FileSaveOptionsBase(f, present, lost, name)
{
    if (QorvaApplication::instance()) {
        const auto group = optionsGroup(settingsGroupName("/PNG"));
        compression = std::clamp(group.value(QStringLiteral("Compression"), 6).toInt(), 0, 9);
        interlaced = group.value(QStringLiteral("Interlaced"), false).toBool();
        resolution = group.value(QStringLiteral("Resolution"), true).toBool();
        readKept(*this, group, {kAlpha, kProfile});
    } else {
        // Without the application the record keeps the defaults of its keys.
        keptFlags |= CapAlpha | CapProfile;
    }
    bitDepth = elementType == -2 ? 16 : 8;
}

FileSaveOptionsPNG::~FileSaveOptionsPNG()
{
    if (!QorvaApplication::instance())
        return;
    auto group = optionsGroup(settingsGroupName("/PNG"));
    group.setValue(QStringLiteral("Compression"), compression);
    group.setValue(QStringLiteral("Interlaced"), interlaced);
    group.setValue(QStringLiteral("Resolution"), resolution);
    writeKept(*this, group, {kAlpha, kProfile});
}

// --- TIFF -------------------------------------------------------------------------------------------

namespace {
// Channels of a colour model counted with an alpha channel.
unsigned channelsWithAlpha(int model)
{
    switch (model) {
    case 1: return 2;
    case 2: return 4;
    case 3: return 5;
    case 4: return 4;
    case 5: return 1;
    default: return 0;
    }
}
} // namespace

FileSaveOptionsTiff::FileSaveOptionsTiff(FileFormatBase* f, int model, int elementType, QSize size, int present,
                                         int lost, const QString& name, bool)
    : FileSaveOptionsBase(f, present, lost, name), colorModel(model),
      bitsPerSample(quint16(bytesPerElement(elementType) * 8))
{
    smallImage = qint64(size.width()) * qint64(size.height()) < 5000000;
    minRowsPerStrip = 1;
    // A colour model without channels or an empty image allows no strips.
    const unsigned c = channelsWithAlpha(model);
    const unsigned b = unsigned(std::max(bytesPerElement(elementType), 0));
    const unsigned w = unsigned(std::max(size.width(), 0));
    maxRowsPerStrip = (c && b && w) ? std::min(320u, 33554432u / c / b / w) : 0;
    stripsPossible = maxRowsPerStrip != 0;

    const auto group = optionsGroup(settingsGroupName("/Tiff"));
    readKept(*this, group, {kAlpha, kProfile, kExif});
    quality = readQuality(group, 100);
    const int storedCompression = group.value(QStringLiteral("Compression"), 1).toInt();
    switch (storedCompression) {
    case 1:
    case 5:
    case 7:
    case 8:
    case 32773: compression = quint16(storedCompression); break;
    case 32946: compression = 8; break; // the old Deflate code
    default: compression = 1;
    }
    const int storedPlanar = group.value(QStringLiteral("Planar"), 1).toInt();
    planar = quint16((storedPlanar == 1 || storedPlanar == 2) ? storedPlanar : 1);
    const int storedOrder = group.value(QStringLiteral("Format"), 0x4949).toInt();
    byteOrder = quint16((storedOrder == 0x4D4D || storedOrder == 0x4949) ? storedOrder : 0x4949);
    division = smallImage ? 0 : stripsPossible ? 1 : 2;
    tileWidth = 64;
    tileHeight = 64;
    rowsPerStrip = 20;

    allowedCompressions = (elementType == -1 && !keeps(CapAlpha)) ? 31 : 15;
}

FileSaveOptionsTiff::~FileSaveOptionsTiff()
{
    auto group = optionsGroup(settingsGroupName("/Tiff"));
    writeKept(*this, group, {kAlpha, kProfile, kExif, {"UsedLayers", CapLayers}});
    group.setValue(QStringLiteral("Planar"), int(planar));
    group.setValue(QStringLiteral("Quality"), unsigned(quality));
    group.setValue(QStringLiteral("Compression"), int(compression));
    group.setValue(QStringLiteral("Division"), division);
    group.setValue(QStringLiteral("Format"), int(byteOrder));
    group.setValue(QStringLiteral("TileWidth"), unsigned(tileWidth));
    group.setValue(QStringLiteral("TileHeight"), unsigned(tileHeight));
    group.setValue(QStringLiteral("RowsPerStrip"), unsigned(rowsPerStrip));
}

// --- PSD, SVG, PDF ------------------------------------------------------------------------------------

namespace {
constexpr std::initializer_list<KeptKey> kPsdKeys = {
    kAlpha, kProfile, kExif, {"UsedLayers", CapLayers}, {"UsedDocPaths", CapPaths}};
}

FileSaveOptionsPSD::FileSaveOptionsPSD(FileFormatBase* f, int, int elementType, int present, int lost,
                                       const QString& name, quint16 version_, bool)
    : FileSaveOptionsBase(f, present, lost, name), bitsPerSample(quint16(bytesPerElement(elementType) * 8)),
      version(version_)
{
    readKept(*this, optionsGroup(settingsGroupName("/PSD")), kPsdKeys);
}

FileSaveOptionsPSD::~FileSaveOptionsPSD()
{
    auto group = optionsGroup(settingsGroupName("/PSD"));
    writeKept(*this, group, kPsdKeys);
}

FileSaveOptionsSVG::FileSaveOptionsSVG(FileFormatBase* f, int, int, int present, int lost, const QString& name)
    : FileSaveOptionsBase(f, present, lost, name)
{
    keptFlags |= CapLayers;
}

FileSaveOptionsPDF::FileSaveOptionsPDF(FileFormatBase* f, int, int elementType, int present, int lost,
                                       const QString& name, bool)
    : FileSaveOptionsBase(f, present, lost, name), bitsPerSample(quint16(bytesPerElement(elementType) * 8))
{
    keptFlags |= CapLayers;
}

// --- WebP -------------------------------------------------------------------------------------------

FileSaveOptionsWebp::FileSaveOptionsWebp(FileFormatBase* f, int, int, int present, int lost, const QString& name,
                                         bool)
    : FileSaveOptionsBase(f, present, lost, name)
{
    keptFlags |= CapAlpha; // always keeps transparency
    const auto group = optionsGroup(settingsGroupName("/Webp"));
    quality = readQuality(group, 75);
    lossless = group.value(QStringLiteral("Lostless"), false).toBool();
    readKept(*this, group, {kProfile, kExif});
}

FileSaveOptionsWebp::~FileSaveOptionsWebp()
{
    auto group = optionsGroup(settingsGroupName("/Webp"));
    group.setValue(QStringLiteral("Quality"), unsigned(quality));
    group.setValue(QStringLiteral("Lostless"), lossless);
    writeKept(*this, group, {kProfile, kExif});
}

// --- TGA --------------------------------------------------------------------------------------------

FileSaveOptionsTGA::FileSaveOptionsTGA(FileFormatBase* f, int model, int, int present, int lost, const QString& name,
                                       bool)
    : FileSaveOptionsBase(f, present, lost, name), colorModel(model)
{
    const auto group = optionsGroup(settingsGroupName("/TGA"));
    compress = group.value(QStringLiteral("Compress"), false).toBool();
    flipped = group.value(QStringLiteral("Flipped"), false).toBool();
    packed = group.value(QStringLiteral("Packed"), false).toBool();
    readKept(*this, group, {kAlpha});
}

FileSaveOptionsTGA::~FileSaveOptionsTGA()
{
    auto group = optionsGroup(settingsGroupName("/TGA"));
    group.setValue(QStringLiteral("Compress"), compress);
    group.setValue(QStringLiteral("Flipped"), flipped);
    group.setValue(QStringLiteral("Packed"), packed);
    writeKept(*this, group, {kAlpha});
}

} // namespace Qorva::Document::FileFormat
