#include "formats/TagsFileStruct.h"

#include <QBuffer>
#include <QHash>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace Qorva::Document::FileFormat {

namespace {

// Bytes per value of the field types 0 to 13 (0: the value field read as one uint).
constexpr int kTypeSize[14] = {4, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};

bool isByteType(int type)
{
    return type == 1 || type == 2 || type == 6 || type == 7;
}

[[noreturn]] void badTag()
{
    throwFileFormatError("Bad TIFF tag!");
}

// The largest value the tree holds in one byte array.
constexpr quint64 kMaxValueBytes = 0x7FFFFFF0;

// Offsets past the end are refused before the device sees them (a buffer would log each one).
void seekTo(BaseReadWrite& stream, qint64 position)
{
    if (position > stream.Size() || !stream.Seek(position))
        throwFileFormatError("Seek error!");
}

// numerator / denominator; 0/0 is stored as 0, x/0 gives an infinity.
double ratio(double numerator, double denominator)
{
    const double r = numerator / denominator;
    return std::isnan(r) ? 0.0 : r;
}

// Get or create: a child that is looked up empty is named (given attributes) and attached.
TagsFileStruct::ContainerPtr childContainer(const TagsFileStruct::ContainerPtr& parent, const QByteArray& name,
                                            const QVariant& ifdOffset = QVariant())
{
    auto child = parent->GetContainer(name);
    if (child->IsEmpty()) {
        child->name = name;
        if (ifdOffset.isValid())
            child->SetAttribute("IFD", ifdOffset);
        parent->SetContainer(child);
    }
    return child;
}

} // namespace

// Nesting depth of the directory readers; a directory deeper than the limit fails like a bad one.
class TagsFileStruct::DepthGuard
{
public:
    explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    void check() const
    {
        if (depth_ > MaxDirectoryDepth)
            badTag();
    }

private:
    int& depth_;
};

// The leaves of one directory, filed into their container at once with the result of one SetData
// each in order (names in a container are unique, so each replaces at most one leaf). A directory
// of many distinct tags therefore costs linear time, not a scan of the container per tag.
class TagsFileStruct::LeafBatch
{
public:
    explicit LeafBatch(ContainerNode& target) : target_(target) {}
    // What was read before a failure stays filed.
    ~LeafBatch()
    {
        try {
            flush();
        } catch (...) {
        }
    }
    LeafBatch(const LeafBatch&) = delete;
    LeafBatch& operator=(const LeafBatch&) = delete;
    void add(const DataPtr& leaf) { leaves_.push_back(leaf); }
    void flush()
    {
        if (leaves_.empty())
            return;
        QHash<QByteArray, std::size_t> last;
        for (std::size_t i = 0; i < leaves_.size(); ++i)
            last.insert(leaves_[i]->name, i);
        std::vector<DataPtr> merged;
        merged.reserve(target_.data.size() + std::size_t(last.size()));
        for (const DataPtr& old : target_.data)
            if (!last.contains(old->name))
                merged.push_back(old);
        for (std::size_t i = 0; i < leaves_.size(); ++i)
            if (last.value(leaves_[i]->name) == i)
                merged.push_back(leaves_[i]);
        target_.data.swap(merged);
        leaves_.clear();
    }

private:
    ContainerNode& target_;
    std::vector<DataPtr> leaves_;
};

void TagsFileStruct::startBudget()
{
    // A well-formed file holds every entry and every value once, so its own size bounds both; the
    // allowance covers small files and values shared on purpose.
    const qint64 size = std::max<qint64>(Size(), 0);
    entriesLeft_ = size / 12 + 64;
    valueBytesLeft_ = 2 * size + 65536;
    budgetSet_ = true;
}

void TagsFileStruct::spendEntries(qint64 n)
{
    if (!budgetSet_)
        startBudget();
    if (n > entriesLeft_)
        badTag();
    entriesLeft_ -= n;
}

void TagsFileStruct::spendValueBytes(qint64 n)
{
    if (!budgetSet_)
        startBudget();
    if (n > valueBytesLeft_)
        badTag();
    valueBytesLeft_ -= n;
}

bool TagsFileStruct::LoadTags(const ContainerPtr& root)
{
    startBudget();
    depth_ = 0;
    seekTo(*this, 0);
    byteOrder = ReadU16();
    ReadU16(); // 42
    const ContainerPtr tmp = childContainer(root, "TMP");
    VisitedOffsets visited;
    const quint32 first = ReadU32();
    ReadDirectory(root, tmp, first, "IFD", visited, 0);
    return true;
}

void TagsFileStruct::ReadMakerNote(const ContainerPtr&, quint32, quint32, VisitedOffsets&) {}

void TagsFileStruct::ReadDngPrivateData(const ContainerPtr&, quint32) {}

void TagsFileStruct::ReadTag(const DataPtr& leaf, quint32 base)
{
    const quint16 tag = ReadU16();
    const quint16 declaredType = ReadU16();
    if (declaredType > 13)
        badTag();
    quint32 declaredCount = ReadU32();
    if (declaredCount == 0)
        declaredCount = 1;
    leaf->SetAttribute("Id", int(tag));
    leaf->SetAttribute("Type", int(declaredType));
    leaf->SetAttribute("Length", declaredCount);

    int type = declaredType;
    quint64 count = declaredCount;
    if (tag == 29217 || tag == 29264 || tag == 50740) {
        type = 4;
        count = 1;
    } else if (tag == 33723 && declaredType == 4) {
        type = 7;
        count = 4 * quint64(declaredCount);
    } else if (tag == 37500) {
        type = 13;
        count = 1;
    }

    const quint64 bytes = count * quint64(kTypeSize[type]);
    const bool inline_ = type == 0 || bytes <= 4;
    // Checked against what the stream holds before anything is sized by it.
    const auto outOfLineOffset = [&]() {
        const quint32 offset = base + ReadU32();
        if (bytes > kMaxValueBytes || bytes > quint64(std::max<qint64>(Size() - qint64(offset), 0)))
            badTag();
        spendValueBytes(qint64(bytes));
        return offset;
    };

    if (isByteType(type)) {
        QByteArray value;
        if (inline_) {
            char field[4] = {};
            if (RawReadBytes(field, 4) != 4)
                badTag();
            value = QByteArray(field, int(count));
        } else {
            const quint32 offset = outOfLineOffset();
            value = QByteArray(int(bytes), '\0');
            qint64 at = offset;
            if (ReadBytesAt(value.data(), qint64(bytes), at) != qint64(bytes))
                badTag();
            if (type != 6)
                leaf->SetAttribute("Offset", qulonglong(offset));
        }
        leaf->SetValue(value);
        return;
    }

    if (inline_) {
        switch (type) {
        case 3:
        case 8: {
            const quint16 first = ReadU16();
            const quint16 second = ReadU16();
            const auto value = [type](quint16 v) { return type == 3 ? QVariant(int(v)) : QVariant(int(qint16(v))); };
            if (count == 1) {
                leaf->SetValue(value(first));
            } else {
                leaf->AddValue(value(first));
                leaf->AddValue(value(second));
            }
            return;
        }
        case 11:
            leaf->SetValue(ReadFloat());
            return;
        case 9:
            leaf->SetValue(int(ReadU32()));
            return;
        default: { // 0, LONG and IFD
            const quint32 value = ReadU32();
            leaf->SetValue(value);
            if (type == 4 || type == 13)
                leaf->SetAttribute("Offset", value + base);
            return;
        }
        }
    }

    // Out of line: the values at base + offset, read without moving the position.
    const quint32 offset = outOfLineOffset();
    std::vector<unsigned char> raw(bytes);
    qint64 at = offset;
    const int width = kTypeSize[type] == 8 ? 4 : kTypeSize[type];
    const qint64 units = qint64(bytes) / width;
    const qint64 got = width == 2 ? ReadU16sAt(reinterpret_cast<quint16*>(raw.data()), units, at)
                                  : ReadU32sAt(reinterpret_cast<quint32*>(raw.data()), units, at);
    if (got != units)
        throwFileFormatError("Read error!");
    if (type == 12) { // doubles: the two halves were swapped as 4-byte units, swap them back as 8
        if (!IsLittleEndian()) {
            reverseElements(raw.data(), units, 4);
            reverseElements(raw.data(), qint64(count), 8);
        }
    }
    const auto u16 = [&](quint64 i) { quint16 v; std::memcpy(&v, raw.data() + 2 * i, 2); return v; };
    const auto u32 = [&](quint64 i) { quint32 v; std::memcpy(&v, raw.data() + 4 * i, 4); return v; };
    for (quint64 i = 0; i < count; ++i) {
        switch (type) {
        case 3: leaf->AddValue(int(u16(i))); break;
        case 8: leaf->AddValue(int(qint16(u16(i)))); break;
        case 4: case 13: leaf->AddValue(u32(i)); break;
        case 9: leaf->AddValue(int(u32(i))); break;
        case 11: { float f; std::memcpy(&f, raw.data() + 4 * i, 4); leaf->AddValue(f); break; }
        case 5: leaf->AddValue(ratio(u32(2 * i), u32(2 * i + 1))); break;
        case 10: leaf->AddValue(ratio(qint32(u32(2 * i)), qint32(u32(2 * i + 1)))); break;
        case 12: { double d; std::memcpy(&d, raw.data() + 8 * i, 8); leaf->AddValue(d); break; }
        default: break;
        }
    }
}

bool TagsFileStruct::StoreXmpPacket(const ContainerPtr& root, const QByteArray& packet)
{
    childContainer(root, "XMP")->SetData(DataNode::Create("XMLPacket", packet));
    return true;
}

void TagsFileStruct::readDirectoryEntries(const ContainerPtr& root, const ContainerPtr& container, int n,
                                          quint32 base, VisitedOffsets& visited, int& subCount, quint32& thumbPos,
                                          quint32& thumbLen)
{
    LeafBatch batch(*container);
    for (int i = 0; i < n; ++i) {
        auto leaf = DataNode::Create();
        ReadTag(leaf, base);
        TagName(leaf);
        const int id = leaf->GetAttribute("Id").toInt();
        const quint32 value0 = leaf->GetValue(0).toUInt();
        const auto nested = [&](const QByteArray& name, quint32 at) {
            batch.flush();
            ReadDirectory(root, container, at, name, visited, base);
        };
        switch (id) {
        case 330:
            for (const QVariant& v : leaf->values) {
                nested("SubIFD" + QByteArray::number(subCount), v.toUInt());
                ++subCount;
            }
            break;
        case 513:
            thumbPos = base + value0;
            leaf->SetAttribute("Offset", thumbPos);
            batch.add(leaf);
            break;
        case 514:
            thumbLen = value0;
            batch.add(leaf);
            break;
        case 700:
            StoreXmpPacket(root, leaf->GetValue(0).toByteArray());
            break;
        case 33424:
            nested("KodakDCRPrivateIFD", value0);
            break;
        case 33723:
            LoadIPTC(root, leaf->GetValue(0).toByteArray());
            break;
        case 34310:
            ReadMakerNote(root, leaf->GetAttribute("Offset").toUInt(), leaf->GetAttribute("Length").toUInt(),
                          visited);
            break;
        case 34665:
            batch.flush();
            ReadExifDirectory(root, value0, visited);
            break;
        case 34853:
            batch.flush();
            ReadGpsDirectory(root, value0, visited);
            break;
        case 50740:
            ReadDngPrivateData(container, value0);
            break;
        case 51071:
            batch.flush();
            ReadPrivateDirectory(container, value0, visited);
            break;
        case 65024:
            nested("KodakKDCPrivateIFD", value0);
            break;
        default:
            if (leaf->GetAttribute("Type").toInt() == 13) {
                nested("SubIFD" + QByteArray::number(subCount), value0);
                ++subCount;
            } else {
                batch.add(leaf);
            }
            break;
        }
    }
}

bool TagsFileStruct::ReadDirectory(const ContainerPtr& root, const ContainerPtr& parent, quint32 offset,
                                   const QByteArray& name, VisitedOffsets& visited, quint32 base)
{
    // Both numberings run on across the whole chain.
    int subCount = int(parent->containers.size());
    int ifdCount = 0;
    return readChain(offset, base, visited, true, [&](int n, quint32 at) {
        QByteArray childName = name;
        ContainerPtr container = parent->GetContainer(childName);
        if (container->IsEmpty() && name == "IFD") {
            childName += QByteArray::number(ifdCount++);
            container = parent->GetContainer(childName);
        }
        if (container->IsEmpty())
            container = childContainer(parent, childName, at);
        quint32 thumbPos = 0;
        quint32 thumbLen = 0;
        readDirectoryEntries(root, container, n, base, visited, subCount, thumbPos, thumbLen);
        const qint64 size = Size();
        if (thumbPos > base && thumbLen != 0 && size != 0 && thumbPos < size && size - thumbPos >= thumbLen) {
            spendValueBytes(thumbLen);
            QByteArray thumb(int(thumbLen), '\0');
            qint64 pos = thumbPos;
            thumb.truncate(int(std::max<qint64>(ReadBytesAt(thumb.data(), thumbLen, pos), 0)));
            auto leaf = DataNode::Create("JPEGInterchangeFormatArray", thumb);
            leaf->SetAttribute("Type", 0);
            container->SetData(leaf);
        }
    });
}

bool TagsFileStruct::ReadExifDirectory(const ContainerPtr& root, quint32 offset, VisitedOffsets& visited)
{
    // One directory: its next-directory offset is not followed.
    return readChain(offset, 0, visited, false, [&](int n, quint32) {
        const ContainerPtr exif = childContainer(root, "EXIF");
        LeafBatch batch(*exif);
        int sub = 0;
        for (int i = 0; i < n; ++i) {
            auto leaf = DataNode::Create();
            ReadTag(leaf, 0);
            TagName(leaf);
            const int id = leaf->GetAttribute("Id").toInt();
            if (id == 330) {
                for (const QVariant& v : leaf->values)
                    ReadDirectory(root, exif, v.toUInt(), "SubIFD" + QByteArray::number(sub++), visited, 0);
            } else if (id == 37500) {
                ReadMakerNote(root, leaf->GetAttribute("Offset").toUInt(), leaf->GetAttribute("Length").toUInt(),
                              visited);
            } else if (id == 40965) {
                ReadDirectory(root, exif, leaf->GetValue(0).toUInt(), "Interoperability", visited, 0);
            } else if (leaf->GetAttribute("Type").toInt() == 13) {
                ReadDirectory(root, exif, leaf->GetValue(0).toUInt(), "SubIFD" + QByteArray::number(sub++), visited,
                              0);
            } else {
                batch.add(leaf);
            }
        }
    });
}

bool TagsFileStruct::ReadGpsDirectory(const ContainerPtr& root, quint32 offset, VisitedOffsets& visited)
{
    return readChain(offset, 0, visited, true, [&](int n, quint32) {
        LeafBatch batch(*childContainer(root, "GPS"));
        for (int i = 0; i < n; ++i) {
            auto leaf = DataNode::Create();
            ReadTag(leaf, 0);
            GpsTagName(leaf);
            batch.add(leaf);
        }
    });
}

bool TagsFileStruct::ReadPrivateDirectory(const ContainerPtr& container, quint32 offset, VisitedOffsets& visited)
{
    const ContainerPtr qorva = childContainer(container, "QORVA");
    int k = 0;
    return readChain(offset, 0, visited, true, [&](int n, quint32) {
        LeafBatch batch(*childContainer(qorva, "SubIFD" + QByteArray::number(k++)));
        for (int i = 0; i < n; ++i) {
            auto leaf = DataNode::Create();
            ReadTag(leaf, 0);
            PrivateTagName(leaf);
            batch.add(leaf);
        }
    });
}

bool TagsFileStruct::readChain(quint32 offset, quint32 base, VisitedOffsets& visited, bool follow,
                               const std::function<void(int, quint32)>& readEntries)
{
    const qint64 saved = Pos();
    DepthGuard depth(depth_);
    try {
        depth.check();
        while (offset >= 8 && visited.insert(offset).second) {
            seekTo(*this, qint64(base) + offset);
            const int n = ReadU16();
            if (n > 0) {
                spendEntries(n);
                readEntries(n, offset);
            }
            if (!follow)
                break;
            seekTo(*this, qint64(base) + offset + 2 + 12 * qint64(n));
            offset = ReadU32();
        }
    } catch (...) {
        Seek(saved);
        return false;
    }
    Seek(saved);
    return true;
}

} // namespace Qorva::Document::FileFormat
