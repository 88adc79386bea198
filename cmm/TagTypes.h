#pragma once
// Byte-level codec of ICC profiles: the header, directory entries, the tag base and the in-memory
// value of every tag signature, read and written through a big-endian data stream.
#include "cmm/ColorMath.h"
#include "cmm/cLUT.h"
#include "cmm/sCurve.h"

#include <QByteArray>
#include <QDataStream>
#include <QDateTime>
#include <QString>
#include <memory>
#include <variant>

namespace Qorva::CMM {

struct icHeader {
    uint32_t size = 0;
    uint32_t cmmType = 0;
    uint32_t version = 0;
    uint32_t deviceClass = 0;
    uint32_t colorSpace = 0;
    uint32_t pcs = 0;
    uint16_t date[6] = {};
    uint32_t magic = 0;
    uint32_t platform = 0;
    uint32_t flags = 0;
    uint32_t manufacturer = 0;
    uint32_t model = 0;
    uint32_t attributes[2] = {};
    uint32_t renderingIntent = 0;
    int32_t illuminant[3] = {};
    uint32_t creator = 0;
    uint8_t profileID[16] = {};
    uint8_t reserved[28] = {};
};

struct icTagEntry {
    uint32_t sig = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
};

struct icTagBase {
    uint32_t sig = 0;
    uint32_t reserved = 0;
};

// A tag the engine does not interpret: the whole tagged element as found in the file.
struct sUnknownTag {
    static constexpr uint32_t kCheck = 0x5A5AECEC;
    uint32_t check = kCheck;
    QByteArray bytes;
};

struct sChromaticity {
    sCIExyY channels[3];
};

using TagValue = std::variant<QString, sCIEXYZ, sMatrix3, sCurve, cLUT, sChromaticity, QDateTime, sUnknownTag>;
using TagValuePtr = std::unique_ptr<TagValue>;

enum class TagGroup { Text, XYZ, Chad, Curve, LUT, Chrm, DateTime, Raw };
TagGroup tagGroupOf(uint32_t tagSignature);

// One tag read or written. The profile's version, colour space and connection space steer the
// handlers; `limit` is how many bytes of the tag the source really holds.
struct sTagIO {
    uint32_t version = 0;
    uint32_t colorSpace = 0;
    uint32_t pcs = 0;
    QDataStream* stream = nullptr;
    uint32_t tagSignature = 0;
    qint64 tagStart = 0;
    qint64 limit = 0;
    const TagValue* value = nullptr;
};

enum class TagOperation { TagCreate, TagDestroy, TagRead, TagWrite };

// The one entry point: create (copy of `source`, or a new empty value), read or write one tag.
TagValuePtr tagCreate(uint32_t tagSignature, const TagValue* source, qint64 size);
TagValuePtr tagRead(sTagIO& io, qint64 size);
// Bytes a value holds in its tables and texts, for the reader's budget.
qint64 tagValueBytes(const TagValue& value);
bool tagWrite(sTagIO& io);

bool readProfileHeader(QDataStream& s, icHeader& h);
void writeProfileHeader(QDataStream& s, const icHeader& h);
void readTagEntry(QDataStream& s, icTagEntry& e);
void writeTagEntry(QDataStream& s, const icTagEntry& e);
bool readTagBase(QDataStream& s, icTagBase& b);
void writeTagBase(QDataStream& s, uint32_t typeSignature);
bool padTag(QDataStream& s);

QDateTime headerDateToDateTime(const uint16_t date[6]);
void dateTimeToHeaderDate(const QDateTime& dt, uint16_t date[6]);
sCIEXYZ illuminantFromHeader(const int32_t v[3]);
void illuminantToHeader(const sCIEXYZ& xyz, int32_t v[3]);
int32_t toS15Fixed16(float v);
float fromS15Fixed16(int32_t v);
// True when every table of the set lies within 3 of the identity ramp (tested channel by channel).
bool isLinearTableSet(const sCurve* curves, int count);

} // namespace Qorva::CMM
