// The listing of the images a TIFF-style tag tree describes: pages first in page order, then
// reduced images, then images known only by compression and offset; embedded JPEG thumbnails are
// sized from their own headers.
#include "FormatTestUtil.h"
#include "TiffBuilder.h"

#include "formats/TagsFileStruct.h"
#include "formats/jpeg/JpegFileStruct.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

using namespace FormatTest;
using TestTiff::Builder;
using ContainerPtr = std::shared_ptr<ContainerNode>;

// Lists the images of a block after reading its tags.
std::list<TagsFileStruct::ImageEntry> listOf(QByteArray block)
{
    QBuffer buffer(&block);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct tags(&buffer, 0);
    const ContainerPtr root = ContainerNode::Create();
    tags.LoadTags(root);
    return tags.ListImageEntries(root);
}

TestTiff::Entry shortEntry(const Builder& b, quint16 tag, quint16 v) { return {tag, 3, 1, b.field16(v)}; }
TestTiff::Entry longEntry(const Builder& b, quint16 tag, quint32 v) { return {tag, 4, 1, b.field32(v)}; }

QByteArray smallJpeg(int w, int h)
{
    std::vector<quint8> v(size_t(w) * size_t(h) * 3, 100);
    return MakeJpegThumbnail(makePlane<quint8>(RGBLayout, -1, w, h, v));
}

TEST(ImageListing, PagesThenReducedThenUnsizedWithAJpegThumbnailSizedFromItsHeader)
{
    Builder b(true);
    const QByteArray thumb = smallJpeg(160, 120);
    const quint32 thumbAt = b.data(thumb);
    const quint32 ifd2 = b.directory({shortEntry(b, 259, 5)});
    const quint32 ifd1 = b.directory({longEntry(b, 513, thumbAt), longEntry(b, 514, quint32(thumb.size()))}, ifd2);
    const quint32 ifd0 =
        b.directory({longEntry(b, 256, 4000), longEntry(b, 257, 3000), shortEntry(b, 259, 1)}, ifd1);
    b.setFirst(ifd0);
    const auto entries = listOf(b.bytes);
    ASSERT_EQ(entries.size(), 3u);
    auto it = entries.begin();
    EXPECT_EQ(it->path, QByteArray("/TMP/IFD0"));
    EXPECT_EQ(it->kind, 2u);
    ++it;
    EXPECT_EQ(it->path, QByteArray("/TMP/IFD1"));
    EXPECT_EQ(it->kind, 1u);
    EXPECT_EQ(it->compression, 6u);
    EXPECT_EQ(QSize(int(it->width), int(it->height)), QSize(160, 120));
    ++it;
    EXPECT_EQ(it->kind, 8u);
    EXPECT_EQ(it->width, 0u);

    QByteArray block = b.bytes;
    QBuffer buffer(&block);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct tags(&buffer, 0);
    const ContainerPtr root = ContainerNode::Create();
    tags.LoadTags(root);
    EXPECT_EQ(tags.ListImages(root, 3), (std::list<QByteArray>{"/TMP/IFD0", "/TMP/IFD1"}));
    EXPECT_EQ(tags.ListThumbnails(root, 8), (std::list<QSize>{QSize(0, 0)}));
}

TEST(ImageListing, PagesInPageOrderAndSubfileTypes)
{
    Builder b(false);
    // A reduced copy marked the old way (SubfileType 2), then page 0.
    const quint32 reduced = b.directory({longEntry(b, 256, 5), longEntry(b, 257, 5), shortEntry(b, 255, 2)});
    const quint32 second =
        b.directory({longEntry(b, 256, 10), longEntry(b, 257, 10), {297, 3, 2, b.field16(0, 2)}}, reduced);
    const quint32 firstDir = b.directory(
        {longEntry(b, 256, 10), longEntry(b, 257, 10), {297, 3, 2, b.field16(1, 2)}}, second);
    b.setFirst(firstDir);
    const auto entries = listOf(b.bytes);
    ASSERT_EQ(entries.size(), 3u);
    auto it = entries.begin();
    EXPECT_EQ(it->path, QByteArray("/TMP/IFD1")) << "page 0 first, whatever the file order";
    EXPECT_EQ((++it)->pageNumber, 1u);
    EXPECT_EQ((++it)->kind, 1u) << "SubfileType 2 is a reduced image";
}

TEST(ImageListing, NoTmpGivesNothing)
{
    Builder b(true);
    QBuffer buffer;
    TagsFileStruct tags(&buffer, 0);
    EXPECT_TRUE(tags.ListImageEntries(ContainerNode::Create()).empty());
}

} // namespace
