// The IPTC IIM block: datasets of records 1 (envelope) and 2 (application) to and from the tree.
#include "formats/TagsFileStruct.h"

#include <QBuffer>
#include <QDate>
#include <QHash>
#include <QTime>

namespace Qorva::Document::FileFormat {

namespace {

const QByteArray kUtf8Marker("\x1B%G", 3);
constexpr quint32 kCodeCharacterSet = 0x1005A;
// Values of this size and more use the extended length: 0x8004 and a 32-bit length.
constexpr int kExtendedLength = 0x8000;

QString decodeText(const QByteArray& bytes, bool utf8)
{
    const int zero = bytes.indexOf('\0');
    const QByteArray text = zero < 0 ? bytes : bytes.left(zero);
    return utf8 ? QString::fromUtf8(text) : QString::fromLocal8Bit(text);
}

QByteArray encodeText(const QString& text, bool utf8)
{
    return utf8 ? text.toUtf8() : text.toLocal8Bit();
}

void writeDataset(BaseReadWrite& out, quint32 id, const QByteArray& bytes)
{
    out.WriteU16(quint16(0x1C00 + (id >> 16)));
    out.WriteU8(quint8(id & 0xFF));
    if (bytes.size() >= kExtendedLength) {
        out.WriteU16(0x8004);
        out.WriteU32(quint32(bytes.size()));
    } else {
        out.WriteU16(quint16(bytes.size()));
    }
    out.RawWriteBytes(bytes.constData(), bytes.size());
}

} // namespace

bool TagsFileStruct::LoadIPTC(const ContainerPtr& root, const QByteArray& block)
{
    ContainerPtr iptc = root->GetContainer("IPTC");
    if (iptc->IsEmpty()) {
        iptc->name = "IPTC";
        root->SetContainer(iptc);
    }
    QByteArray bytes = block;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite in(&buffer, BigEndian);

    // The first leaf of each "Id", as FindData would find it.
    QHash<int, DataPtr> leaves;
    for (const DataPtr& leaf : iptc->data) {
        const QVariant id = leaf->GetAttribute("Id");
        if (id.isValid() && !leaves.contains(id.toInt()))
            leaves.insert(id.toInt(), leaf);
    }

    bool utf8 = false;
    qint64 remaining = bytes.size();
    try {
        while (remaining >= 5) {
            const quint16 marker = in.ReadU16();
            const int dataset = in.ReadU8();
            qint64 length = in.ReadU16();
            remaining -= 5;
            if (length & 0x8000) {
                // Extended length: the low bits count the bytes of the real length that follow.
                const int lengthBytes = int(length & 0x7FFF);
                if (lengthBytes < 1 || lengthBytes > 4 || lengthBytes > remaining)
                    return false;
                length = 0;
                for (int i = 0; i < lengthBytes; ++i)
                    length = length << 8 | in.ReadU8();
                remaining -= lengthBytes;
            }
            const qint64 n = std::min(length, remaining);
            remaining -= n;
            if (marker != 0x1C01 && marker != 0x1C02) {
                in.Skip(n);
                continue;
            }
            const int record = marker & 0xFF;
            const int id = record * 65536 + dataset;
            DataPtr& leaf = leaves[id];
            if (!leaf) {
                leaf = DataNode::Create();
                leaf->SetAttribute("Id", id);
                iptc->SetData(leaf);
            }
            if (dataset == 0) {
                leaf->AddValue(int(in.ReadU16()));
            } else {
                QByteArray data(int(n), '\0');
                if (in.RawReadBytes(data.data(), n) != n)
                    throwFileFormatError("Read error!");
                if (record == 1) {
                    leaf->AddValue(data);
                    if (quint32(id) == kCodeCharacterSet && data == kUtf8Marker)
                        utf8 = true;
                } else {
                    leaf->AddValue(decodeText(data, utf8));
                }
            }
            IptcDatasetName(leaf);
        }
    } catch (const FileFormatError&) {
        return false;
    }
    return true;
}

QByteArray TagsFileStruct::SaveIPTC(const MetaData* meta)
{
    if (!meta)
        return {};
    const MetaDataSection::Ptr& section = meta->GetSection("IPTC");
    if (!section || section->EntryCount() == 0)
        return {};
    QByteArray block;
    QBuffer buffer(&block);
    buffer.open(QIODevice::WriteOnly);
    BaseReadWrite out(&buffer, BigEndian);

    bool utf8 = false;
    if (section->HasValue("CodeCharacterSet") && section->GetValue("CodeCharacterSet").toByteArray() == kUtf8Marker) {
        writeDataset(out, kCodeCharacterSet, kUtf8Marker);
        utf8 = true;
    }
    for (const MetaDataSection::Entry& entry : section->Entries()) {
        quint32 id = 0;
        if (!IptcDatasetId(entry.name, id))
            continue;
        const QVariant& value = entry.value;
        const char* type = value.typeName() ? value.typeName() : "";
        if (qstrcmp(type, "QVariantList") == 0) {
            for (const QVariant& element : value.toList())
                writeDataset(out, id, encodeText(element.toString(), utf8));
        } else if (qstrcmp(type, "int") == 0) {
            const quint16 number = quint16(value.toInt());
            const char be[2] = {char(number >> 8), char(number & 0xFF)};
            writeDataset(out, id, QByteArray(be, 2));
        } else if (qstrcmp(type, "QDate") == 0) {
            writeDataset(out, id, value.toDate().toString(QStringLiteral("yyyyMMdd")).toLocal8Bit());
        } else if (qstrcmp(type, "QTime") == 0) {
            writeDataset(out, id, value.toTime().toString(QStringLiteral("HHmmss'+0000'")).toLocal8Bit());
        } else {
            writeDataset(out, id, encodeText(value.toString(), utf8));
        }
    }
    buffer.close();
    return block;
}

} // namespace Qorva::Document::FileFormat
