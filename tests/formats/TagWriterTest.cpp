// The tag directory writer: byte-exact layout of entries, inline values and the data area, the
// tables that decide what is written, sub-directories, strip bookkeeping, rationals, and the
// round trip through the reader.
#include "TiffBuilder.h"

#include "formats/TagWriter.h"
#include "formats/TagsFileStruct.h"

#include <QBuffer>
#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qorva::Document;
using namespace Qorva::Document::FileFormat;

namespace {

using ContainerPtr = std::shared_ptr<ContainerNode>;

struct Written
{
    QByteArray bytes;
    int count = 0;
    std::vector<quint32> fields;
    quint32 next = 777;
    quint32 offsetsPos = 555;
    quint32 byteCountsPos = 555;
};

// A TIFF header (so the directory starts at 8) and the directory behind it.
Written write(const ContainerPtr& container, bool little = true, bool mainDirectory = false)
{
    Written w;
    QBuffer buffer(&w.bytes);
    buffer.open(QIODevice::ReadWrite);
    BaseReadWrite out(&buffer, little ? 0x4949 : 0x4D4D);
    out.WriteU16(out.byteOrder);
    out.WriteU16(42);
    out.WriteU32(8);
    w.count = mainDirectory ? WriteDirectory(container, out, w.fields, w.next, w.offsetsPos, w.byteCountsPos)
                            : WriteExifDirectory(container, out, w.fields, w.next);
    return w;
}

struct RawEntry
{
    quint16 tag, type;
    quint32 count, field;
    QByteArray fieldBytes;
};

// The n-th entry of the directory at 8.
RawEntry entry(const Written& w, int n, bool little = true)
{
    QByteArray bytes = w.bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite in(&buffer, little ? 0x4949 : 0x4D4D);
    in.Seek(8 + 2 + 12 * n);
    RawEntry e;
    e.tag = in.ReadU16();
    e.type = in.ReadU16();
    e.count = in.ReadU32();
    e.fieldBytes = bytes.mid(8 + 2 + 12 * n + 8, 4);
    e.field = in.ReadU32();
    return e;
}

quint16 entryCount(const Written& w)
{
    return quint16(quint8(w.bytes[8]) | quint8(w.bytes[9]) << 8);
}

ContainerPtr container(const QByteArray& name, std::initializer_list<std::pair<const char*, QVariant>> leaves)
{
    auto c = ContainerNode::Create(name);
    for (const auto& [leafName, value] : leaves)
        c->SetData(DataNode::Create(leafName, value));
    return c;
}

ContainerPtr read(const QByteArray& file)
{
    QByteArray bytes = file;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct tags(&buffer, 0);
    auto root = ContainerNode::Create();
    tags.LoadTags(root);
    return root;
}

} // namespace

TEST(TagWriter, EmptyContainerWritesNothing)
{
    auto c = ContainerNode::Create("IFD0");
    c->SetData(DataNode::Create("NotInAnyTable", 1));
    c->SetContainer(ContainerNode::Create("EXIF")); // empty: no block, no entry
    const Written w = write(c);
    EXPECT_EQ(w.count, 0);
    EXPECT_EQ(w.bytes.size(), 8);
    EXPECT_EQ(w.next, 777u);
    EXPECT_TRUE(w.fields.empty());
}

TEST(TagWriter, InlineAndOutOfLineValues)
{
    const Written w = write(container("IFD0", {{"Make", QByteArray("Ace\0", 4)}, {"Model", QByteArray("Zed 9\0", 6)}}));
    ASSERT_EQ(w.count, 2);
    EXPECT_EQ(entryCount(w), 2);
    const RawEntry make = entry(w, 0), model = entry(w, 1);
    EXPECT_EQ(make.tag, 271);
    EXPECT_EQ(make.type, 2);
    EXPECT_EQ(make.count, 4u);
    EXPECT_EQ(make.fieldBytes, QByteArray("Ace\0", 4));
    EXPECT_EQ(model.count, 6u);
    EXPECT_EQ(model.field, 8u + 30u); // right behind the next-directory field
    EXPECT_EQ(w.bytes.mid(38, 6), QByteArray("Zed 9\0", 6));
    EXPECT_EQ(w.next, 8u + 26u);
    EXPECT_EQ(w.fields, std::vector<quint32>{8 + 2 + 12 + 8});
    EXPECT_EQ(w.bytes.size(), 44);
}

TEST(TagWriter, DataAreaIsNotAligned)
{
    const Written w = write(container("IFD0", {{"Make", QByteArray("Abcd\0", 5)}, {"XResolution", 72.0}}));
    const RawEntry make = entry(w, 0), xres = entry(w, 1);
    EXPECT_EQ(xres.type, 5);
    EXPECT_EQ(xres.field, make.field + 5);
    EXPECT_EQ(w.bytes.mid(int(xres.field), 8), QByteArray::fromHex("4800000001000000"));
}

TEST(TagWriter, TablesDecideWhatIsWritten)
{
    struct Case { const char* why; QByteArray container; const char* leaf; QVariant value; int tag; int type; QByteArray field; };
    const Case cases[] = {
        {"EXIF SHORT", "EXIF", "GainControl", 2, 41991, 3, QByteArray::fromHex("02000000")},
        {"EXIF drops MakerNote", "EXIF", "MakerNote", QByteArray("x"), -1, 0, {}},
        {"main table not used for EXIF", "EXIF", "Make", QByteArray("x"), -1, 0, {}},
        {"main LONG from a SHORT", "IFD0", "ImageWidth", 640, 256, 4, QByteArray::fromHex("80020000")},
        {"SSHORT-free SHORT list", "SubIFD0", "YCbCrSubSampling", QVariant(QVariantList{2, 1}), 530, 3, {}},
        {"Interoperability in a main directory", "IFD1", "RelatedImageWidth", 10, 4097, 4,
         QByteArray::fromHex("0a000000")},
        {"Interoperability table", "Interoperability", "InteroperabilityIndex", QByteArray("R98\0", 4), 1, 2,
         QByteArray("R98\0", 4)},
        {"reader's thumbnail pointer dropped", "IFD1", "JPEGInterchangeFormat", 100, -1, 0, {}},
        {"reader's thumbnail length dropped", "IFD1", "JPEGInterchangeFormatLength", 100, -1, 0, {}},
        {"GPS version", "GPS", "GPSVersionID", QStringLiteral("2.2.0.0"), 0, 1, QByteArray("\x02\x02\x00\x00", 4)},
        {"GPS SHORT", "GPS", "GPSDifferential", 1, 30, 3, QByteArray::fromHex("01000000")},
        {"text as UTF-8 without zero", "IFD0", "Artist", QStringLiteral("J\u00F8"), 315, 2, QByteArray("J\xC3\xB8\0", 4)},
        {"SRATIONAL", "EXIF", "ExposureBiasValue", -0.5, 37380, 10, {}},
    };
    for (const Case& c : cases) {
        auto node = ContainerNode::Create(c.container);
        auto leaf = DataNode::Create(c.leaf, c.value);
        if (c.value.userType() == QMetaType::QVariantList) {
            leaf->values.clear();
            for (const QVariant& v : c.value.toList())
                leaf->AddValue(v);
        }
        node->SetData(leaf);
        const Written w = write(node);
        if (c.tag < 0) {
            EXPECT_EQ(w.count, 0) << c.why;
            continue;
        }
        ASSERT_EQ(w.count, 1) << c.why;
        const RawEntry e = entry(w, 0);
        EXPECT_EQ(e.tag, c.tag) << c.why;
        EXPECT_EQ(e.type, c.type) << c.why;
        if (!c.field.isEmpty()) {
            EXPECT_EQ(e.fieldBytes.toHex(), c.field.toHex()) << c.why;
        }
    }
}

TEST(TagWriter, DatesAreTwentyBytesOutOfLine)
{
    const Written w = write(container("IFD0", {{"DateTime", QDateTime(QDate(2020, 5, 17), QTime(8, 9, 10))}}));
    const RawEntry e = entry(w, 0);
    EXPECT_EQ(e.tag, 306);
    EXPECT_EQ(e.type, 2);
    EXPECT_EQ(e.count, 20u);
    EXPECT_EQ(w.bytes.mid(int(e.field), 20), QByteArray("2020:05:17 08:09:10\0", 20));

    const Written bad = write(container("EXIF", {{"DateTimeOriginal", QStringLiteral("yesterday")}}));
    const RawEntry b = entry(bad, 0);
    EXPECT_EQ(b.count, 20u);
    EXPECT_EQ(bad.bytes.mid(int(b.field), 20), QByteArray(20, '\0'));
}

TEST(TagWriter, SubDirectoriesAndThumbnail)
{
    auto ifd = container("IFD0", {{"JPEGInterchangeFormatArray", QByteArray(1000, '\x5A')}, {"ImageWidth", 9}});
    ifd->SetContainer(container("Foo", {{"ImageWidth", 1}}));
    ifd->SetContainer(container("SubIFD0", {{"ImageWidth", 2}}));
    ifd->SetContainer(container("SubIFD1", {{"ImageWidth", 3}}));
    const Written w = write(ifd);
    ASSERT_EQ(w.count, 5);
    const RawEntry jpeg = entry(w, 0), length = entry(w, 1), width = entry(w, 2), sub0 = entry(w, 3),
                   sub1 = entry(w, 4);
    EXPECT_EQ(jpeg.tag, 513);
    EXPECT_EQ(jpeg.count, 1u);
    EXPECT_EQ(w.bytes.mid(int(jpeg.field), 1000), QByteArray(1000, '\x5A'));
    EXPECT_EQ(length.tag, 514);
    EXPECT_EQ(length.field, 1000u);
    EXPECT_EQ(width.tag, 256);
    EXPECT_EQ(sub0.tag, 330);
    EXPECT_EQ(sub1.tag, 330);
    EXPECT_EQ(sub0.count, 1u);
    // Each sub-directory pointer leads to a directory with its own ImageWidth.
    for (const auto& [sub, want] : {std::pair{sub0, 2u}, std::pair{sub1, 3u}}) {
        const int at = int(sub.field);
        EXPECT_EQ(quint8(w.bytes[at]), 1);                        // one entry
        EXPECT_EQ(quint8(w.bytes[at + 2]) | quint8(w.bytes[at + 3]) << 8, 256);
        EXPECT_EQ(quint8(w.bytes[at + 10]), want);
    }
    // The thumbnail pointer and both sub-directory pointers are reported, nothing else.
    EXPECT_EQ(w.fields.size(), 3u);

    const auto root = read(w.bytes);
    const auto back = root->GetContainerByPath("TMP/IFD0");
    EXPECT_EQ(back->GetData("JPEGInterchangeFormatArray")->GetValue(0).toByteArray(), QByteArray(1000, '\x5A'));
    EXPECT_EQ(back->GetContainer("SubIFD1")->GetData("ImageWidth")->GetValue(0).toUInt(), 3u);
}

TEST(TagWriter, StripFieldPositions)
{
    for (bool little : {true, false}) {
        auto one = container("IFD0", {{"ImageWidth", 1}, {"StripOffsets", 0u}, {"StripByteCounts", 0u}});
        const Written w1 = write(one, little, true);
        EXPECT_EQ(w1.offsetsPos, 8u + 2 + 12 + 8);
        EXPECT_EQ(w1.byteCountsPos, 8u + 2 + 24 + 8);

        auto several = ContainerNode::Create("IFD0");
        auto offsets = DataNode::Create("StripOffsets", 0u);
        auto counts = DataNode::Create("StripByteCounts", 0u);
        for (int i = 0; i < 3; ++i) {
            offsets->AddValue(0u);
            counts->AddValue(0u);
        }
        several->SetData(offsets);
        several->SetData(counts);
        const Written w4 = write(several, little, true);
        EXPECT_EQ(w4.offsetsPos, entry(w4, 0, little).field);
        EXPECT_EQ(w4.byteCountsPos, entry(w4, 1, little).field);
        EXPECT_EQ(w4.byteCountsPos, w4.offsetsPos + 16);
    }
}

TEST(TagWriter, ByteOrdersGiveTheSameTree)
{
    const auto tree = read(TestTiff::sampleFile(true));
    auto ifd = tree->GetContainerByPath("TMP/IFD0");
    ifd->SetContainer(tree->GetContainer("EXIF"));
    ifd->SetContainer(tree->GetContainer("GPS"));
    const Written le = write(ifd, true), be = write(ifd, false);
    EXPECT_EQ(le.count, be.count);
    EXPECT_EQ(le.bytes.size(), be.bytes.size());
    EXPECT_EQ(le.fields, be.fields);
    EXPECT_EQ(TestTiff::dump(*read(le.bytes)), TestTiff::dump(*read(be.bytes)));
}

TEST(TagWriter, RationalApproximations)
{
    struct Case { double x; int num, den; };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {0.3, 3, 10}, {2.5, 5, 2}, {-2.5, -5, 2}, {1.0 / 3, 1, 3}, {72, 72, 1}, {0, 0, 1},
        {3.14159265358979, 355, 113}, {0.004, 1, 250},
        {std::nan(""), 0, 1}, {inf, 1, 0}, {-inf, -1, 0},
        {3e9, 2147483647, 1}, {-5e12, -2147483647 - 1, 1}, {2147483648.0, 2147483647, 1},
    };
    for (const Case& c : cases) {
        int num = 99, den = 99;
        DoubleToRational(c.x, num, den);
        EXPECT_EQ(num, c.num) << c.x;
        EXPECT_EQ(den, c.den) << c.x;
    }
    // Values whose terms would leave 32 bits stay bounded and close.
    for (double x : {1e-300, 1234567.891, 2147483000.5, 1e-9, -7.777777e-5}) {
        int num = 0, den = 0;
        DoubleToRational(x, num, den);
        ASSERT_NE(den, 0) << x;
        EXPECT_LE(std::fabs(double(num) / den - x), std::max(std::fabs(x) * 1e-6, 1e-9)) << x;
    }
}

TEST(TagWriter, ReadWriteReadKeepsTheMetadata)
{
    // The sample read, merged into a document, written back from the document's sections and
    // read again gives the same EXIF, GPS, Interoperability and IPTC sections.
    for (bool little : {true, false}) {
        const auto first = read(TestTiff::sampleFile(little));
        MetaData::Ptr meta(new MetaData);
        MergeMetaData(meta, first);

        auto ifd = ContainerNode::Create("IFD0");
        ContainerNode::FromMetaData(ifd, meta->GetSection("TMP/IFD0").get());
        ifd->SetData(DataNode::Create("IPTCNAA", TagsFileStruct::SaveIPTC(meta.get())));
        for (const char* name : {"EXIF", "GPS"}) {
            auto child = ContainerNode::Create(name);
            ContainerNode::FromMetaData(child, meta->GetSection(name).get());
            ifd->SetContainer(child);
        }
        const Written w = write(ifd, little);
        MetaData::Ptr again(new MetaData);
        MergeMetaData(again, read(w.bytes));

        for (const char* path : {"EXIF", "EXIF/Interoperability", "GPS", "IPTC"}) {
            const auto& a = meta->GetSection(path);
            const auto& b = again->GetSection(path);
            ASSERT_TRUE(a && b) << path;
            ASSERT_EQ(a->EntryCount(), b->EntryCount()) << path;
            for (int i = 0; i < a->EntryCount(); ++i) {
                EXPECT_EQ(a->Entries()[std::size_t(i)].name, b->Entries()[std::size_t(i)].name) << path;
                EXPECT_EQ(a->Entries()[std::size_t(i)].value, b->Entries()[std::size_t(i)].value)
                    << path << " " << a->Entries()[std::size_t(i)].name.constData();
            }
        }
        EXPECT_EQ(again->GetSection("TMP/IFD0")->GetValue("Model"), meta->GetSection("TMP/IFD0")->GetValue("Model"));
    }
}
