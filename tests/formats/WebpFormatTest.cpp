// WebP: probing, decoding the first frame into RGBA, saving lossy and lossless with the metadata and
// profile choices, and the metadata conversion (EXIF block parse and build, the XMP walk).
#include "FormatTestUtil.h"

#include "formats/webp/FileFormatWebp.h"
#include "formats/webp/WebpMetadata.h"

#include <QBuffer>

#include <webp/mux.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace FormatTest;
using ContainerPtr = std::shared_ptr<ContainerNode>;

PixelPlane rgbPlane(int w, int h, bool alpha)
{
    const unsigned mask = RGBLayout | (alpha ? AlphaBit : 0u);
    const int n = alpha ? 4 : 3;
    std::vector<quint8> v;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < n; ++c)
                v.push_back(c == 3 ? quint8(x * 8) : quint8((x * 8 + y * 4 + c * 50) & 0xFF));
    return makePlane<quint8>(mask, -1, w, h, v);
}

QByteArray saveWebp(const PixelPlane& plane, const MetaDataHandle& meta = MetaDataHandle(),
                    std::function<void(FileSaveOptionsWebp&)> adjust = {})
{
    appStore();
    FileFormatWebp webp;
    return saveBytes(
        webp, plane,
        [&](FileSaveOptionsBase& o) {
            o.SetUsedExif(true);
            o.SetUsedProfile(true);
            if (adjust)
                adjust(static_cast<FileSaveOptionsWebp&>(o));
        },
        meta);
}

bool hasChunk(const QByteArray& file, const char* id)
{
    const WebPData data{reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size())};
    WebPMux* mux = WebPMuxCreate(&data, 0);
    WebPData chunk{};
    const bool found = mux && WebPMuxGetChunk(mux, id, &chunk) == WEBP_MUX_OK;
    WebPMuxDelete(mux);
    return found;
}

TEST(WebpFormat, ProbeAndBrokenBitstreams)
{
    FileFormatWebp webp;
    QByteArray wave = QByteArray("RIFF") + QByteArray(4, '\0') + "WAVEfmt ";
    QBuffer waveBuffer(&wave);
    EXPECT_FALSE(webp.Probe(&waveBuffer));
    EXPECT_EQ(webp.lastError, QStringLiteral("Bad File Format"));

    webp.lastError.clear();
    QByteArray broken = QByteArray("RIFF") + hex("16000000") + "WEBPVP8 " + hex("0a000000") + QByteArray(10, 'x');
    QBuffer brokenBuffer(&broken);
    EXPECT_TRUE(webp.Probe(&brokenBuffer));
    PixelPlane plane;
    EXPECT_FALSE(loadBytes(webp, broken, plane));
    EXPECT_TRUE(webp.lastError.isEmpty()) << "a failed decode leaves no text";
    const QList<QSize> sizes = webp.GetThumbnailSizes(&brokenBuffer);
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_EQ(sizes[0], QSize(0, 0));
}

TEST(WebpFormat, OpaqueLossyLoadsWithFullAlphaAndReportsThreeChannels)
{
    const QByteArray file = saveWebp(rgbPlane(24, 16, false));
    ASSERT_FALSE(file.isEmpty());
    FileFormatWebp webp;
    ImageInfo info;
    QByteArray copy = file;
    QBuffer buffer(&copy);
    ASSERT_TRUE(webp.GetImageInfo(&buffer, info));
    EXPECT_EQ(info.channels, 3);
    EXPECT_EQ(info.width, 24);
    PixelPlane plane;
    MetaDataHandle meta(new Qorva::Document::MetaData());
    ASSERT_TRUE(loadBytes(webp, file, plane, &meta));
    EXPECT_EQ(plane.channelMask(Qorva::DataStorage::LevelChannelsMask), RGBLayout | AlphaBit);
    const auto alpha = pixelsOf<quint8>(plane, AlphaBit);
    EXPECT_TRUE(std::all_of(alpha.begin(), alpha.end(), [](quint8 a) { return a == 255; }));
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("Width").toInt(), 24);
}

TEST(WebpFormat, LosslessKeepsEveryPixelAndAlpha)
{
    const PixelPlane plane = rgbPlane(20, 10, true);
    const QByteArray file = saveWebp(plane, {}, [](FileSaveOptionsWebp& o) {
        o.lossless = true;
        o.quality = 5;
    });
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(file.contains("VP8L"));
    FileFormatWebp webp;
    PixelPlane loaded;
    ASSERT_TRUE(loadBytes(webp, file, loaded));
    EXPECT_EQ(pixelsOf<quint8>(loaded, RGBLayout | AlphaBit), pixelsOf<quint8>(plane, RGBLayout | AlphaBit));
}

TEST(WebpFormat, TooWideFailsToSave)
{
    appStore();
    EXPECT_TRUE(saveWebp(rgbPlane(16384, 10, false)).isEmpty());
}

TEST(WebpFormat, MetadataChoiceAndXmpSizeDecideTheChunks)
{
    MetaDataHandle meta(new Qorva::Document::MetaData());
    meta->GetOrCreateSection("/STD")->SetValue("Author", QStringLiteral("Al"));
    meta->GetOrCreateSection("/XMP")->SetValue("XMLPacket", QByteArray("<x:xmpmeta/>"));
    const QByteArray kept = saveWebp(rgbPlane(8, 8, false), meta);
    EXPECT_TRUE(hasChunk(kept, "EXIF"));
    EXPECT_TRUE(hasChunk(kept, "XMP "));
    const QByteArray dropped = saveWebp(rgbPlane(8, 8, false), meta, [](FileSaveOptionsWebp& o) { o.SetUsedExif(false); });
    EXPECT_FALSE(hasChunk(dropped, "EXIF"));
    EXPECT_FALSE(hasChunk(dropped, "XMP "));
    meta->GetOrCreateSection("/XMP")->SetValue("XMLPacket", QByteArray(65504, 'x'));
    EXPECT_FALSE(hasChunk(saveWebp(rgbPlane(8, 8, false), meta), "XMP "));

    FileFormatWebp webp;
    PixelPlane plane;
    MetaDataHandle loaded(new Qorva::Document::MetaData());
    ASSERT_TRUE(loadBytes(webp, kept, plane, &loaded));
    EXPECT_EQ(loaded->GetSection("/STD")->GetValue("Author").toString(), QStringLiteral("Al"));
    EXPECT_EQ(loaded->GetSection("/EXIF")->GetValue("Artist").toString(), QStringLiteral("Al"));
}

// --- EXIF block -------------------------------------------------------------------------------------

struct TiffEntry
{
    quint16 tag;
    quint16 type;
    quint32 count;
    quint32 value;
};

// A block of IFD0 entries (and an optional Exif directory after it), in either byte order.
QByteArray tiffBlock(bool little, const std::vector<TiffEntry>& ifd0, const std::vector<TiffEntry>& exif = {},
                     quint32 ifdOffset = 8)
{
    QByteArray b;
    const auto u16 = [&](quint32 v) {
        if (little)
            b.append(char(v)).append(char(v >> 8));
        else
            b.append(char(v >> 8)).append(char(v));
    };
    const auto u32 = [&](quint32 v) {
        if (little) {
            u16(v & 0xFFFF);
            u16(v >> 16);
        } else {
            u16(v >> 16);
            u16(v & 0xFFFF);
        }
    };
    b.append(little ? "II" : "MM");
    u16(42);
    u32(ifdOffset);
    b.append(QByteArray(int(ifdOffset) - 8, '\0'));
    const auto dir = [&](const std::vector<TiffEntry>& entries, quint32 exifPointer) {
        u16(quint32(entries.size()) + (exifPointer ? 1 : 0));
        for (const TiffEntry& e : entries) {
            u16(e.tag);
            u16(e.type);
            u32(e.count);
            if (e.type == 3 && e.count == 1) {
                u16(e.value);
                u16(0);
            } else {
                u32(e.value);
            }
        }
        if (exifPointer) {
            u16(34665);
            u16(4);
            u32(1);
            u32(exifPointer);
        }
        u32(0);
    };
    const quint32 exifAt = exif.empty() ? 0 : ifdOffset + 2 + 12 * quint32(ifd0.size() + 1) + 4;
    dir(ifd0, exifAt);
    if (!exif.empty())
        dir(exif, 0);
    return b;
}

ContainerPtr parse(const QByteArray& block)
{
    return ParseExifBlock(reinterpret_cast<const unsigned char*>(block.constData()), block.size());
}

TEST(WebpExif, HeadersByteOrdersAndOffsets)
{
    const std::vector<TiffEntry> entries = {{274, 3, 1, 6}, {50341, 4, 1, 7}};
    const ContainerPtr plain = parse(tiffBlock(true, entries));
    EXPECT_EQ(plain->GetContainer("EXIF")->GetData("Orientation")->GetValue(0).toInt(), 6);
    EXPECT_EQ(plain->GetContainer("EXIF")->GetData("tag:c4a5")->GetValue(0).toUInt(), 7u);
    const ContainerPtr prefixed = parse(QByteArray("Exif\0\0", 6) + tiffBlock(true, entries));
    EXPECT_EQ(prefixed->GetContainer("EXIF")->GetData("Orientation")->GetValue(0).toInt(), 6);
    const ContainerPtr big = parse(tiffBlock(false, entries));
    EXPECT_EQ(big->GetContainer("EXIF")->GetData("Orientation")->GetValue(0).toInt(), 6);
    const ContainerPtr moved = parse(tiffBlock(true, entries, {}, 16));
    EXPECT_TRUE(moved->GetContainer("EXIF")->IsEmpty()) << "IFD0 must follow the header";
    EXPECT_TRUE(moved->GetContainer("STD")->IsEmpty());
}

TEST(WebpExif, ValuesOutsideTheBlockAreSkipped)
{
    // A count whose byte size overflows 32 bits, and an offset past the end.
    const ContainerPtr root = parse(tiffBlock(true, {{270, 2, 0x80000001u, 4}, {271, 2, 10, 4000}, {305, 2, 2, 0x4141}}));
    const ContainerPtr exif = root->GetContainer("EXIF");
    EXPECT_FALSE(exif->GetData("ImageDescription")->GetValue(0).isValid());
    EXPECT_FALSE(exif->GetData("Make")->GetValue(0).isValid());
    EXPECT_EQ(exif->GetData("Software")->GetValue(0).toString(), QStringLiteral("AA"));
}

TEST(WebpExif, FlashIsoAndStdKeys)
{
    const QByteArray block = tiffBlock(true, {{315, 2, 3, 0x004c41}}, {{37385, 3, 1, 0x19}, {34855, 3, 1, 400}});
    const ContainerPtr root = parse(block);
    const ContainerPtr flash = root->GetContainerByPath("EXIF/Flash");
    EXPECT_EQ(flash->GetData("Fired: ")->GetValue(0).toString(), QStringLiteral("True"));
    EXPECT_EQ(flash->GetData("Return: ")->GetValue(0).toString(), QStringLiteral("0"));
    EXPECT_EQ(flash->GetData("Mode: ")->GetValue(0).toString(), QStringLiteral("Auto"));
    EXPECT_EQ(flash->GetData("Function: ")->GetValue(0).toString(), QStringLiteral("False"));
    EXPECT_EQ(flash->GetData("RedEyeMode: ")->GetValue(0).toString(), QStringLiteral("False"));
    EXPECT_EQ(root->GetContainerByPath("EXIF/PhotographicSensitivity")->GetData("ISO Speed")->GetValue(0).toInt(), 400);
    EXPECT_EQ(root->GetContainer("STD")->GetData("Author")->GetValue(0).toString(), QStringLiteral("AL"));
    EXPECT_EQ(root->GetContainer("EXIF")->GetData("Artist")->GetValue(0).toString(), QStringLiteral("AL"));
}

// Reads IFD0 entry k of a little-endian block.
TiffEntry entryOf(const std::vector<unsigned char>& b, int k)
{
    const auto u16 = [&](size_t at) { return quint16(b[at] | b[at + 1] << 8); };
    const auto u32 = [&](size_t at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    const size_t at = 10 + 12 * size_t(k);
    return {u16(at), u16(at + 2), u32(at + 4), u32(at + 8)};
}

TEST(WebpExif, BuildWritesTheTableRows)
{
    MetaDataHandle empty(new Qorva::Document::MetaData());
    EXPECT_EQ(BuildExifBlock(empty.get()).size(), 32u);

    MetaDataHandle meta(new Qorva::Document::MetaData());
    auto& std = meta->GetOrCreateSection("/STD");
    std->SetValue("Width", 640);
    std->SetValue("XResolution", 72.0);
    std->SetValue("Author", QStringLiteral("Al"));
    meta->GetOrCreateSection("/EXIF")->SetValue("ExposureTime", std::nan(""));
    const std::vector<unsigned char> b = BuildExifBlock(meta.get());
    ASSERT_GE(b.size(), 10u);
    EXPECT_EQ(b[8], 4) << "ImageWidth, XResolution, Artist and the Exif pointer; the NaN is not written";
    const TiffEntry width = entryOf(b, 0);
    EXPECT_EQ(width.tag, 256);
    EXPECT_EQ(width.type, 4);
    EXPECT_EQ(width.value, 640u);
    const TiffEntry x = entryOf(b, 1);
    EXPECT_EQ(x.tag, 282);
    ASSERT_LE(x.value + 8, b.size());
    EXPECT_EQ(b[x.value], 72);
    EXPECT_EQ(b[x.value + 4], 1);
    const TiffEntry artist = entryOf(b, 2);
    EXPECT_EQ(artist.tag, 315);
    EXPECT_EQ(artist.count, 3u);
    EXPECT_EQ(artist.value, quint32('A' | 'l' << 8));

    const ContainerPtr back = ParseExifBlock(b.data(), qint64(b.size()));
    EXPECT_EQ(back->GetContainer("STD")->GetData("Author")->GetValue(0).toString(), QStringLiteral("Al"));
    EXPECT_DOUBLE_EQ(back->GetContainer("EXIF")->GetData("XResolution")->GetValue(0).toDouble(), 72.0);
}

// --- XMP walk -----------------------------------------------------------------------------------------

struct XmpCase
{
    const char* name;
    const char* body;
    const char* key;
    const char* want;
};

class XmpWalk : public ::testing::TestWithParam<XmpCase>
{
};

TEST_P(XmpWalk, FillsStd)
{
    const XmpCase& c = GetParam();
    const QString packet = QStringLiteral(
                               "<?xpacket begin=''?><x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                               "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
                               "xmlns:tiff='http://ns.adobe.com/tiff/1.0/' xmlns:exif='http://ns.adobe.com/exif/1.0/' "
                               "xmlns:dc='http://purl.org/dc/elements/1.1/'>%1</rdf:Description></rdf:RDF></x:xmpmeta>"
                               "<?xpacket end='w'?>")
                               .arg(QLatin1String(c.body));
    const QString cut = CutXmpPacket(packet);
    EXPECT_TRUE(cut.startsWith(QLatin1String("<x:xmpmeta")));
    EXPECT_TRUE(cut.endsWith(QLatin1String("</x:xmpmeta>")));
    const auto std = ContainerNode::Create("STD");
    ReadXmpProperties(cut, std);
    EXPECT_EQ(std->GetData(c.key)->GetValue(0).toString(), QString::fromUtf8(c.want)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XmpWalk,
    ::testing::Values(XmpCase{"RationalResolution", "<tiff:XResolution>300/1</tiff:XResolution>", "XResolution", "300"},
                      XmpCase{"ZeroDenominatorKeepsText", "<tiff:XResolution>300/0</tiff:XResolution>", "XResolution",
                              "300/0"},
                      XmpCase{"ExifSettlesItsRow",
                              "<exif:Make>First</exif:Make><tiff:Make>Second</tiff:Make>", "Make", "First"},
                      XmpCase{"ExifWinsWhenLater", "<tiff:Make>Second</tiff:Make><exif:Make>First</exif:Make>",
                              "Make", "First"},
                      XmpCase{"DcArrayItem",
                              "<dc:creator><rdf:Seq><rdf:li>Ann</rdf:li></rdf:Seq></dc:creator>", "Author", "Ann"},
                      XmpCase{"WhitespaceBeforeAnAlt",
                              "<exif:UserComment>\n  <rdf:Alt><rdf:li>x</rdf:li></rdf:Alt></exif:UserComment>",
                              "Comment", "\n  "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WebpXmp, ExifKeysAreNotReplaced)
{
    const auto std = ContainerNode::Create("STD");
    std->SetData(DataNode::Create("Author", QStringLiteral("From EXIF")));
    ReadXmpProperties(QStringLiteral("<x:xmpmeta xmlns:x='a' xmlns:dc='d' xmlns:rdf='r'><dc:creator><rdf:Seq><rdf:li>"
                                     "Other</rdf:li></rdf:Seq></dc:creator></x:xmpmeta>"),
                      std);
    EXPECT_EQ(std->GetData("Author")->GetValue(0).toString(), QStringLiteral("From EXIF"));
}

} // namespace
