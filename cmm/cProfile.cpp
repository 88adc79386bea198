#include "cmm/cProfile.h"

#include "cmm/Adaptation.h"
#include "cmm/Md5.h"

#include <QBuffer>
#include <QFile>
#include <algorithm>
#include <tuple>

static void initCmmResources() { Q_INIT_RESOURCE(cmm); }

namespace Qorva::CMM {

namespace {
const char* kCopyright = "https://qorva.com";

// Signals carry profiles and Lab values under these names.
const int kMetaTypes = [] {
    qRegisterMetaType<cProfile::ptr_t>("Qorva::CMM::cProfile::ptr_t");
    qRegisterMetaType<sCIELab>("Qorva::CMM::sCIELab");
    return 0;
}();

void markCorrupt(QDataStream& s)
{
    if (s.status() == QDataStream::Ok)
        s.setStatus(QDataStream::ReadCorruptData);
}
} // namespace

uint32_t intentTag(int direction, int32_t intent)
{
    static const uint32_t table[3][4] = {
        { iccSig("A2B0"), iccSig("A2B1"), iccSig("A2B2"), iccSig("A2B1") },
        { iccSig("B2A0"), iccSig("B2A1"), iccSig("B2A2"), iccSig("B2A1") },
        { iccSig("pre0"), iccSig("pre1"), iccSig("pre2"), iccSig("pre1") },
    };
    return table[direction][std::clamp(intent, 0, 3)];
}

bool cProfile::read(QDataStream& s, const QString& name)
{
    icHeader h;
    const bool headerOk = readProfileHeader(s, h);
    if (!headerOk || s.status() != QDataStream::Ok || h.size < 128) {
        markCorrupt(s);
        qCCritical(lcCMM).noquote().nospace() << "Invalid '" << name << "' profile header\n";
        return false;
    }
    deviceClass = h.deviceClass;
    colorSpace = h.colorSpace;
    pcs = h.pcs;
    renderingIntent = h.renderingIntent;
    version = h.version;
    flags = h.flags;
    attributes = h.attributes[0];
    cmmType = h.cmmType;
    platform = h.platform;
    manufacturer = h.manufacturer;
    model = h.model;
    creator = h.creator;
    created = headerDateToDateTime(h.date);
    illuminant = illuminantFromHeader(h.illuminant);
    std::copy(std::begin(h.profileID), std::end(h.profileID), profileID);

    // Every refusal names the profile, also after a tag reader's own message (which names only the
    // tag) or a read that ran past the data and left the stream's error behind.
    auto failStructure = [&] {
        if (s.status() == QDataStream::Ok)
            markCorrupt(s);
        qCCritical(lcCMM).noquote().nospace() << "Corrupted '" << name << "' profile structure\n";
        return false;
    };
    QIODevice* device = s.device();
    const qint64 deviceSize = device->size();
    quint32 rawCount = 0;
    s >> rawCount;
    const int32_t count = int32_t(rawCount);
    if (s.status() != QDataStream::Ok) {
        qCCritical(lcCMM).noquote().nospace() << "Corrupted '" << name << "' profile structure\n";
        return false;
    }
    // The count is bounded by the header's size field and by the bytes really present.
    if (s.status() != QDataStream::Ok || count < 0 || 128 + 12 * qint64(count) > qint64(h.size)
        || 132 + 12 * qint64(count) > deviceSize)
        return failStructure();
    std::vector<icTagEntry> entries(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        icTagEntry& e = entries[size_t(i)];
        readTagEntry(s, e);
        if (e.offset < 128 || e.size == 0) {
            qCCritical(lcCMM, "Invalid icTags%d[%p], offset: %d, size: %d\n", i + 1, static_cast<void*>(&e),
                int(e.offset), int(e.size));
            return failStructure();
        }
    }
    if (count == 0 || s.status() != QDataStream::Ok)
        return failStructure();
    // Each stretch of bytes is read once per way of reading it and shared by every entry that
    // points at it; lookup-table signatures read their bytes each in their own way.
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, std::shared_ptr<TagValue>> parsed;
    const qint64 budget = 8 * deviceSize + kTagBudgetAllowance;
    qint64 spent = 0;
    int unknown = 0;
    bool droppedUnknown = false;
    for (const icTagEntry& e : entries) {
        if (qint64(e.offset) >= deviceSize || !device->seek(e.offset))
            break;
        const TagGroup group = tagGroupOf(e.sig);
        const bool newUnknown = group == TagGroup::Raw && tags.count(int32_t(e.sig)) == 0;
        if (newUnknown && unknown >= kMaxUnknownTags) {
            if (!droppedUnknown)
                qCDebug(lcCMM).noquote().nospace() << "Profile '" << name << "': unknown tags past "
                                                   << kMaxUnknownTags << " dropped";
            droppedUnknown = true;
            continue;
        }
        const auto key = std::make_tuple(e.offset, e.size, group == TagGroup::LUT ? e.sig : uint32_t(group));
        auto found = parsed.find(key);
        if (found == parsed.end()) {
            sTagIO io;
            io.version = version;
            io.colorSpace = colorSpace;
            io.pcs = pcs;
            io.stream = &s;
            io.tagSignature = e.sig;
            io.tagStart = e.offset;
            io.limit = std::min<qint64>(e.size, deviceSize - e.offset);
            if (spent + io.limit > budget) {
                qCCritical(lcCMM).noquote().nospace()
                    << "Profile '" << name << "': tags need more than " << budget << " bytes of reading";
                return failStructure();
            }
            TagValuePtr value = tagRead(io, e.size);
            if (!value)
                return failStructure();
            // A tag that ran past the end of the data is not taken with what the failed reads left.
            if (s.status() != QDataStream::Ok) {
                qCCritical(lcCMM).noquote().nospace() << "Corrupted '" << name << "' profile structure\n";
                return false;
            }
            spent += std::max<qint64>(io.limit, device->pos() - e.offset) + tagValueBytes(*value);
            found = parsed.emplace(key, std::shared_ptr<TagValue>(std::move(value))).first;
        }
        if (newUnknown)
            ++unknown;
        tags[int32_t(e.sig)] = found->second;
    }
    updateMediaPoints(-1);
    return true;
}

bool cProfile::write(QDataStream& s)
{
    icHeader h;
    h.size = 0;
    h.cmmType = cmmType;
    h.version = version;
    h.deviceClass = deviceClass;
    h.colorSpace = colorSpace;
    h.pcs = pcs;
    dateTimeToHeaderDate(created, h.date);
    h.magic = iccSig("acsp");
    h.platform = platform;
    h.flags = flags;
    h.manufacturer = manufacturer;
    h.model = model;
    h.attributes[0] = attributes;
    h.attributes[1] = 0;
    h.renderingIntent = renderingIntent;
    illuminantToHeader(illuminant, h.illuminant);
    h.creator = creator;
    writeProfileHeader(s, h);

    QIODevice* device = s.device();
    s << quint32(tags.size());
    const qint64 directory = device->pos();
    const std::vector<char> zeros(1024, 0);
    for (qint64 left = qint64(tags.size()) * 12; left > 0; left -= 1024)
        s.writeRawData(zeros.data(), int(std::min<qint64>(left, 1024)));
    // Unknown tags that share one value (as read from a profile whose entries shared their bytes)
    // share their bytes again.
    std::map<const TagValue*, icTagEntry> written;
    int i = 0;
    for (const auto& [sig, value] : tags) {
        const bool raw = tagGroupOf(uint32_t(sig)) == TagGroup::Raw;
        if (const auto same = written.find(value.get()); raw && same != written.end()) {
            const qint64 E = device->pos();
            if (!device->seek(directory + 12 * i))
                return false;
            writeTagEntry(s, { uint32_t(sig), same->second.offset, same->second.size });
            if (!device->seek(E))
                return false;
            ++i;
            continue;
        }
        const qint64 O = device->pos();
        sTagIO io;
        io.version = version;
        io.colorSpace = colorSpace;
        io.pcs = pcs;
        io.stream = &s;
        io.tagSignature = uint32_t(sig);
        io.tagStart = O;
        io.value = value.get();
        if (!tagWrite(io))
            return false;
        const qint64 size = device->pos() - O;
        if (!padTag(s))
            return false;
        const qint64 E = device->pos();
        if (!device->seek(directory + 12 * i))
            return false;
        writeTagEntry(s, { uint32_t(sig), uint32_t(O), uint32_t(size) });
        if (!device->seek(E))
            return false;
        if (raw)
            written[value.get()] = { uint32_t(sig), uint32_t(O), uint32_t(size) };
        ++i;
    }
    if (s.status() != QDataStream::Ok)
        return false;
    const qint64 S = device->pos();
    device->seek(0);
    s << quint32(S);
    if (isV4()) {
        device->seek(0);
        Md5Context ctx;
        md5Init(ctx);
        QByteArray block;
        qint64 done = 0;
        while (done < S) {
            block = device->read(std::min<qint64>(1024, S - done));
            if (block.isEmpty())
                return false;
            if (done == 0) {
                for (int k : { 44, 45, 46, 47, 64, 65, 66, 67 })
                    if (k < block.size())
                        block[k] = 0;
                for (int k = 84; k < 100 && k < block.size(); ++k)
                    block[k] = 0;
            }
            md5Update(ctx, reinterpret_cast<const uint8_t*>(block.constData()), size_t(block.size()));
            done += block.size();
        }
        md5Final(profileID, ctx);
        device->seek(84);
        s.writeRawData(reinterpret_cast<const char*>(profileID), 16);
    }
    device->seek(S);
    return s.status() == QDataStream::Ok;
}

bool cProfile::load(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(lcCMM).noquote().nospace() << QStringLiteral("Failed to open file %1: %2\n").arg(fileName, file.errorString());
        return false;
    }
    QDataStream s(&file);
    const bool ok = read(s, fileName);
    if (!ok)
        qCDebug(lcCMM).noquote().nospace() << "Failed load profile: \"" << fileName << "\"\n";
    file.close();
    return ok;
}

bool cProfile::loadFromMemory(const void* bytes, int32_t count)
{
    if (!bytes || count <= 0)
        count = 0;
    QByteArray copy(static_cast<const char*>(bytes), count);
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QDataStream s(&buffer);
    const bool ok = read(s, QStringLiteral("MemoryBlock"));
    buffer.close();
    return ok;
}

bool cProfile::save(QIODevice* device)
{
    device->open(QIODevice::ReadWrite | QIODevice::Truncate);
    QDataStream s(device);
    const bool ok = write(s);
    if (!ok)
        device->close();
    return ok;
}

QString cProfile::description() const
{
    auto text = [&](const char (&sig)[5]) {
        const QString* t = tagValue<QString>(iccSig(sig));
        return t ? *t : QString();
    };
    QString desc = text("desc");
    if (desc.startsWith(QLatin1String("Copyrig")))
        desc.clear();
    QString maker = text("dmnd");
    if (maker.contains(QLatin1String("http"), Qt::CaseInsensitive))
        maker.clear();
    if (!desc.isEmpty()) {
        if (maker.isEmpty() || desc.contains(maker, Qt::CaseInsensitive))
            return desc;
        return QStringLiteral("%1 - %2").arg(maker, desc);
    }
    QString model = text("dmdd");
    if (model.contains(QLatin1String("http"), Qt::CaseInsensitive))
        model.clear();
    bool stands = true;
    if (!maker.isEmpty() && model.size() <= 30)
        stands = model.startsWith(maker.left(8));
    if (stands)
        return model;
    return QStringLiteral("%1 - %2").arg(maker, model);
}

void cProfile::setTag(uint32_t signature, const QString& text) { setTagValue(signature, TagValue(text)); }

void cProfile::setTag(uint32_t signature, const cLUT& lut)
{
    auto it = tags.find(int32_t(signature));
    if (it != tags.end() && it->second.use_count() == 1) {
        if (auto* stored = std::get_if<cLUT>(it->second.get())) {
            cLUT copy(lut);
            copy.Swap(*stored);
            return;
        }
    }
    setTagValue(signature, TagValue(lut));
}

void cProfile::setTagValue(uint32_t signature, const TagValue& value)
{
    auto& slot = tags[int32_t(signature)];
    if (slot && slot.use_count() == 1)
        *slot = value;
    else
        slot = tagCreate(signature, &value, 0);
    if (signature == iccSig("wtpt") || signature == iccSig("bkpt") || signature == iccSig("chad"))
        updateMediaPoints(signature);
}

void cProfile::updateMediaPoints(int64_t s)
{
    if (s == iccSig("chad") && !isV4())
        return;
    if (s != iccSig("bkpt")) {
        const sCIEXYZ* w = tagValue<sCIEXYZ>(iccSig("wtpt"));
        mediaWhitePoint = w ? *w : kD50;
    }
    if (s != iccSig("wtpt")) {
        const sCIEXYZ* b = tagValue<sCIEXYZ>(iccSig("bkpt"));
        mediaBlackPoint = b ? *b : sCIEXYZ { 0, 0, 0 };
    }
    if (!isV4())
        return;
    sMatrix3 M = sMatrix3::identity();
    if (const sMatrix3* chad = tagValue<sMatrix3>(iccSig("chad")))
        M = *chad;
    else if (deviceClass == iccSig("mntr") || (flags & 1))
        adaptationMatrix(M, mediaWhitePoint, illuminant);
    sMatrix3 N;
    if (!invertMatrix3(M, N))
        return; // a singular adaptation leaves the media points as the tags give them
    mediaWhitePoint = N.apply(mediaWhitePoint);
    mediaBlackPoint = N.apply(mediaBlackPoint);
}

int cProfile::PCSCode() const
{
    if (pcs == iccSig("Lab "))
        return 1;
    if (pcs != iccSig("XYZ "))
        qCCritical(lcCMM, "Invalid PCS\n");
    return 0;
}

bool cProfile::IsIntentSupported(int32_t intent, int32_t direction) const
{
    if (deviceClass == iccSig("link"))
        return uint32_t(intent) == renderingIntent;
    if (direction < 0 || direction > 2) {
        qCCritical(lcCMM).noquote().nospace() << "Unexpected direction " << direction;
        return false;
    }
    return HasTag(intentTag(direction, intent)) || IsMatrixShaper();
}

bool cProfile::IsMatrixShaper() const
{
    if (colorSpace == iccSig("GRAY"))
        return HasTag(iccSig("kTRC"));
    if (colorSpace == iccSig("RGB "))
        return HasTag(iccSig("rXYZ")) && HasTag(iccSig("gXYZ")) && HasTag(iccSig("bXYZ")) && HasTag(iccSig("rTRC"))
            && HasTag(iccSig("gTRC")) && HasTag(iccSig("bTRC"));
    return false;
}

sMatrix3 cProfile::ChromaticAdaptation() const
{
    if (const sMatrix3* chad = tagValue<sMatrix3>(iccSig("chad")))
        return *chad;
    sMatrix3 m = sMatrix3::identity();
    if (deviceClass == iccSig("mntr") || (flags & 1))
        adaptationMatrix(m, mediaWhitePoint, illuminant);
    return m;
}

// ---- builders ----

namespace {
QString withWhiteName(const char* format, const sCIExyY* white)
{
    QString name = white ? whitePointName(*white) : QString();
    if (!name.isEmpty())
        name += QLatin1Char(' ');
    return QString::fromLatin1(format).arg(name);
}
} // namespace

cProfile::ptr_t createRGBProfile(const sCIExyY* white, const sCIExyY* primaries, const sCurve* curves)
{
    cProfile::ptr_t p(new cProfile);
    p->deviceClass = iccSig("mntr");
    p->colorSpace = iccSig("RGB ");
    p->pcs = iccSig("XYZ ");
    p->setTag(iccSig("desc"), withWhiteName("RGB %1virtual profile", white));
    p->setTag(iccSig("dmdd"), QStringLiteral("RGB built-in"));
    p->setTag(iccSig("cprt"), QString::fromLatin1(kCopyright));
    if (white) {
        p->setTagValue(iccSig("wtpt"), xyYToXYZ(*white));
        if (primaries) {
            sMatrix3 M;
            if (!rgbToXYZMatrix(M, { white->x, white->y, 1.0f }, primaries))
                return {};
            adaptMatrixToD50(M, *white);
            const uint32_t sigs[3] = { iccSig("rXYZ"), iccSig("gXYZ"), iccSig("bXYZ") };
            for (int c = 0; c < 3; ++c)
                p->setTagValue(sigs[c], sCIEXYZ { M.m[0][c], M.m[1][c], M.m[2][c] });
        }
    }
    if (curves) {
        p->setTagValue(iccSig("rTRC"), curves[0]);
        p->setTagValue(iccSig("gTRC"), curves[1]);
        p->setTagValue(iccSig("bTRC"), curves[2]);
    }
    if (primaries)
        p->setTagValue(iccSig("chrm"), sChromaticity { { primaries[0], primaries[1], primaries[2] } });
    return p;
}

cProfile::ptr_t createGrayProfile(const sCIExyY* white, const sCurve* curve)
{
    cProfile::ptr_t p(new cProfile);
    p->deviceClass = iccSig("mntr");
    p->colorSpace = iccSig("GRAY");
    p->pcs = iccSig("XYZ ");
    p->setTag(iccSig("desc"), withWhiteName("Gray %1virtual profile", white));
    p->setTag(iccSig("dmdd"), QStringLiteral("Gray built-in"));
    p->setTag(iccSig("cprt"), QString::fromLatin1(kCopyright));
    if (white)
        p->setTagValue(iccSig("wtpt"), xyYToXYZ(*white));
    if (curve)
        p->setTagValue(iccSig("kTRC"), *curve);
    return p;
}

cProfile::ptr_t createLabProfile(const sCIExyY* white)
{
    cProfile::ptr_t p = createRGBProfile(white, nullptr, nullptr);
    p->deviceClass = iccSig("abst");
    p->colorSpace = iccSig("Lab ");
    p->pcs = iccSig("Lab ");
    p->setTag(iccSig("desc"), withWhiteName("Lab %1identity", white));
    p->setTag(iccSig("dmdd"), QStringLiteral("Lab built-in"));
    p->setTag(iccSig("cprt"), QString::fromLatin1(kCopyright));
    const cLUT identity(0, 3, 3, false);
    p->setTag(iccSig("A2B0"), identity);
    p->setTag(iccSig("B2A0"), identity);
    return p;
}

cProfile::ptr_t createXYZProfile()
{
    const sCIExyY white = xyzToxyY(kD50);
    cProfile::ptr_t p = createRGBProfile(&white, nullptr, nullptr);
    p->deviceClass = iccSig("abst");
    p->colorSpace = iccSig("XYZ ");
    p->pcs = iccSig("XYZ ");
    p->setTag(iccSig("desc"), QStringLiteral("XYZ identity"));
    p->setTag(iccSig("dmdd"), QStringLiteral("XYZ built-in"));
    p->setTag(iccSig("cprt"), QString::fromLatin1(kCopyright));
    const cLUT identity(0, 3, 3, false);
    p->setTag(iccSig("A2B0"), identity);
    p->setTag(iccSig("B2A0"), identity);
    p->setTag(iccSig("pre0"), identity);
    return p;
}

cProfile::ptr_t createSRGBProfile()
{
    sCIExyY white;
    WhitePointFromTemp(white, 6504);
    const sCIExyY primaries[3] = { { 0.64f, 0.33f, 1.0f }, { 0.30f, 0.60f, 1.0f }, { 0.15f, 0.06f, 1.0f } };
    const float params[5] = { 2.4f, 0.94786733f, 0.052132703f, 0.077399381f, 0.04045f };
    sCurve curves[3];
    buildParametricCurve(curves[0], 1024, 4, params);
    curves[1] = curves[0];
    curves[2] = curves[0];
    cProfile::ptr_t p = createRGBProfile(&white, primaries, curves);
    if (!p)
        return p;
    p->setTag(iccSig("desc"), QStringLiteral("sRGB IEC61966-2.1"));
    p->setTag(iccSig("dmdd"), QStringLiteral("sRGB built-in"));
    return p;
}

cProfile::ptr_t createCMYKProfile()
{
    initCmmResources();
    cProfile::ptr_t p(new cProfile);
    if (!p->load(QStringLiteral(":/profile/cmyk.icc")))
        return {};
    if (!p->HasTag(iccSig("desc")))
        p->setTag(iccSig("desc"), QStringLiteral("CMYK virtual profile"));
    if (!p->HasTag(iccSig("dmdd")))
        p->setTag(iccSig("dmdd"), QStringLiteral("CMYK built-in"));
    return p;
}

} // namespace Qorva::CMM
