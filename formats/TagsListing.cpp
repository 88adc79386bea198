// The listing of the images a tag tree describes (pages, reduced images, masks, thumbnails).
#include "formats/TagsFileStruct.h"
#include "formats/jpeg/JpegFileStruct.h"

namespace Qorva::Document::FileFormat {

namespace {

using Entry = TagsFileStruct::ImageEntry;

std::shared_ptr<DataNode> existing(const std::shared_ptr<ContainerNode>& c, const char* name)
{
    const auto leaf = c->GetData(name);
    return leaf->name == name ? leaf : nullptr;
}

quint32 first(const std::shared_ptr<DataNode>& leaf) { return leaf ? leaf->GetValue(0).toUInt() : 0; }

// The kind for ordering: a kind without a bit other than 4 counts as a page (0 as 2, 4 as 6).
quint32 orderKind(quint32 kind) { return (kind & ~4u) == 0 ? kind | 2u : kind; }

bool before(const Entry& x, const Entry& y)
{
    const quint32 kx = orderKind(x.kind);
    const quint32 ky = orderKind(y.kind);
    if ((kx & 2) && (ky & 2) && x.pageNumber != y.pageNumber)
        return x.pageNumber < y.pageNumber;
    if (kx == ky)
        return x.width * x.height > y.width * y.height;
    return ((kx & 2) && (ky & (1 | 8))) || ((kx & 1) && (ky & 8));
}

} // namespace

std::list<TagsFileStruct::ImageEntry> TagsFileStruct::ListImageEntries(const ContainerPtr& root)
{
    std::list<Entry> entries;
    const auto tmp = root->GetContainer("TMP");
    // Fills an entry from one directory; false when the directory describes no image.
    const auto fill = [&](const ContainerPtr& dir, Entry& e) {
        if (const auto page = existing(dir, "PageNumber"))
            e.pageNumber = first(page);
        if (const auto compression = existing(dir, "Compression"))
            e.compression = first(compression);
        if (const auto type = existing(dir, "NewSubfileType"))
            e.kind = quint32(std::abs(qint64(qint32(type->GetValue(0).toUInt()))));
        else if (const auto old = existing(dir, "SubfileType"))
            e.kind = first(old) == 2 ? 1 : 2;
        const auto width = existing(dir, "ImageWidth");
        const auto height = existing(dir, "ImageLength");
        if (width && height) {
            e.width = first(width);
            e.height = first(height);
            if (e.compression == 6)
                if (const auto strips = existing(dir, "StripOffsets"))
                    e.offset = first(strips);
            return true;
        }
        const auto jpeg = existing(dir, "JPEGInterchangeFormat");
        if (jpeg && existing(dir, "JPEGInterchangeFormatLength")) {
            e.offset = first(jpeg);
            JpegFileStruct thumb(this, e.offset);
            thumb.ReadHeader(false, false);
            e.width = thumb.GetWidth();
            e.height = thumb.GetHeight();
            e.compression = 6;
            return true;
        }
        if (e.compression != 0 && e.offset != 0) {
            e.kind = 8;
            return true;
        }
        return false;
    };
    if (tmp->name != "TMP")
        return entries;
    for (const ContainerPtr& dir : tmp->containers) {
        if (!dir->name.startsWith("IFD"))
            continue;
        const QByteArray path = "/TMP/" + dir->name;
        for (const ContainerPtr& sub : dir->containers) {
            if (!sub->name.startsWith("SubIFD"))
                continue;
            Entry e;
            e.path = path + "/" + sub->name;
            e.offset = sub->GetAttribute("IFD").toUInt();
            if (fill(sub, e)) {
                if (e.kind == 0)
                    e.kind = 2;
                entries.push_back(e);
            }
        }
        Entry e;
        e.path = path;
        e.offset = dir->GetAttribute("IFD").toUInt();
        if (fill(dir, e))
            entries.push_back(e);
    }
    entries.sort(before); // std::list::sort is a stable merge sort
    if (!entries.empty()) {
        const quint32 w0 = entries.front().width;
        const quint32 h0 = entries.front().height;
        for (Entry& e : entries)
            if (e.kind == 0)
                e.kind = e.width == w0 && e.height == h0 ? 2 : 1;
    }
    return entries;
}

std::list<QByteArray> TagsFileStruct::ListImages(const ContainerPtr& root, quint32 mask)
{
    std::list<QByteArray> paths;
    for (const Entry& e : ListImageEntries(root))
        if (e.kind & mask)
            paths.push_back(e.path);
    return paths;
}

std::list<QSize> TagsFileStruct::ListThumbnails(const ContainerPtr& root, quint32 mask)
{
    std::list<QSize> sizes;
    for (const Entry& e : ListImageEntries(root))
        if (e.kind & mask)
            sizes.emplace_back(int(e.width), int(e.height));
    return sizes;
}

} // namespace Qorva::Document::FileFormat
