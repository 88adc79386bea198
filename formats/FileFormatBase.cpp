#include "formats/FileFormatBase.h"

#include "app/AppSettings.h"
#include "cmm/CMMProcessing.h"
#include "cmm/ColorFormat.h"
#include "cmm/cManagerCMM_Profile.h"
#include "formats/FileSaveOptions.h"
#include "storage/core/ElementTraits.h"

#include <QBuffer>
#include <QIODevice>
#include <QCoreApplication>

#include <vector>

namespace Qorva::Document::FileFormat {

using namespace Qorva::DataStorage;

Q_LOGGING_CATEGORY(lcFileFormatCategory, "lib.ff")

const QLoggingCategory& lcFileFormat() { return lcFileFormatCategory(); }

int colorModelOfMask(unsigned mask)
{
    switch (mask & 0x1ffe) {
    case GrayLayout: return 1;
    case RGBLayout: return 2;
    case CMYKLayout: return 3;
    case LabLayout: return 4;
    case IndexedLayout: return 5;
    default: return 0;
    }
}

const QByteArray& SoftwareName()
{
    static const QByteArray name = QByteArrayLiteral("QORVA Hushwright AI");
    return name;
}

DocumentHooks& documentHooks()
{
    static DocumentHooks hooks;
    return hooks;
}

int screenResolution()
{
    return Qorva::applicationSettingsGroup(QStringLiteral("Units")).value(QStringLiteral("ScreenResolution"), 72).toInt();
}

void writeResolutionEntries(MetaDataHandle& metaData, double x, double y, int unit, quint32 width, quint32 height,
                            const char* formatName)
{
    if (!metaData)
        return;
    metaData.detach();
    auto& std = metaData->GetOrCreateSection("/STD");
    std->SetValue("XResolution", x);
    std->SetValue("YResolution", y);
    std->SetValue("ResolutionUnit", unit);
    std->SetValue("Width", width);
    std->SetValue("Height", height);
    metaData->GetOrCreateSection("/TMP/FileHints")->SetValue("FileFormat", QString::fromLatin1(formatName));
}

SaveResolution saveResolution(const MetaDataHandle& metaData)
{
    if (metaData) {
        const auto& std = metaData->GetSection("/STD");
        if (std && std->HasValue("XResolution") && std->HasValue("YResolution") && std->HasValue("ResolutionUnit"))
            return {std->GetValue("XResolution").toDouble(), std->GetValue("YResolution").toDouble(),
                    std->GetValue("ResolutionUnit").toInt() == 2};
    }
    const double dpi = screenResolution();
    return {dpi, dpi, true};
}

// --- progress ---------------------------------------------------------------------------------------

ProgressStage::ProgressStage(ProgressData* p, int steps) : progress(p), stage(p)
{
    if (progress && !progress->plain)
        progress->setSteps(steps);
}

ProgressStage::~ProgressStage() = default;

void ProgressStage::throwIfCanceled() const
{
    if (progress && progress->isCancelled())
        throwFileFormatError("Canceled by user");
}

void ProgressStage::step()
{
    if (!progress)
        return;
    throwIfCanceled();
    progress->step();
}

// --- defaults ---------------------------------------------------------------------------------------

FileFormatBase::~FileFormatBase() = default;

void FileFormatBase::setError(const char* sourceText)
{
    lastError = QCoreApplication::translate("FileFormat", sourceText);
}

bool FileFormatBase::openSeekable(QIODevice* device)
{
    if ((!device->isOpen() || !device->isReadable()) && !device->open(QIODevice::ReadOnly)) {
        setError("Can not open file");
        return false;
    }
    if (device->isSequential()) {
        setError("File is sequential!");
        return false;
    }
    return true;
}

bool FileFormatBase::guarded(const char* logName, const std::function<bool()>& op)
{
    try {
        return op();
    } catch (const FileFormatError& e) {
        if (logName)
            qCritical("%s : exception caught %s\n", logName, qPrintable(e.message()));
        lastError = e.message();
    } catch (...) {
        if (logName)
            qCritical("%s : exception caught\n", logName);
        setError("Unknown exception");
    }
    return false;
}

bool FileFormatBase::LoadData(QIODevice* device, DocumentList& documents, ProgressData* progress)
{
    auto& hook = documentHooks().loadData;
    return hook ? hook(*this, device, documents, progress) : false;
}

void FileFormatBase::GetDocumentLostData(const DocumentList& documents, const PixelPlane& composite, int& present,
                                         int& lost)
{
    if (auto& hook = documentHooks().getDocumentLostData)
        hook(*this, documents, composite, present, lost);
}

void FileFormatBase::SetSaveDocument(const SaveOptionsPtr& options, const DocumentList& documents,
                                     const PixelPlane& composite)
{
    if (auto& hook = documentHooks().setSaveDocument)
        hook(*this, options, documents, composite);
}

bool FileFormatBase::GetImageInfo(QIODevice*, ImageInfo&) { return false; }

QList<QSize> FileFormatBase::GetThumbnailSizes(QIODevice*) { return {}; }

bool FileFormatBase::LoadThumbnail(QIODevice*, QImage*, int, ProgressData*)
{
    setError("Bad File Format");
    return false;
}

bool FileFormatBase::LoadLayerMask(QIODevice*, DataChannel&) { return false; }

void FileFormatBase::SetSaveData(const SaveOptionsPtr& options, const PixelPlane& plane, const ProfileHandle&,
                                 const MetaDataHandle& metaData)
{
    options->plane = plane;
    options->metaData = metaData;
}

// --- profiles and tiles -------------------------------------------------------------------------------

bool FileFormatBase::ResolveProfile(ProfileHandle& profile, int colorModel)
{
    auto* manager = cManagerCMM_Profile::instance();
    if (!profile || CMM::colorModelFromSignature(profile->colorSpace) != colorModel) {
        const bool missing = !profile;
        profile = manager->getProfile(cManagerCMM_Profile::builtinProfileName(colorModel));
        return missing;
    }
    if (!profile->HasTag(CMM::iccSig("desc")))
        return false;
    const QString description = profile->description();
    // A registered profile replaces the loaded one only when it exists.
    const auto useRegistered = [&](const QString& name) {
        if (auto registered = manager->getProfile(name))
            profile = registered;
    };
    if (colorModel == 1) {
        if (description == QLatin1String("Gray Gamma 2.2"))
            useRegistered(QStringLiteral("*Gray_2.2"));
        else if (description == QLatin1String("Gray Gamma 1.8"))
            useRegistered(QStringLiteral("*Gray_1.8"));
        else if (description == QLatin1String("Gray D50 virtual profile")) {
            const QString name = QStringLiteral("-Gray D50 virtual profile");
            if (manager->hasProfile(name))
                useRegistered(name);
            else
                manager->registerProfile(name, profile);
        }
    } else if (colorModel == 2) {
        if (description.left(4) == QLatin1String("sRGB"))
            useRegistered(cManagerCMM_Profile::builtinProfileName(2));
    } else if (colorModel == 3) {
        if (description == QLatin1String("CMYK virtual profile"))
            useRegistered(cManagerCMM_Profile::builtinProfileName(3));
    } else if (colorModel == 4) {
        if (description == QLatin1String("Lab D50 identity"))
            useRegistered(QStringLiteral("*Lab"));
        else if (description == QLatin1String("Lab D65 identity"))
            useRegistered(QStringLiteral("*Lab65"));
    }
    return false;
}

ProfileHandle workingProfileCopy(int model, quint32 intent)
{
    auto* manager = cManagerCMM_Profile::instance();
    const ProfileHandle source = manager->getProfile(manager->workingProfileName(model));
    if (!source)
        return {};
    QBuffer buffer;
    if (!source->save(&buffer))
        return {};
    const QByteArray bytes = buffer.data();
    ProfileHandle copy(new CMM::cProfile());
    if (!copy->loadFromMemory(bytes.constData(), int32_t(bytes.size())))
        return {};
    copy->renderingIntent = intent;
    return copy;
}

void FileFormatBase::ShareUniformTiles(PixelPlane& plane)
{
    for (int id = 1; id <= MaxChannelId; ++id) {
        DataChannel* channel = plane.hasChannel(id) ? plane.channelRW(id) : nullptr;
        if (!channel)
            continue;
        for (int tile = 0; tile < channel->tileCount(); ++tile)
            channel->isTileUniform(tile);
    }
}

// --- data-loss analysis ---------------------------------------------------------------------------------

namespace {

// Whether the alpha channel (id 13) is uniform at the full value of its element type.
bool alphaOpaque(const PixelPlane& plane)
{
    const DataChannel* alpha = plane.channel(ChannelAlpha);
    if (!alpha)
        return true;
    alignas(8) unsigned char value[8] = {};
    if (!alpha->isUniform(value))
        return false;
    switch (alpha->type) {
    case ElementU8: return value[0] == ElementTraits<std::uint8_t>::unit;
    case ElementU16: {
        std::uint16_t v;
        std::memcpy(&v, value, 2);
        return v == ElementTraits<std::uint16_t>::unit;
    }
    case ElementFloat: {
        float v;
        std::memcpy(&v, value, 4);
        return v == 1.0f;
    }
    case ElementDouble: {
        double v;
        std::memcpy(&v, value, 8);
        return v == 1.0;
    }
    default: return false;
    }
}

} // namespace

void FileFormatBase::GetLostData(const PixelPlane& plane, const ProfileHandle& profile, const MetaDataHandle& metaData,
                                 int& present, int& lost)
{
    present = 0;
    lost = 0;
    const int caps = Capabilities();
    const unsigned mask = plane.channelMask(LevelChannelsMask);
    const int model = colorModelOfMask(mask);
    const int type = plane.pixelType();
    if (SupportedColorModel(model) != model)
        lost |= LostColorSpace;
    if (SupportedDepth(type) != type)
        lost |= LostBitDepth;
    if (profile && !(lost & LostColorSpace)) {
        present |= CapProfile;
        if (!(caps & CapProfile))
            lost |= LostProfile;
    }
    if (plane.hasChannel(ChannelAlpha) && !alphaOpaque(plane)) {
        present |= CapAlpha;
        if (!(caps & CapAlpha))
            lost |= LostTransparency;
    }
    if (!metaData)
        return;
    const auto& root = metaData->Root();
    if (!root || (root->EntryCount() == 0 && root->Children().empty()))
        return;
    QStringList names;
    for (const auto& child : root->Children())
        if (child)
            names << QString::fromLatin1(child->Name());
    bool flag = false;
    for (const char* n : {"EXIF", "IPTC", "XMP"})
        if (names.removeAll(QLatin1String(n)) > 0)
            flag = true;
    names.removeAll(QStringLiteral("GPS"));
    names.removeAll(QStringLiteral("TEXT"));
    if (names.removeAll(QStringLiteral("STD")) > 0 && !flag) {
        const auto& std = metaData->GetSection("/STD");
        flag = std && (std->HasValue("Author") || std->HasValue("Copyright"));
    }
    names.removeOne(QStringLiteral("TMP"));
    if (!names.isEmpty()) {
        present |= CapPrivateInfo;
        if (!(caps & CapPrivateInfo))
            lost |= LostPrivateInfo;
    }
    if (flag) {
        present |= CapMetadata;
        if (!(caps & CapMetadata))
            lost |= LostMetadata;
    }
}

void FileFormatBase::PrepareSave(const SaveOptionsPtr& options)
{
    FileSaveOptionsBase& o = *options;
    const bool dropsProfile = (o.presentFlags & CapProfile) && !(o.keptFlags & CapProfile);
    if ((o.lostFlags & (LostProfile | LostColorSpace | LostBitDepth)) || dropsProfile) {
        PixelPlane& image = o.plane;
        const unsigned mask = image.channelMask(LevelChannelsMask);
        unsigned layout = SupportedLayout(mask);
        layout = (mask & AlphaBit) ? (layout | AlphaBit) : (layout & ~AlphaBit);
        const int type = SupportedDepth(image.pixelType());
        PixelPlane converted(layout, type, image.size(), CMM::ProfilePtr());
        const unsigned colour = ColourChannelsMask;
        const ProfileHandle imageProfile(const_cast<CMM::cProfile*>(image.profile.get()));
        const auto processing = getCMMProcessing(image.pixelFormat(colour), imageProfile,
                                                 converted.pixelFormat(colour), ProfileHandle(), sXFormSettings());
        if (processing && !o.keeps(CapProfile)) {
            converted.convertColorChannels(image, *processing, image.bounds(), {0, 0});
            if (layout & AlphaBit)
                converted.copyRect(image, AlphaBit, image.bounds(), {0, 0});
        } else {
            converted.copyRect(image, LevelChannelsMask, image.bounds(), {0, 0});
            converted.setProfile(image.profile);
        }
        image.swap(converted);
    }
    if (o.lostFlags & LostTransparency)
        FlattenAlpha(o.plane);
}

// --- FlattenAlpha -----------------------------------------------------------------------------------------

namespace {

// Integer elements: c' = floor(c * a / unit) + unit - a.
template <typename E>
E flattenElement(E c, E a)
{
    if constexpr (ElementTraits<E>::isInteger) {
        constexpr std::uint32_t unit = ElementTraits<E>::unit;
        return E(std::uint64_t(c) * a / unit + unit - a);
    } else {
        // c' = a * c + (1 - a)
        return a * c + (E(1) - a);
    }
}

// Composites the colour rows of one tile rectangle, interleaved with alpha last.
template <typename E>
void flattenRect(PixelPlane& plane, const PixelFormat& format, const RectT<int>& rect, const E* uniformAlpha)
{
    const int channels = format.count; // alpha is the last entry
    const int w = rect.width();
    std::vector<E> buffer(size_t(w) * size_t(rect.height()) * size_t(channels));
    const unsigned rowBytes = unsigned(size_t(w) * size_t(channels) * sizeof(E));
    plane.getData(rect, buffer.data(), rowBytes, format);
    for (size_t p = 0; p < buffer.size(); p += size_t(channels)) {
        const E a = uniformAlpha ? *uniformAlpha : buffer[p + size_t(channels) - 1];
        if (a == ElementTraits<E>::unit)
            continue;
        for (int c = 0; c < channels - 1; ++c)
            buffer[p + size_t(c)] = flattenElement<E>(buffer[p + size_t(c)], a);
    }
    plane.setData(rect, buffer.data(), rowBytes, format);
}

template <typename E>
void flattenPlane(PixelPlane& plane)
{
    const DataChannel* alpha = plane.channel(ChannelAlpha);
    std::vector<int> ids;
    for (int id = 1; id <= 17; ++id)
        if (id != ChannelAlpha && plane.hasChannel(id))
            ids.push_back(id);
    ids.push_back(ChannelAlpha);
    const PixelFormat format(ids, ElementTraits<E>::code);
    const auto [tilesX, tilesY] = alpha->tileGrid();
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            const RectT<int> rect{tx * 64, ty * 64, std::min(plane.width, tx * 64 + 64),
                                  std::min(plane.height, ty * 64 + 64)};
            E value{};
            if (alpha->isUniform(rect, &value)) {
                if (value == ElementTraits<E>::unit)
                    continue;
                flattenRect<E>(plane, format, rect, &value);
            } else {
                flattenRect<E>(plane, format, rect, nullptr);
            }
        }
    }
}

} // namespace

void FlattenAlpha(PixelPlane& plane)
{
    if (!plane.hasChannel(ChannelAlpha))
        return;
    if (plane.channelMask(LevelChannelsMask & ~(1u << ChannelAlpha)) != 0) {
        switch (plane.pixelType()) {
        case ElementU8: flattenPlane<std::uint8_t>(plane); break;
        case ElementU16: flattenPlane<std::uint16_t>(plane); break;
        case ElementFloat: flattenPlane<float>(plane); break;
        case ElementDouble: flattenPlane<double>(plane); break;
        default: break;
        }
    }
    plane.removeChannel(ChannelAlpha);
}

} // namespace Qorva::Document::FileFormat
