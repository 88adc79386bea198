// The tag directory reader: the tree it files, its attributes and values, chains, sub-directories,
// and what it does with bad, cyclic, deep and oversized input.
#include "TiffBuilder.h"

#include "formats/TagsFileStruct.h"

#include <QBuffer>
#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qorva::Document::FileFormat;
using TestTiff::Builder;
using TestTiff::Entry;
using TestTiff::kIptc;
using TestTiff::sampleFile;

namespace {

using ContainerPtr = std::shared_ptr<ContainerNode>;

ContainerPtr load(const QByteArray& file, bool* ok = nullptr)
{
    QByteArray bytes = file;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct tags(&buffer, 0);
    auto root = ContainerNode::Create();
    const bool result = tags.LoadTags(root);
    if (ok)
        *ok = result;
    EXPECT_EQ(buffer.pos(), 8);
    return root;
}

} // namespace

TEST(TagReader, LittleAndBigEndianTwinsGiveEqualTrees)
{
    const auto little = load(sampleFile(true));
    const auto big = load(sampleFile(false));
    EXPECT_EQ(TestTiff::dump(*little), TestTiff::dump(*big));
}

TEST(TagReader, FilesTheSampleAsExpected)
{
    const auto root = load(sampleFile(false));
    const auto ifd0 = root->GetContainerByPath("TMP/IFD0");
    ASSERT_FALSE(ifd0->IsEmpty()) << TestTiff::dump(*root).join('\n').toStdString();
    EXPECT_TRUE(ifd0->GetAttribute("IFD").isValid());

    const auto make = ifd0->GetData("Make");
    EXPECT_EQ(make->GetValue(0).toByteArray(), QByteArray("Ace\0", 4));
    EXPECT_FALSE(make->GetAttribute("Offset").isValid());
    const auto model = ifd0->GetData("Model");
    EXPECT_EQ(model->GetAttribute("Offset").userType(), int(QMetaType::ULongLong));
    EXPECT_EQ(model->GetAttribute("Length").toUInt(), 9u);
    EXPECT_EQ(ifd0->GetData("XResolution")->GetValue(0).toDouble(), 300.0);
    EXPECT_EQ(ifd0->GetData("BitsPerSample")->values.size(), 3u);
    EXPECT_EQ(ifd0->GetData("Orientation")->GetValue(0), QVariant(6));
    EXPECT_EQ(ifd0->GetData("Orientation")->GetAttribute("Type"), QVariant(3));

    // Sub-directories: IFD0's two, then IFD1's first is SubIFD2.
    EXPECT_EQ(ifd0->GetContainer("SubIFD0")->GetData("NewSubfileType")->GetValue(0).toUInt(), 1u);
    EXPECT_EQ(ifd0->GetContainer("SubIFD1")->GetData("NewSubfileType")->GetValue(0).toUInt(), 2u);
    const auto ifd1 = root->GetContainerByPath("TMP/IFD1");
    EXPECT_EQ(ifd1->GetContainer("SubIFD2")->GetData("ImageWidth")->GetValue(0), QVariant(16));
    EXPECT_FALSE(ifd0->GetData("SubIFDs")->name.size());

    // The thumbnail bytes and the pointer with its "Offset".
    const auto thumb = ifd1->GetData("JPEGInterchangeFormatArray");
    EXPECT_EQ(thumb->GetValue(0).toByteArray(), QByteArray(40, '\xAB'));
    EXPECT_EQ(thumb->GetAttribute("Type"), QVariant(0));
    EXPECT_EQ(ifd1->GetData("JPEGInterchangeFormat")->GetAttribute("Offset"),
              ifd1->GetData("JPEGInterchangeFormat")->GetValue(0));

    const auto exif = root->GetContainer("EXIF");
    EXPECT_DOUBLE_EQ(exif->GetData("ExposureTime")->GetValue(0).toDouble(), 1.0 / 250);
    const auto original = exif->GetData("DateTimeOriginal");
    EXPECT_EQ(original->GetValue(0).toDateTime(), QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)));
    EXPECT_EQ(original->GetAttribute("Type"), QVariant(14));
    EXPECT_EQ(exif->GetData("UserComment")->GetValue(0).toString(), QStringLiteral("Hello there"));
    EXPECT_EQ(exif->GetContainer("Interoperability")->GetData("InteroperabilityIndex")->GetValue(0).toByteArray(),
              QByteArray("R98\0", 4));

    const auto gps = root->GetContainer("GPS");
    EXPECT_EQ(gps->GetData("GPSVersionID")->GetValue(0).toString(), QStringLiteral("2.2.0.0"));
    EXPECT_EQ(gps->GetData("GPSLatitude")->values.size(), 3u);
    EXPECT_DOUBLE_EQ(gps->GetData("GPSLatitude")->GetValue(2).toDouble(), 30.0);

    EXPECT_EQ(root->GetContainer("XMP")->GetData("XMLPacket")->GetValue(0).toByteArray(),
              QByteArray("<x:xmpmeta/>"));
    EXPECT_EQ(root->GetContainer("IPTC")->GetData("Keywords")->GetValue(0).toString(), QStringLiteral("abc"));
}

TEST(TagReader, ValueEncodings)
{
    for (bool little : {true, false}) {
        Builder b(little);
        const quint32 rat = b.rationals({{0, 0}, {1, 0}, {3, 4}});
        const quint32 srat = b.rationals({{quint32(-1), 2}, {0, 0}});
        const QByteArray dbl = little ? QByteArray("\0\0\0\0\0\0\xF8\x3F", 8) : QByteArray("\x3F\xF8\0\0\0\0\0\0", 8);
        const quint32 dbls = b.data(dbl + dbl);
        const quint32 ascii = b.data("abcde");
        const quint32 sbytes = b.data("abcde");
        const quint32 ifd = b.directory({
            {1000, 5, 3, b.field32(rat)},
            {1001, 10, 2, b.field32(srat)},
            {1002, 12, 2, b.field32(dbls)},
            {1003, 3, 0, b.field16(7, 9)},         // count 0: read as 1
            {1004, 8, 2, b.field16(0xFFFF, 2)},    // SSHORT -1, 2
            {1005, 9, 1, b.field32(0xFFFFFFFE)},   // SLONG -2
            {1006, 11, 1, b.u32(0x3FC00000)},      // FLOAT 1.5
            {1007, 2, 5, b.field32(ascii)},
            {1008, 6, 5, b.field32(sbytes)},
            {1009, 0, 1, b.field32(0x01020304)},   // no type: the field as one uint
            {1010, 4, 1, b.field32(77)},
            {1011, 1, 3, b.fieldBytes("xyz")},
        });
        b.setFirst(ifd);
        const auto dir = load(b.bytes)->GetContainerByPath("TMP/IFD0");
        const auto tag = [&](int id) { return dir->FindData("Id", id); };
        SCOPED_TRACE(little ? "little-endian" : "big-endian");

        EXPECT_EQ(tag(1000)->GetValue(0).toDouble(), 0.0);
        EXPECT_TRUE(std::isinf(tag(1000)->GetValue(1).toDouble()));
        EXPECT_EQ(tag(1000)->GetValue(2).toDouble(), 0.75);
        EXPECT_EQ(tag(1001)->GetValue(0).toDouble(), -0.5);
        EXPECT_EQ(tag(1001)->GetValue(1).toDouble(), 0.0);
        EXPECT_EQ(tag(1002)->GetValue(1).toDouble(), 1.5);
        EXPECT_EQ(tag(1003)->GetAttribute("Length"), QVariant(1u));
        EXPECT_EQ(tag(1003)->values, std::vector<QVariant>{QVariant(7)});
        EXPECT_EQ(tag(1004)->values, (std::vector<QVariant>{QVariant(-1), QVariant(2)}));
        EXPECT_EQ(tag(1005)->GetValue(0), QVariant(-2));
        EXPECT_EQ(tag(1006)->GetValue(0), QVariant(1.5f));
        EXPECT_EQ(tag(1007)->GetAttribute("Offset"), QVariant(qulonglong(ascii)));
        EXPECT_FALSE(tag(1008)->GetAttribute("Offset").isValid());
        EXPECT_EQ(tag(1008)->GetValue(0).toByteArray(), QByteArray("abcde"));
        EXPECT_EQ(tag(1009)->GetValue(0), QVariant(0x01020304u));
        EXPECT_EQ(tag(1010)->GetAttribute("Offset"), QVariant(77u));
        EXPECT_EQ(tag(1011)->GetValue(0).toByteArray(), QByteArray("xyz"));
        EXPECT_EQ(tag(1011)->name, QByteArray("Unknown (1011)"));
    }
}

TEST(TagReader, ChainsAndCycles)
{
    Builder b(true);
    const quint32 first = b.directory({{271, 2, 2, b.fieldBytes("A")}});
    const quint32 empty = b.directory({});
    const quint32 second = b.directory({{272, 2, 2, b.fieldBytes("B")}}, first); // back to the first
    b.setNext(first, empty);
    b.setNext(empty, second);
    b.setFirst(first);
    const auto tmp = load(b.bytes)->GetContainer("TMP");
    ASSERT_EQ(tmp->containers.size(), 2u);
    EXPECT_EQ(tmp->containers[0]->name, QByteArray("IFD0"));
    EXPECT_EQ(tmp->containers[1]->name, QByteArray("IFD1")); // the empty directory took no number
    EXPECT_EQ(tmp->containers[1]->GetAttribute("IFD"), QVariant(second));
}

TEST(TagReader, BadTypeEndsTheChainButKeepsWhatWasRead)
{
    Builder b(false);
    const quint32 next = b.directory({{272, 2, 2, b.fieldBytes("B")}});
    const quint32 first = b.directory({{271, 2, 2, b.fieldBytes("A")}, {300, 14, 1, b.field32(0)},
                                       {305, 2, 2, b.fieldBytes("C")}},
                                      next);
    b.setFirst(first);
    bool ok = false;
    const auto root = load(b.bytes, &ok);
    EXPECT_TRUE(ok);
    const auto tmp = root->GetContainer("TMP");
    ASSERT_EQ(tmp->containers.size(), 1u);
    EXPECT_EQ(tmp->containers[0]->data.size(), 1u);
    EXPECT_EQ(tmp->containers[0]->data[0]->name, QByteArray("Make"));
}

TEST(TagReader, HeaderWordDecidesTheOrder)
{
    Builder b(false);
    b.setFirst(b.directory({{256, 3, 1, b.field16(5)}}));
    QByteArray odd = b.bytes;
    odd[0] = 'X';
    odd[1] = 'Y';
    EXPECT_EQ(load(odd)->GetContainerByPath("TMP/IFD0")->GetData("ImageWidth")->GetValue(0), QVariant(5));

    QByteArray shortBytes("II*\0", 4);
    QBuffer buffer(&shortBytes);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct tags(&buffer, 0);
    EXPECT_THROW(tags.LoadTags(ContainerNode::Create()), FileFormatError);
}

TEST(TagReader, SpecialTags)
{
    Builder b(true);
    const quint32 iptc = b.data(kIptc + QByteArray(4, '\0'));
    const quint32 exif = b.directory({{37500, 7, 8, b.field32(0)}, {41991, 3, 1, b.field16(1)}});
    const quint32 thumbFar = 100000;
    const quint32 ifd1 = b.directory({{513, 4, 1, b.field32(20)}, {514, 4, 1, b.field32(thumbFar)}});
    const quint32 ifd0 = b.directory(
        {
            {37500, 7, 8, b.field32(1234)}, // MakerNote in a main directory: a leaf of its offset
            {33723, 4, 3, b.field32(iptc)}, // IPTC declared as LONG: 12 bytes
            {34665, 4, 1, b.field32(exif)},
        },
        ifd1);
    b.setFirst(ifd0);
    const auto root = load(b.bytes);
    const auto maker = root->GetContainerByPath("TMP/IFD0")->GetData("MakerNote");
    EXPECT_EQ(maker->GetValue(0), QVariant(1234u));
    EXPECT_EQ(maker->GetAttribute("Type"), QVariant(7));
    EXPECT_FALSE(root->GetContainer("EXIF")->GetData("MakerNote")->GetAttribute("Id").isValid());
    EXPECT_EQ(root->GetContainer("EXIF")->GetData("GainControl")->GetValue(0), QVariant(1));
    EXPECT_EQ(root->GetContainer("IPTC")->GetData("Keywords")->GetValue(0).toString(), QStringLiteral("abc"));
    // A thumbnail running past the end gives no leaf.
    EXPECT_TRUE(root->GetContainerByPath("TMP/IFD1")->GetData("JPEGInterchangeFormatArray")->values.empty());
}

TEST(TagReader, OversizedCountsFailBeforeAllocating)
{
    struct Case { const char* what; quint16 type; quint32 count; quint16 tag; };
    const Case cases[] = {
        {"LONG x 4 GiB", 4, 0xFFFFFFFF, 1000},
        {"BYTE x 4 GiB", 1, 0xFFFFFFFF, 1000},
        {"DOUBLE past the end", 12, 100, 1000},
        {"IPTC declared LONG, 16 GiB", 4, 0xFFFFFFFF, 33723},
    };
    for (const Case& c : cases) {
        Builder b(true);
        const quint32 at = b.directory({{c.tag, c.type, c.count, b.field32(8)}});
        QByteArray bytes = b.bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TagsFileStruct tags(&buffer, 0x4949);
        tags.Seek(at + 2);
        try {
            tags.ReadTag(DataNode::Create(), 0);
            ADD_FAILURE() << c.what;
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Bad TIFF tag!")) << c.what;
        }
    }
}

TEST(TagReader, DeepSubDirectoryChainStopsAtTheDepthLimit)
{
    // 200 distinct directories, each naming the next as its sub-directory.
    Builder b(true);
    std::vector<quint32> at(200);
    quint32 next = 0;
    for (int i = 199; i >= 0; --i)
        next = at[std::size_t(i)] = b.directory({{256, 3, 1, b.field16(quint16(i))}, {330, 4, 1, b.field32(next)}});
    b.setFirst(at[0]);
    const auto root = load(b.bytes);
    int depth = 0;
    for (auto c = root->GetContainerByPath("TMP/IFD0"); !c->IsEmpty(); c = c->GetContainer("SubIFD0"))
        ++depth;
    EXPECT_EQ(depth, TagsFileStruct::MaxDirectoryDepth);
}

TEST(TagReader, AliasedValuesCannotMultiply)
{
    // Thousands of distinct tags all pointing at one 4 KiB block: the reads stop within a budget
    // of the file's size instead of copying the block for every tag.
    Builder b(true);
    const quint32 block = b.data(QByteArray(4096, 'x'));
    std::vector<Entry> entries;
    for (quint16 tag = 1000; tag < 6000; ++tag)
        entries.push_back({tag, 7, 4096, b.field32(block)});
    b.setFirst(b.directory(entries));
    const auto dir = load(b.bytes)->GetContainerByPath("TMP/IFD0");
    qint64 total = 0;
    for (const auto& leaf : dir->data)
        total += leaf->GetValue(0).toByteArray().size();
    EXPECT_GT(total, 0);
    EXPECT_LE(total, 2 * b.bytes.size() + 65536);
}
