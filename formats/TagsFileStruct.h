#pragma once

#include "formats/BaseReadWrite.h"
#include "formats/ContainerNode.h"

#include <QSize>

#include <functional>
#include <list>
#include <memory>
#include <set>

namespace Qorva::Document::FileFormat {

// Reads TIFF-style tag directories (IFDs) into the metadata tree: every tag becomes a leaf with
// the attributes "Id", "Type", "Length" and, where its value lies elsewhere, "Offset", named by the
// tag-name tables. Directories are filed under "TMP" (IFD0, IFD1, ... and their "SubIFD" + number
// children), "EXIF" (with "Interoperability"), "GPS", "XMP" and "IPTC".
//
// Limits: a directory offset is read at most once per LoadTags; sub-directories nest at most
// MaxDirectoryDepth deep; the entries and value bytes read in one LoadTags are bounded by the
// stream size, so aliased values cannot multiply; every value's byte count is computed in 64 bits
// and checked against the stream before anything is allocated. A directory that breaks a limit
// fails like a bad one: what it filed so far stays, its parent goes on.
class TagsFileStruct : public BaseReadWrite
{
public:
    using ContainerPtr = std::shared_ptr<ContainerNode>;
    using DataPtr = std::shared_ptr<DataNode>;
    using VisitedOffsets = std::set<quint32>;

    static constexpr int MaxDirectoryDepth = 16;
    // The type code the tree gives a date-time value (not a TIFF field type).
    static constexpr int DateTimeType = 14;

    using BaseReadWrite::BaseReadWrite;

    // Reads the header (which sets the byte order) and the whole directory tree from offset 0;
    // true once the header has been read. A stream too short for the header throws "Read error!".
    virtual bool LoadTags(const ContainerPtr& root);
    // Hooks for maker notes and DNG private data; nothing is parsed here.
    virtual void ReadMakerNote(const ContainerPtr& root, quint32 offset, quint32 length, VisitedOffsets& visited);
    virtual void ReadDngPrivateData(const ContainerPtr& directory, quint32 offset);
    // Names a leaf by its "Id" from the TIFF/EXIF table and converts the values of the text,
    // date-time and UserComment tags.
    virtual void TagName(const DataPtr& leaf);

    // A directory and the rest of its chain into the container name below parent.
    bool ReadDirectory(const ContainerPtr& root, const ContainerPtr& parent, quint32 offset, const QByteArray& name,
                       VisitedOffsets& visited, quint32 base);
    bool ReadExifDirectory(const ContainerPtr& root, quint32 offset, VisitedOffsets& visited);
    bool ReadGpsDirectory(const ContainerPtr& root, quint32 offset, VisitedOffsets& visited);
    bool ReadPrivateDirectory(const ContainerPtr& container, quint32 offset, VisitedOffsets& visited);
    // The 12-byte entry at the stream position into leaf; throws "Bad TIFF tag!" for a type above
    // 13 or a value that cannot be read in full.
    void ReadTag(const DataPtr& leaf, quint32 base);
    void PrivateTagName(const DataPtr& leaf);
    bool StoreXmpPacket(const ContainerPtr& root, const QByteArray& packet);

    static void GpsTagName(const DataPtr& leaf);
    static void IptcDatasetName(const DataPtr& leaf);
    // The inverse of the IPTC table (but for "CodeCharacterSet"): record x 65536 + dataset.
    static bool IptcDatasetId(const QByteArray& name, quint32& id);

    // One image of a file as its directories describe it (kinds: 1 reduced, 2 page, 4 mask, 8
    // known only by compression and offset).
    struct ImageEntry
    {
        quint32 pageNumber = 0;
        QByteArray path;
        quint32 width = 0;
        quint32 height = 0;
        quint32 compression = 0;
        quint32 kind = 0;
        quint32 offset = 0;
    };
    // Every image of the tree, pages first in page order and largest first, then reduced images,
    // then those without a size. Embedded JPEG thumbnails are sized from their headers on this
    // stream's device.
    std::list<ImageEntry> ListImageEntries(const ContainerPtr& root);
    std::list<QByteArray> ListImages(const ContainerPtr& root, quint32 mask);
    std::list<QSize> ListThumbnails(const ContainerPtr& root, quint32 mask);

    // An IPTC IIM block into the container "IPTC" of root; true when the whole block was parsed.
    static bool LoadIPTC(const ContainerPtr& root, const QByteArray& block);
    // The section "IPTC" of meta as an IPTC block; empty when there is nothing to write.
    static QByteArray SaveIPTC(const MetaData* meta);

private:
    class DepthGuard;
    class LeafBatch;

    void readDirectoryEntries(const ContainerPtr& root, const ContainerPtr& container, int n, quint32 base,
                              VisitedOffsets& visited, int& subCount, quint32& thumbPos, quint32& thumbLen);
    // A chain of directories from offset (each read at base + its offset): readEntries(n, offset)
    // reads the n entries of each directory that has any; follow false reads the first one only.
    // Any failure ends the chain: the position is restored and the result is false.
    bool readChain(quint32 offset, quint32 base, VisitedOffsets& visited, bool follow,
                   const std::function<void(int, quint32)>& readEntries);
    void startBudget();
    void spendEntries(qint64 n);
    void spendValueBytes(qint64 n);

    int depth_ = 0;
    bool budgetSet_ = false;
    qint64 entriesLeft_ = 0;
    qint64 valueBytesLeft_ = 0;
};

} // namespace Qorva::Document::FileFormat
