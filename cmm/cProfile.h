#pragma once
// An ICC profile held in memory: header fields, derived media points and every tag as a typed value.
#include "cmm/ColorMath.h"
#include "cmm/TagTypes.h"
#include "storage/core/RefCounted.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <map>
#include <memory>

class QIODevice;

namespace Qorva::CMM {

class sMatrixShaper;

class cProfile : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = Qorva::SharedPtr<cProfile>;
    // Directory entries that point at the same bytes share one value; a setter that changes a
    // shared value gives its signature a value of its own first.
    using TagMap = std::map<int32_t, std::shared_ptr<TagValue>>;

    // Tags with signatures the engine does not interpret, kept per profile; further ones are dropped.
    static constexpr int kMaxUnknownTags = 256;
    // Reading the tags may touch (read, and build into tables) this many bytes beyond eight per
    // byte of the profile; a profile that needs more is refused as corrupted.
    static constexpr qint64 kTagBudgetAllowance = 1 << 20;

    uint32_t deviceClass = 0xFFFFFFFF;
    uint32_t colorSpace = iccSig("RGB ");
    uint32_t pcs = iccSig("XYZ ");
    uint32_t renderingIntent = 0;
    sCIEXYZ illuminant = kD50;
    sCIEXYZ mediaWhitePoint = kD50;
    sCIEXYZ mediaBlackPoint = { 0, 0, 0 };
    uint32_t version = 0x02300000;
    uint32_t flags = 0;
    uint32_t attributes = 0;
    uint32_t cmmType = iccSig("QORV");
    uint32_t platform = iccSig("MSFT");
    uint32_t manufacturer = iccSig("QORV");
    uint32_t model = 0;
    uint32_t creator = iccSig("QORV");
    QDateTime created = QDateTime::currentDateTime();
    uint8_t profileID[16] = {};
    TagMap tags;

    cProfile() = default;
    ~cProfile() override = default;
    cProfile(const cProfile&) = delete;
    cProfile& operator=(const cProfile&) = delete;

    bool read(QDataStream& stream, const QString& name);
    bool write(QDataStream& stream);
    bool load(const QString& fileName);
    bool loadFromMemory(const void* bytes, int32_t count);
    bool save(QIODevice* device);
    QString description() const;

    void setTag(uint32_t signature, const QString& text);
    void setTag(uint32_t signature, const cLUT& lut);
    // Inserts or replaces a tag value of any kind (the builders use it for XYZ, curves and the like).
    void setTagValue(uint32_t signature, const TagValue& value);
    void updateMediaPoints(int64_t signature = -1);

    bool isV4() const { return version >= 0x04000000; }
    bool HasTag(uint32_t signature) const { return tags.count(int32_t(signature)) != 0; }
    template <class T>
    const T* tagValue(uint32_t signature) const
    {
        const auto it = tags.find(int32_t(signature));
        return it == tags.end() ? nullptr : std::get_if<T>(it->second.get());
    }
    int PCSCode() const;
    bool IsIntentSupported(int32_t intent, int32_t direction) const;
    bool IsMatrixShaper() const;
    sMatrix3 ChromaticAdaptation() const;
    bool ColorantMatrix(sMatrix3& out) const;
    sMatrixShaper BuildInputShaper() const;
    sMatrixShaper BuildOutputShaper() const;
    sMatrixShaper SmeltShaper(const cProfile& output) const;
};

// Lookup-table tags by direction (0 A2B, 1 B2A, 2 preview) and intent.
uint32_t intentTag(int direction, int32_t intent);

cProfile::ptr_t createRGBProfile(const sCIExyY* white, const sCIExyY* primaries, const sCurve* curves);
cProfile::ptr_t createGrayProfile(const sCIExyY* white, const sCurve* curve);
cProfile::ptr_t createLabProfile(const sCIExyY* white);
cProfile::ptr_t createXYZProfile();
cProfile::ptr_t createCMYKProfile();
cProfile::ptr_t createSRGBProfile();

} // namespace Qorva::CMM

Q_DECLARE_METATYPE(Qorva::CMM::cProfile::ptr_t)
