// Feeds arbitrary bytes to the metadata readers. The first byte selects the path:
//   even: a TIFF-structured block through LoadTags, written back as an EXIF block and loaded again;
//   odd:  an IPTC block through LoadIPTC, merged into a document and saved with SaveIPTC.
// Malformed input may give "Bad TIFF tag!", "Read error!" or false, never a crash, a hang or an
// allocation beyond the reader's budget.
#include "formats/TagWriter.h"
#include "formats/TagsFileStruct.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

using namespace Qorva::Document;
using namespace Qorva::Document::FileFormat;

namespace {

std::shared_ptr<ContainerNode> load(QByteArray& bytes, quint16& order)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct tags(&buffer, 0);
    auto root = ContainerNode::Create();
    try {
        tags.LoadTags(root);
    } catch (const FileFormatError&) {
    }
    order = tags.byteOrder;
    return root;
}

void tagsRoundTrip(QByteArray bytes)
{
    quint16 order = 0;
    const auto root = load(bytes, order);
    // The first directory with the EXIF and GPS data, as the JPEG writer puts them together.
    auto ifd0 = root->GetContainerByPath("TMP/IFD0");
    ifd0->SetContainer(root->GetContainer("EXIF"));
    ifd0->SetContainer(root->GetContainer("GPS"));
    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::ReadWrite);
    TagsFileStruct stream(&out, order);
    stream.WriteU16(stream.byteOrder);
    stream.WriteU16(42);
    stream.WriteU32(8);
    std::vector<quint32> fields;
    quint32 next = 0;
    WriteExifDirectory(ifd0, stream, fields, next);
    out.close();
    load(written, order);
}

void iptcRoundTrip(const QByteArray& bytes)
{
    auto root = ContainerNode::Create();
    TagsFileStruct::LoadIPTC(root, bytes);
    MetaData::Ptr meta(new MetaData);
    MergeMetaData(meta, root);
    const QByteArray saved = TagsFileStruct::SaveIPTC(meta.get());
    TagsFileStruct::LoadIPTC(ContainerNode::Create(), saved);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    if (data[0] & 1)
        iptcRoundTrip(bytes);
    else
        tagsRoundTrip(bytes);
    return 0;
}
