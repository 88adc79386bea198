#include "CmmTestSupport.h"
#include "IccBuilder.h"
#include "cmm/Md5.h"
#include "cmm/cProfile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace Qorva::CMM;
using namespace Qorva::CMM::TestSupport;

namespace {

bool sameCurveSet(const sCurveSet& a, const sCurveSet& b, int n)
{
    if (a.entries != b.entries)
        return false;
    for (int i = 0; i < n; ++i)
        if (a.curves[i].table != b.curves[i].table)
            return false;
    return true;
}

std::string describeDifference(const TagValue& a, const TagValue& b)
{
    if (a.index() != b.index())
        return "kind";
    if (const auto* x = std::get_if<QString>(&a))
        return *x == std::get<QString>(b) ? "" : "text";
    if (const auto* x = std::get_if<sCIEXYZ>(&a)) {
        const auto& y = std::get<sCIEXYZ>(b);
        return x->X == y.X && x->Y == y.Y && x->Z == y.Z ? "" : "xyz";
    }
    if (const auto* x = std::get_if<sMatrix3>(&a))
        return *x == std::get<sMatrix3>(b) ? "" : "chad";
    if (const auto* x = std::get_if<sCurve>(&a)) {
        const auto& y = std::get<sCurve>(b);
        return x->table == y.table && x->type == y.type ? "" : "curve";
    }
    if (const auto* x = std::get_if<cLUT>(&a)) {
        const auto& y = std::get<cLUT>(b);
        if (x->flags != y.flags || x->inputs != y.inputs || x->outputs != y.outputs || x->tagType != y.tagType)
            return "lut shape";
        if (x->table != y.table)
            return "lut grid";
        if (std::memcmp(x->matrix, y.matrix, sizeof(x->matrix)) || std::memcmp(x->matrix3, y.matrix3, sizeof(x->matrix3))
            || std::memcmp(x->matrix4, y.matrix4, sizeof(x->matrix4)) || std::memcmp(x->offset3, y.offset3, sizeof(x->offset3))
            || std::memcmp(x->offset4, y.offset4, sizeof(x->offset4)))
            return "lut matrix";
        if (!sameCurveSet(x->inputCurves, y.inputCurves, x->inputs) || !sameCurveSet(x->outputCurves, y.outputCurves, x->outputs)
            || !sameCurveSet(x->curves3, y.curves3, x->inputs) || !sameCurveSet(x->curves4, y.curves4, x->outputs))
            return "lut curves";
        return x->fixGrayAxes == y.fixGrayAxes ? "" : "gray axes";
    }
    if (const auto* x = std::get_if<sChromaticity>(&a)) {
        const auto& y = std::get<sChromaticity>(b);
        for (int i = 0; i < 3; ++i)
            if (x->channels[i].x != y.channels[i].x || x->channels[i].y != y.channels[i].y)
                return "chrm";
        return "";
    }
    if (const auto* x = std::get_if<QDateTime>(&a))
        return *x == std::get<QDateTime>(b) ? "" : "date";
    return std::get<sUnknownTag>(a).bytes == std::get<sUnknownTag>(b).bytes ? "" : "raw bytes";
}

QByteArray saveToBytes(cProfile& p)
{
    QBuffer buffer;
    EXPECT_TRUE(p.save(&buffer));
    return buffer.data();
}

cProfile::ptr_t fromBytes(const QByteArray& b)
{
    cProfile::ptr_t p(new cProfile);
    if (!p->loadFromMemory(b.constData(), b.size()))
        return {};
    return p;
}

QStringList systemProfiles()
{
    QStringList files;
    QDirIterator it(QStringLiteral("/usr/share/color/icc"), { "*.icc", "*.ICC", "*.icm", "*.ICM" }, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

QByteArray validRGB()
{
    IccBuilder b;
    b.add("desc", element("desc", [] { QByteArray d; put32(d, 5); d.append("Test", 5); d.append(QByteArray(78, '\0')); return d; }()));
    b.add("wtpt", xyzElement(0.9642, 1.0, 0.8249));
    return b.build();
}

} // namespace

TEST(ProfileFiles, EverySystemProfileRoundTrips)
{
    const QStringList files = systemProfiles();
    ASSERT_GE(files.size(), 20) << "icc-profiles-free and colord-data provide the fixtures";
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        cProfile::ptr_t p(new cProfile);
        const bool loaded = p->load(file);
        // Named-colour lists carry tags of types this engine does not read as colour tags.
        if (!loaded) {
            EXPECT_EQ(p->deviceClass, iccSig("nmcl"));
            continue;
        }
        const QByteArray first = saveToBytes(*p);
        cProfile::ptr_t again = fromBytes(first);
        ASSERT_TRUE(again);
        ASSERT_EQ(again->tags.size(), p->tags.size());
        for (const auto& [sig, value] : p->tags) {
            const auto it = again->tags.find(sig);
            ASSERT_NE(it, again->tags.end());
            EXPECT_EQ(describeDifference(*value, *it->second), "") << std::hex << sig;
        }
        // Raw tags come back byte for byte, as in the original file.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray original = f.readAll();
        for (const auto& [sig, value] : p->tags)
            if (const auto* raw = std::get_if<sUnknownTag>(value.get())) {
                EXPECT_TRUE(original.contains(raw->bytes)) << std::hex << sig;
            }
        // Writing what was read back gives the same bytes again.
        EXPECT_EQ(saveToBytes(*again), first);
    }
}

TEST(ProfileFiles, VersionFourIdIsTheDigestWithZeroedFields)
{
    cProfile::ptr_t p = createSRGBProfile();
    p->version = 0x04200000;
    p->renderingIntent = 1;
    p->flags = 3;
    const QByteArray bytes = saveToBytes(*p);
    QByteArray zeroed = bytes;
    for (int k = 44; k < 48; ++k)
        zeroed[k] = 0;
    for (int k = 64; k < 68; ++k)
        zeroed[k] = 0;
    for (int k = 84; k < 100; ++k)
        zeroed[k] = 0;
    const QByteArray md5 = QCryptographicHash::hash(zeroed, QCryptographicHash::Md5);
    EXPECT_EQ(bytes.mid(84, 16), md5);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(p->profileID), 16), md5);
    // Intent and flags do not enter the ID.
    p->renderingIntent = 2;
    p->flags = 0;
    EXPECT_EQ(saveToBytes(*p).mid(84, 16), md5);
    // Version 2: zeros, whatever the object holds.
    p->version = 0x02100000;
    EXPECT_EQ(saveToBytes(*p).mid(84, 16), QByteArray(16, '\0'));
    // The digest itself against the published test vectors.
    for (const char* text : { "", "abc", "message digest", "12345678901234567890123456789012345678901234567890123456789012345678901234567890" }) {
        Md5Context ctx;
        md5Init(ctx);
        md5Update(ctx, reinterpret_cast<const uint8_t*>(text), std::strlen(text));
        uint8_t digest[16];
        md5Final(digest, ctx);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(digest), 16), QCryptographicHash::hash(text, QCryptographicHash::Md5)) << text;
    }
}

TEST(ProfileObject, DefaultsAndEmptyProfile)
{
    cProfile p;
    EXPECT_EQ(p.deviceClass, 0xFFFFFFFFu);
    EXPECT_EQ(p.colorSpace, iccSig("RGB "));
    EXPECT_EQ(p.pcs, iccSig("XYZ "));
    EXPECT_EQ(p.version, 0x02300000u);
    EXPECT_EQ(p.cmmType, iccSig("QORV"));
    EXPECT_EQ(p.manufacturer, iccSig("QORV"));
    EXPECT_EQ(p.creator, iccSig("QORV"));
    EXPECT_EQ(p.platform, iccSig("MSFT"));
    EXPECT_EQ(p.mediaWhitePoint.X, kD50.X);
    EXPECT_EQ(p.mediaBlackPoint.Y, 0.0f);
    QBuffer buffer;
    ASSERT_TRUE(p.save(&buffer));
    EXPECT_EQ(buffer.data().size(), 132);
    EXPECT_EQ(buffer.data().mid(60, 4), QByteArray(4, '\0'));
    MessageLog log;
    EXPECT_FALSE(fromBytes(buffer.data()));
    EXPECT_TRUE(log.contains("Corrupted 'MemoryBlock' profile structure")) << log.all().toStdString();
}

TEST(ProfileObject, BuiltInProfiles)
{
    cProfile::ptr_t srgb = createSRGBProfile();
    ASSERT_TRUE(srgb);
    EXPECT_EQ(*srgb->tagValue<QString>(iccSig("desc")), QStringLiteral("sRGB IEC61966-2.1"));
    EXPECT_EQ(*srgb->tagValue<QString>(iccSig("dmdd")), QStringLiteral("sRGB built-in"));
    const sCIEXYZ* w = srgb->tagValue<sCIEXYZ>(iccSig("wtpt"));
    ASSERT_TRUE(w);
    EXPECT_NEAR(w->X, 0.95015, 1e-4);
    EXPECT_NEAR(w->Z, 1.08826, 1e-4);
    EXPECT_NEAR(srgb->mediaWhitePoint.X, 0.95015, 1e-4);
    const sCIEXYZ* r = srgb->tagValue<sCIEXYZ>(iccSig("rXYZ"));
    const sCIEXYZ* g = srgb->tagValue<sCIEXYZ>(iccSig("gXYZ"));
    const sCIEXYZ* b = srgb->tagValue<sCIEXYZ>(iccSig("bXYZ"));
    ASSERT_TRUE(r && g && b);
    EXPECT_NEAR(r->X + g->X + b->X, kD50.X, 1e-3) << "colorants adapted to D50";
    EXPECT_NEAR(r->Z + g->Z + b->Z, kD50.Z, 1e-3);
    EXPECT_EQ(srgb->tagValue<sCurve>(iccSig("rTRC"))->entries(), 1024);
    EXPECT_EQ(srgb->tagValue<sCurve>(iccSig("rTRC"))->table, srgb->tagValue<sCurve>(iccSig("bTRC"))->table);
    EXPECT_TRUE(srgb->HasTag(iccSig("chrm")));
    EXPECT_TRUE(srgb->HasTag(iccSig("cprt")));

    cProfile::ptr_t lab = createLabProfile(nullptr);
    EXPECT_FALSE(lab->HasTag(iccSig("wtpt")));
    EXPECT_EQ(lab->mediaWhitePoint.Z, kD50.Z);
    EXPECT_EQ(*lab->tagValue<QString>(iccSig("desc")), QStringLiteral("Lab identity"));
    EXPECT_EQ(lab->deviceClass, iccSig("abst"));
    sCIExyY d65;
    WhitePointFromTemp(d65, 6504);
    EXPECT_EQ(*createLabProfile(&d65)->tagValue<QString>(iccSig("desc")), QStringLiteral("Lab D65 (daylight) identity"));
    cProfile::ptr_t xyz = createXYZProfile();
    EXPECT_EQ(*xyz->tagValue<QString>(iccSig("desc")), QStringLiteral("XYZ identity"));
    EXPECT_TRUE(xyz->HasTag(iccSig("pre0")));
    sCurve gamma;
    const float g22 = 2.2f;
    buildParametricCurve(gamma, 256, 1, &g22);
    cProfile::ptr_t gray = createGrayProfile(&d65, &gamma);
    EXPECT_EQ(gray->colorSpace, iccSig("GRAY"));
    EXPECT_TRUE(gray->HasTag(iccSig("kTRC")));
    EXPECT_EQ(*gray->tagValue<QString>(iccSig("dmdd")), QStringLiteral("Gray built-in"));

    cProfile::ptr_t cmyk = createCMYKProfile();
    ASSERT_TRUE(cmyk);
    EXPECT_EQ(cmyk->deviceClass, iccSig("prtr"));
    EXPECT_EQ(cmyk->colorSpace, iccSig("CMYK"));
    EXPECT_EQ(cmyk->pcs, iccSig("Lab "));
    for (uint32_t t : { iccSig("A2B0"), iccSig("A2B1"), iccSig("A2B2"), iccSig("B2A0"), iccSig("B2A1"), iccSig("B2A2") })
        EXPECT_TRUE(cmyk->tagValue<cLUT>(t)) << std::hex << t;
    EXPECT_EQ(*cmyk->tagValue<QString>(iccSig("dmdd")), QStringLiteral("CMYK built-in"));
    EXPECT_FALSE(cmyk->tagValue<QString>(iccSig("desc"))->isEmpty());
}

TEST(ProfileObject, Description)
{
    struct Case { const char* desc; const char* dmnd; const char* dmdd; const char* want; };
    const Case cases[] = {
        { "Monitor 1", "Acme", nullptr, "Acme - Monitor 1" },
        { "Acme Monitor", "acme", nullptr, "Acme Monitor" },
        { "Copyright 2000", nullptr, "Model X", "Model X" },
        { nullptr, "Acme", "Model X", "Acme - Model X" },
        { nullptr, "Acme", "Acme Model X", "Acme Model X" },
        { "Monitor 1", "https://acme.example", nullptr, "Monitor 1" },
    };
    for (const Case& c : cases) {
        cProfile p;
        if (c.desc)
            p.setTag(iccSig("desc"), QString::fromLatin1(c.desc));
        if (c.dmnd)
            p.setTag(iccSig("dmnd"), QString::fromLatin1(c.dmnd));
        if (c.dmdd)
            p.setTag(iccSig("dmdd"), QString::fromLatin1(c.dmdd));
        EXPECT_EQ(p.description(), QString::fromLatin1(c.want));
    }
}

TEST(ProfileObject, TagTypeReadingAndWriting)
{
    // wtpt on a 0-100 scale is normalised; 3, 3, 1 is not.
    IccBuilder b;
    b.add("wtpt", xyzElement(96.42, 100, 82.49)).add("bkpt", xyzElement(3, 3, 1));
    // curv with 0 entries, with one gamma entry, para type 2.
    b.add("rTRC", curvElement({})).add("gTRC", curvElement({ 0x0233 }));
    QByteArray para;
    put16(para, 2);
    put16(para, 0);
    for (double v : { 2.2, 0.9, 0.1, 0.05 })
        putS15(para, v);
    b.add("bTRC", element("para", para));
    b.add("meas", element("meas", QByteArray("0123456789ABCDEF", 16)));
    cProfile::ptr_t p = fromBytes(b.build());
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->mediaWhitePoint.X, 0.9642, 1e-4);
    EXPECT_NEAR(p->mediaWhitePoint.Y, 1.0, 1e-4);
    EXPECT_EQ(p->tagValue<sCIEXYZ>(iccSig("bkpt"))->X, 3.0f);
    EXPECT_EQ(p->tagValue<sCurve>(iccSig("rTRC"))->table, (std::vector<uint16_t> { 0, 0xFFFF }));
    const sCurve* gamma = p->tagValue<sCurve>(iccSig("gTRC"));
    EXPECT_EQ(gamma->entries(), 4096);
    EXPECT_FLOAT_EQ(gamma->params[0], 2.19921875f);
    EXPECT_EQ(p->tagValue<sCurve>(iccSig("bTRC"))->type, 3);

    auto tagBytes = [](const QByteArray& file, const char* sig) {
        const uint32_t count = qFromBigEndian<quint32>(file.constData() + 128);
        for (uint32_t i = 0; i < count; ++i) {
            const char* e = file.constData() + 132 + 12 * i;
            if (QByteArray(e, 4) == sig)
                return file.mid(int(qFromBigEndian<quint32>(e + 4)), int(qFromBigEndian<quint32>(e + 8)));
        }
        return QByteArray();
    };
    const QByteArray v2 = saveToBytes(*p);
    EXPECT_EQ(tagBytes(v2, "rTRC"), curvElement({ 0, 0xFFFF }));
    EXPECT_EQ(tagBytes(v2, "gTRC"), curvElement({ 0x0233 }));
    EXPECT_EQ(tagBytes(v2, "bTRC").left(12), element("curv", QByteArray("\0\0\x10\0", 4)));
    EXPECT_EQ(tagBytes(v2, "meas"), element("meas", QByteArray("0123456789ABCDEF", 16)));
    p->version = 0x04200000;
    p->setTag(iccSig("cprt"), QStringLiteral("Free"));
    p->setTag(iccSig("targ"), QStringLiteral("T"));
    const QByteArray v4 = saveToBytes(*p);
    EXPECT_EQ(tagBytes(v4, "bTRC"), element("para", para));
    EXPECT_EQ(tagBytes(v4, "cprt").left(4), "mluc");
    EXPECT_EQ(tagBytes(v4, "targ").left(4), "text");
    p->version = 0x02100000;
    EXPECT_EQ(tagBytes(saveToBytes(*p), "cprt").left(4), "text");
    cProfile::ptr_t back = fromBytes(v4);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back->tagValue<QString>(iccSig("cprt")), QStringLiteral("Free"));
}

TEST(ProfileObject, MultiLocalizedText)
{
    auto mluc = [](std::vector<std::pair<QByteArray, QString>> records, uint32_t byteLength = 0) {
        QByteArray body;
        put32(body, uint32_t(records.size()));
        put32(body, 12);
        uint32_t offset = 16 + 12 * uint32_t(records.size());
        QByteArray strings;
        for (const auto& [code, text] : records) {
            body.append(code);
            const uint32_t length = byteLength ? byteLength : uint32_t(text.size() * 2);
            put32(body, length);
            put32(body, offset);
            for (QChar c : text)
                put16(strings, c.unicode());
            offset += uint32_t(text.size() * 2);
        }
        return element("mluc", body + strings);
    };
    struct Case { std::vector<std::pair<QByteArray, QString>> records; QString want; };
    const Case cases[] = {
        { { { "deDE", "Deutsch" }, { "enGB", "British" }, { "enUS", "American" } }, "American" },
        { { { "frFR", "Francais" } }, "Francais" },
    };
    for (const Case& c : cases) {
        IccBuilder b;
        b.add("desc", mluc(c.records));
        cProfile::ptr_t p = fromBytes(b.build());
        ASSERT_TRUE(p);
        EXPECT_EQ(*p->tagValue<QString>(iccSig("desc")), c.want);
    }
    // A string length over 20480 bytes reads the first 10240 units.
    IccBuilder b;
    b.add("desc", mluc({ { "enUS", QString(10241, QLatin1Char('x')) } }, 20482));
    cProfile::ptr_t p = fromBytes(b.build());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->tagValue<QString>(iccSig("desc"))->size(), 10240);
}

struct BadProfile {
    std::string name;
    QByteArray bytes;
    const char* message;
};

TEST(ProfileObject, MalformedProfilesFailWithMessages)
{
    const QByteArray good = validRGB();
    std::vector<BadProfile> cases;
    for (int cut : { 0, 100, 131, 140, good.size() - 10 })
        cases.push_back({ "truncated at " + std::to_string(cut), good.left(cut), "profile" });
    {
        QByteArray b = good;
        qToBigEndian<quint32>(127, b.data());
        cases.push_back({ "size field 127", b, "Invalid 'MemoryBlock' profile header" });
    }
    {
        IccBuilder b;
        b.add("wtpt", xyzElement(1, 1, 1));
        b.countField = 0x7FFFFFFF;
        b.sizeField = 0x7FFFFFFF;
        cases.push_back({ "huge tag count", b.build(), "Corrupted 'MemoryBlock' profile structure" });
    }
    {
        IccBuilder b;
        b.add("wtpt", xyzElement(1, 1, 1), 100);
        cases.push_back({ "offset in header", b.build(), "Invalid icTags1[" });
    }
    {
        IccBuilder b;
        QByteArray big;
        put32(big, 70000);
        b.add("rTRC", element("curv", big));
        cases.push_back({ "huge curve", b.build(), "Too large curve table: 70000 items." });
    }
    {
        IccBuilder b;
        b.add("chad", element("sf32", QByteArray(48, '\0')));
        cases.push_back({ "chad of 56 bytes", b.build(), "Bad array size of 4 entries." });
    }
    {
        IccBuilder b;
        b.add("A2B0", element("mpet", QByteArray(32, '\0')));
        cases.push_back({ "unsupported lut type", b.build(), "Bad tag signature 6d706574 found" });
    }
    auto lut16 = [](int i, int o, int g, int n, int m, int bodyBytes) {
        QByteArray body;
        body.append(char(i)).append(char(o)).append(char(g)).append('\0');
        for (int k = 0; k < 9; ++k)
            putS15(body, k % 4 == 0 ? 1.0 : 0.0);
        put16(body, uint16_t(n));
        put16(body, uint16_t(m));
        body.append(QByteArray(bodyBytes, '\0'));
        return element("mft2", body);
    };
    {
        IccBuilder b;
        b.add("A2B0", lut16(8, 3, 255, 2, 2, 64));
        cases.push_back({ "grid larger than the tag", b.build(), "Truncated LUT table" });
    }
    {
        IccBuilder b;
        b.add("A2B0", lut16(2, 3, 3, 2, 2, 200));
        cases.push_back({ "two-input grid", b.build(), "Unsupported CLUT input count 2" });
    }
    {
        IccBuilder b;
        b.add("A2B0", lut16(40, 3, 0, 2, 2, 400));
        cases.push_back({ "too many channels", b.build(), "Unsupported LUT channel count 40->3" });
    }
    {
        IccBuilder b;
        QByteArray para;
        put16(para, 4);
        put16(para, 0);
        for (double v : { 0.5, 1.0, -2.0, 0.0, 0.0, 0.0, 0.0 }) // (x - 2)^0.5 is not a number above d = 0
            putS15(para, v);
        b.add("rTRC", element("para", para));
        cases.push_back({ "curve of no numbers", b.build(), "Invalid parametric curve parameters" });
    }
    {
        IccBuilder b;
        b.add("desc", element("desc", [] { QByteArray d; put32(d, 1000); d.append("short"); return d; }()));
        cases.push_back({ "description count beyond the tag", b.build(), "Invalid TextDescriptionType structure" });
    }
    {
        IccBuilder b;
        b.add("cprt", element("text", "abc"), -1, 4);
        cases.push_back({ "text shorter than its base", b.build(), "Invalid plane text structure" });
    }
    {
        IccBuilder b;
        QByteArray ab;
        ab.append('\3').append('\3').append(QByteArray(2, '\0'));
        put32(ab, 0);
        put32(ab, 0);
        put32(ab, 0);
        put32(ab, 0x7FFFFF00); // colour lookup table far outside the tag
        put32(ab, 0);
        b.add("A2B0", element("mAB ", ab));
        cases.push_back({ "element offset outside the tag", b.build(), "Invalid LUT element offset" });
    }
    {
        IccBuilder b;
        std::vector<uint16_t> ramp(1024);
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = uint16_t(i * 64);
        b.add("rTRC", curvElement(ramp).left(12 + 1024)); // the tag, and the data, end halfway through
        cases.push_back({ "curve past the end of its tag", b.build(), "Corrupted 'MemoryBlock' profile structure" });
    }
    for (const BadProfile& c : cases) {
        MessageLog log;
        cProfile::ptr_t p = fromBytes(c.bytes);
        EXPECT_FALSE(p) << c.name;
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.message))) << c.name << ": " << log.all().toStdString();
        // Whatever the reader refused, one message says which profile it was.
        EXPECT_TRUE(log.contains("'MemoryBlock' profile")) << c.name << ": " << log.all().toStdString();
    }
}

TEST(ProfileObject, DirectoryQuirksThatStillLoad)
{
    // A tag past the end of the block is left out; the profile still loads.
    IccBuilder b;
    b.add("wtpt", xyzElement(0.5, 1, 0.5)).add("bkpt", xyzElement(0.1, 0.1, 0.1), 100000, 20);
    cProfile::ptr_t p = fromBytes(b.build());
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->HasTag(iccSig("wtpt")));
    EXPECT_FALSE(p->HasTag(iccSig("bkpt")));
    // A signature listed twice keeps the later value.
    IccBuilder twice;
    twice.add("wtpt", xyzElement(0.5, 1, 0.5)).add("wtpt", xyzElement(0.25, 1, 0.25));
    cProfile::ptr_t q = fromBytes(twice.build());
    ASSERT_TRUE(q);
    EXPECT_EQ(q->tagValue<sCIEXYZ>(iccSig("wtpt"))->X, 0.25f);
    EXPECT_EQ(q->mediaWhitePoint.X, 0.25f);
    // A version 4 monitor profile's media white is taken back out of the adapted space.
    IccBuilder v4;
    v4.version = 0x04300000;
    const double chad[9] = { 1.0479, 0.0229, -0.0502, 0.0296, 0.9904, -0.0171, -0.0092, 0.0151, 0.7519 };
    QByteArray m;
    for (double v : chad)
        putS15(m, v);
    v4.add("wtpt", xyzElement(0.9642, 1.0, 0.8249)).add("chad", element("sf32", m));
    cProfile::ptr_t r = fromBytes(v4.build());
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->mediaWhitePoint.X, 0.9505, 2e-3);
    EXPECT_NEAR(r->mediaWhitePoint.Z, 1.089, 2e-3);
}

TEST(ProfileObject, LoadErrors)
{
    MessageLog log;
    cProfile p;
    EXPECT_FALSE(p.load(QStringLiteral("/nonexistent/profile.icc")));
    EXPECT_TRUE(log.contains("Failed to open file /nonexistent/profile.icc"));
}

TEST(ProfileObject, Lut8WritingRules)
{
    cProfile p;
    cLUT lut(2, 3, 3, false);
    lut.tagType = iccSig("mft1");
    sCurve long4096[3];
    for (auto& c : long4096)
        c.table.assign(4096, 0);
    lut.SetCurves(1, long4096);
    p.setTag(iccSig("A2B0"), lut);
    MessageLog log;
    QBuffer buffer;
    EXPECT_FALSE(p.save(&buffer));
    EXPECT_TRUE(log.contains("LUT8 needs 256 entries on prelinearization"));
    cLUT out(2, 3, 3, false);
    out.tagType = iccSig("mft1");
    out.SetCurves(2, long4096);
    p.setTag(iccSig("A2B0"), out);
    QBuffer second;
    EXPECT_FALSE(p.save(&second));
    EXPECT_TRUE(log.contains("LUT8 needs 256 entries on postlinearization"));
}

TEST(ProfileObject, Lut8WithLabConnectionClearsLowBytes)
{
    // A2B0 of a Lab-PCS profile, lut8 with a grid byte of 255: read as 0xFF00, written back as 254.
    QByteArray body;
    body.append('\3').append('\3').append('\2').append('\0');
    for (int k = 0; k < 9; ++k)
        putS15(body, k % 4 == 0 ? 1.0 : 0.0);
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            body.append(char(v));
    body.append(QByteArray(24, char(255)));
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            body.append(char(255 - v));
    IccBuilder b;
    b.pcs = "Lab ";
    b.add("A2B0", element("mft1", body));
    cProfile::ptr_t p = fromBytes(b.build());
    ASSERT_TRUE(p);
    const cLUT* lut = p->tagValue<cLUT>(iccSig("A2B0"));
    ASSERT_TRUE(lut);
    EXPECT_EQ(lut->table[0], 0xFF00);
    EXPECT_FALSE(lut->flags & cLUT::HasInputCurves) << "linear input tables are dropped";
    EXPECT_TRUE(lut->flags & cLUT::HasOutputCurves);
    const QByteArray written = saveToBytes(*p);
    const int grid = written.indexOf(QByteArray(24, char(254)));
    EXPECT_GT(grid, 0);
    // Identity input tables are written in place of the dropped ones.
    QByteArray ramp;
    for (int v = 0; v < 256; ++v)
        ramp.append(char(v));
    EXPECT_GT(written.indexOf(ramp + ramp + ramp), 0);
}

TEST(ProfileObject, LutAtoBAndBtoARoundTrip)
{
    cProfile p;
    p.version = 0x04200000;
    p.colorSpace = iccSig("RGB ");
    p.pcs = iccSig("Lab ");
    sCurve odd[3], mixed[3];
    for (int c = 0; c < 3; ++c) {
        odd[c].table = { 0, 0x4000, 0xFFFF }; // three entries: the next curve starts after padding
        mixed[c].table.resize(c == 0 ? 256 : 1024);
        for (size_t k = 0; k < mixed[c].table.size(); ++k)
            mixed[c].table[k] = uint16_t(std::lround(std::pow(k / double(mixed[c].table.size() - 1), 2.0) * 65535));
    }
    cLUT a2b(3, 3, 3, false);
    a2b.tagType = iccSig("mAB ");
    for (size_t i = 0; i < a2b.table.size(); ++i)
        a2b.table[i] = uint16_t(i * 997);
    a2b.SetCurves(2, odd);
    a2b.SetCurves(4, odd);
    const int32_t m[9] = { 0x10000, 0x100, 0, 0, 0x10000, 0, 0, 0, 0x8000 };
    const int32_t off[3] = { 0, 0x10, 0 };
    a2b.SetMatrix(cLUT::HasMatrix4, m, off);
    a2b.SetCurves(1, mixed); // curves of different lengths in one element
    cLUT b2a = a2b;
    b2a.tagType = iccSig("mBA ");
    b2a.flags &= ~cLUT::HasMatrix4;
    b2a.SetMatrix(cLUT::HasMatrix3, m, off);
    b2a.SetCurves(3, odd);
    b2a.precision = 1;
    p.setTag(iccSig("A2B0"), a2b);
    p.setTag(iccSig("B2A0"), b2a);
    cProfile::ptr_t back = fromBytes(saveToBytes(p));
    ASSERT_TRUE(back);
    const cLUT* ra = back->tagValue<cLUT>(iccSig("A2B0"));
    const cLUT* rb = back->tagValue<cLUT>(iccSig("B2A0"));
    ASSERT_TRUE(ra && rb);
    EXPECT_EQ(ra->flags, a2b.flags | cLUT::OutputV4ToV2);
    EXPECT_EQ(rb->flags & (cLUT::OutputV4ToV2 | cLUT::InputV2ToV4), cLUT::OutputV4ToV2 | cLUT::InputV2ToV4);
    EXPECT_EQ(ra->table, a2b.table);
    EXPECT_EQ(ra->outputCurves.curves[2].table, odd[2].table);
    EXPECT_EQ(ra->inputCurves.entries, 1024) << "A curves resampled to the longest";
    EXPECT_EQ(ra->matrix4[0][1], 0x100);
    EXPECT_EQ(ra->offset4[1], 0x10);
    EXPECT_EQ(rb->precision, 1);
    EXPECT_EQ(rb->matrix3[2][2], 0x8000);
    for (size_t i = 0; i < rb->table.size(); ++i)
        EXPECT_EQ(rb->table[i], ((b2a.table[i] + 127) / 257) * 257);
    // Version 2: neither encoding conversion.
    p.version = 0x02100000;
    cProfile::ptr_t v2 = fromBytes(saveToBytes(p));
    ASSERT_TRUE(v2);
    EXPECT_FALSE(v2->tagValue<cLUT>(iccSig("A2B0"))->flags & cLUT::OutputV4ToV2);
}

TEST(ProfileObject, MetaTypesAreRegistered)
{
    EXPECT_NE(QMetaType::type("Qorva::CMM::cProfile::ptr_t"), int(QMetaType::UnknownType));
    EXPECT_NE(QMetaType::type("Qorva::CMM::sCIELab"), int(QMetaType::UnknownType));
    const QVariant v = QVariant::fromValue(createSRGBProfile());
    EXPECT_TRUE(v.value<cProfile::ptr_t>());
}

namespace {

QByteArray curveElement(int entries)
{
    QByteArray body;
    put32(body, uint32_t(entries));
    for (int i = 0; i < entries; ++i)
        put16(body, uint16_t(i * 65535 / std::max(entries - 1, 1)));
    return element("curv", body);
}

// A profile whose first tag holds `data` and whose further `more` entries (signatures made by
// `sig`) point at the same bytes, each `shrink` bytes shorter than the one before.
template <class Sig>
QByteArray sharedBytes(const char* first, const QByteArray& data, int more, Sig sig, int shrink = 0)
{
    IccBuilder b;
    b.add(first, data);
    const int64_t at = 128 + 4 + 12 * int64_t(more + 1);
    for (int i = 0; i < more; ++i)
        b.add(sig(i).constData(), {}, at, data.size() - shrink * (i + 1));
    return b.build();
}

QByteArray unknownSig(int i) { return "z" + QByteArray::number(100 + i); }

} // namespace

// Entries that point at the same bytes share one value; changing it through one signature leaves
// the others as they were.
TEST(ProfileObject, EntriesOfOneStretchShareOneValue)
{
    const QByteArray bytes = sharedBytes("rTRC", curveElement(300), 2, [](int i) { return QByteArray(i ? "bTRC" : "gTRC"); });
    cProfile::ptr_t p = fromBytes(bytes);
    ASSERT_TRUE(p);
    const auto& tags = p->tags;
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags.at(int32_t(iccSig("rTRC"))).get(), tags.at(int32_t(iccSig("gTRC"))).get());
    EXPECT_EQ(tags.at(int32_t(iccSig("rTRC"))).get(), tags.at(int32_t(iccSig("bTRC"))).get());
    EXPECT_EQ(p->tagValue<sCurve>(iccSig("gTRC"))->table.size(), 300u);

    sCurve flat;
    flat.table = { 0, 0 };
    p->setTagValue(iccSig("gTRC"), flat);
    EXPECT_EQ(p->tagValue<sCurve>(iccSig("gTRC"))->table.size(), 2u);
    EXPECT_EQ(p->tagValue<sCurve>(iccSig("rTRC"))->table.size(), 300u);
    EXPECT_EQ(p->tagValue<sCurve>(iccSig("bTRC"))->table.size(), 300u);

    // The same bytes read as a text by one signature and as unknown bytes by another are two values.
    const QByteArray mixed = sharedBytes("desc", element("desc", [] { QByteArray d; put32(d, 2); d.append("A", 2); return d; }()),
        1, [](int) { return QByteArray("zzzz"); });
    cProfile::ptr_t q = fromBytes(mixed);
    ASSERT_TRUE(q);
    EXPECT_EQ(*q->tagValue<QString>(iccSig("desc")), "A");
    ASSERT_TRUE(q->tagValue<sUnknownTag>(iccSig("zzzz")));
    EXPECT_TRUE(q->tagValue<sUnknownTag>(iccSig("zzzz"))->bytes.startsWith("desc"));
}

// Unknown tags: a capped number kept, bytes shared on reading and on writing.
TEST(ProfileObject, UnknownTagsAreCappedAndShareTheirBytes)
{
    const QByteArray blob = "blob" + QByteArray(64 * 1024, 'x');
    const int listed = cProfile::kMaxUnknownTags + 40;
    cProfile::ptr_t p = fromBytes(sharedBytes("zaaa", blob, listed - 1, unknownSig));
    ASSERT_TRUE(p);
    ASSERT_EQ(int(p->tags.size()), cProfile::kMaxUnknownTags);
    for (const auto& [sig, value] : p->tags)
        EXPECT_EQ(value.get(), p->tags.begin()->second.get());

    const QByteArray saved = saveToBytes(*p);
    EXPECT_LT(saved.size(), blob.size() + 128 + 4 + 12 * listed + 16) << "one copy of the shared bytes";
    cProfile::ptr_t back = fromBytes(saved);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->tags.size(), p->tags.size());
    EXPECT_EQ(back->tagValue<sUnknownTag>(iccSig("z101"))->bytes, blob);
}

// Entries over overlapping stretches cannot share; reading them all would touch far more bytes
// than the profile holds, so the profile is refused.
TEST(ProfileObject, TagsThatNeedMoreReadingThanTheBudgetAreRefused)
{
    MessageLog log;
    const QByteArray blob = "blob" + QByteArray(256 * 1024, 'x');
    const QByteArray bytes = sharedBytes("zaaa", blob, 60, unknownSig, 1);
    EXPECT_FALSE(fromBytes(bytes));
    EXPECT_TRUE(log.contains("bytes of reading")) << log.all().toStdString();
    EXPECT_TRUE(log.contains("Corrupted 'MemoryBlock' profile structure")) << log.all().toStdString();
}
