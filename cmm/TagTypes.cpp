#include "cmm/TagTypes.h"

#include <QIODevice>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace Qorva::CMM {

namespace {

constexpr uint32_t kXYZOld = 0x07C3B10C;
constexpr uint32_t kCurvOld = 0x9478EE00;
constexpr int kMaxChannels = 16;

void markCorrupt(QDataStream& s)
{
    if (s.status() == QDataStream::Ok)
        s.setStatus(QDataStream::ReadCorruptData);
}

// A reader's failure: its message is written at the call, then the stream is marked corrupt.
std::nullptr_t corrupt(QDataStream& s)
{
    markCorrupt(s);
    return nullptr;
}

uint32_t u32(QDataStream& s) { quint32 v = 0; s >> v; return v; }
uint16_t u16(QDataStream& s) { quint16 v = 0; s >> v; return v; }
uint8_t u8(QDataStream& s) { quint8 v = 0; s >> v; return v; }
float s15(QDataStream& s) { return fromS15Fixed16(int32_t(u32(s))); }
void putS15(QDataStream& s, float v) { s << quint32(uint32_t(toS15Fixed16(v))); }

bool readBytes(QDataStream& s, char* dst, qint64 n)
{
    if (n <= 0)
        return true;
    if (s.readRawData(dst, int(n)) != n) {
        if (s.status() == QDataStream::Ok)
            s.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    return true;
}

bool readU16Array(QDataStream& s, uint16_t* dst, qint64 n)
{
    std::vector<uint8_t> raw(size_t(n) * 2);
    if (!readBytes(s, reinterpret_cast<char*>(raw.data()), n * 2))
        return false;
    for (qint64 i = 0; i < n; ++i)
        dst[i] = uint16_t((raw[size_t(2 * i)] << 8) | raw[size_t(2 * i + 1)]);
    return true;
}

qint64 pos(QDataStream& s) { return s.device()->pos(); }
bool seekTo(QDataStream& s, qint64 p) { return s.device()->seek(p); }

// Grid entries g^i x o, or -1 when above `cap`.
qint64 gridEntries(qint64 g, int inputs, int outputs, qint64 cap)
{
    qint64 n = outputs;
    for (int i = 0; i < inputs; ++i) {
        n *= g;
        if (n > cap)
            return -1;
    }
    return n;
}

bool isLinearTable(const std::vector<uint16_t>& t)
{
    const size_t n = t.size();
    for (size_t k = 0; k < n; ++k) {
        const int want = roundToWord(float(k) * 65535.0f / float(n - 1));
        if (std::abs(int(t[k]) - want) > 3)
            return false;
    }
    return true;
}

// ---- text ----

TagValuePtr readText(sTagIO& io, qint64 size)
{
    QDataStream& s = *io.stream;
    icTagBase base;
    if (!readTagBase(s, base))
        return nullptr;
    if (base.sig == iccSig("text") || base.sig == iccSig("cprt")) {
        if (size == 8)
            return std::make_unique<TagValue>(QString());
        if (size < 8 || size > io.limit)
            { qCCritical(lcCMM, "Invalid plane text structure\n"); return corrupt(s); }
        QByteArray bytes(int(size - 8), '\0');
        if (!readBytes(s, bytes.data(), size - 8))
            { qCCritical(lcCMM, "Invalid plane text structure\n"); return corrupt(s); }
        const int nul = bytes.indexOf('\0');
        return std::make_unique<TagValue>(QString::fromUtf8(nul >= 0 ? bytes.left(nul) : bytes));
    }
    if (base.sig == iccSig("desc")) {
        if (size - 8 < 4)
            { qCCritical(lcCMM, "Invalid TextDescriptionType structure\n"); return corrupt(s); }
        const qint64 n = u32(s);
        if (size - 12 < n || n > io.limit - 12)
            { qCCritical(lcCMM, "Invalid TextDescriptionType structure\n"); return corrupt(s); }
        if (n == 0)
            return std::make_unique<TagValue>(QString());
        QByteArray bytes(int(n), '\0');
        if (!readBytes(s, bytes.data(), n))
            { qCCritical(lcCMM, "Invalid TextDescriptionType structure\n"); return corrupt(s); }
        const int nul = bytes.indexOf('\0');
        return std::make_unique<TagValue>(QString::fromUtf8(nul >= 0 ? bytes.left(nul) : bytes));
    }
    if (base.sig == iccSig("mluc")) {
        const uint32_t count = u32(s);
        const uint32_t recordSize = u32(s);
        if (recordSize != 12)
            return std::make_unique<TagValue>(QString());
        uint32_t takenOffset = 0, takenLength = 0;
        uint32_t i = 0;
        for (; i < count && s.status() == QDataStream::Ok; ++i) {
            const uint16_t language = u16(s), country = u16(s);
            const uint32_t length = u32(s), offset = u32(s);
            if (language == 0x656E || takenOffset == 0) {
                takenOffset = offset;
                takenLength = length;
                if (country == 0x5553) {
                    ++i;
                    break;
                }
            }
        }
        if (s.status() != QDataStream::Ok || takenOffset == 0 || takenLength == 0)
            return std::make_unique<TagValue>(QString());
        if (!seekTo(s, io.tagStart + qint64(takenOffset)))
            return std::make_unique<TagValue>(QString());
        const qint64 units = takenLength <= 20480 ? takenLength / 2 : 10240;
        std::vector<char16_t> text(size_t(units), 0);
        for (qint64 k = 0; k < units; ++k) {
            quint16 v = 0;
            s >> v;
            text[size_t(k)] = s.status() == QDataStream::Ok ? char16_t(v) : 0;
        }
        s.resetStatus();
        return std::make_unique<TagValue>(QString::fromUtf16(text.data(), int(units)));
    }
    { qCCritical(lcCMM, "Bad tag signature %x found\n", base.sig); return corrupt(s); }
}

bool writeText(sTagIO& io)
{
    QDataStream& s = *io.stream;
    const QString& text = std::get<QString>(*io.value);
    const bool v4 = io.version >= 0x04000000;
    const uint32_t tag = io.tagSignature;
    uint32_t type;
    if (tag == iccSig("targ") || (!v4 && tag == iccSig("cprt")))
        type = iccSig("text");
    else
        type = v4 ? iccSig("mluc") : iccSig("desc");
    writeTagBase(s, type);
    if (type == iccSig("text")) {
        const QByteArray b = text.toLocal8Bit();
        s.writeRawData(b.constData(), b.size());
        s << quint8(0);
    } else if (type == iccSig("desc")) {
        const QByteArray b = text.toLocal8Bit();
        s << quint32(b.size() + 1);
        s.writeRawData(b.constData(), b.size());
        s << quint8(0);
        const char zeros[78] = {};
        s.writeRawData(zeros, 78);
    } else {
        s << quint32(1) << quint32(12) << quint16(0x656E) << quint16(0x5553) << quint32(text.size() * 2) << quint32(28);
        for (QChar c : text)
            s << quint16(c.unicode());
    }
    return s.status() == QDataStream::Ok;
}

// ---- curves ----

TagValuePtr readCurveBody(QDataStream& s, uint32_t type, sCurve& c)
{
    if (type == iccSig("curv") || type == kCurvOld) {
        const uint32_t n = u32(s);
        if (n > 65535)
            { qCCritical(lcCMM, "Too large curve table: %d items.\n", int(n)); return corrupt(s); }
        if (n == 0) {
            c.type = 0;
            c.table = { 0, 0xFFFF };
        } else if (n == 1) {
            const float g = float(u16(s)) * (1.0f / 256.0f);
            buildParametricCurve(c, 4096, 1, &g);
        } else {
            c.type = 0;
            c.table.resize(n);
            if (!readU16Array(s, c.table.data(), n))
                return nullptr;
        }
    } else if (type == iccSig("para")) {
        const uint16_t t = u16(s);
        u16(s);
        if (t >= 5)
            { qCCritical(lcCMM, "Unknown parametric curve type '%d' found.\n", int(t)); return corrupt(s); }
        float p[10] = {};
        const int k = parametricParamCount(t + 1);
        for (int i = 0; i < k; ++i)
            p[i] = s15(s);
        if (s.status() != QDataStream::Ok)
            return nullptr;
        if (!buildParametricCurveChecked(c, 4096, t + 1, p))
            { qCCritical(lcCMM, "Invalid parametric curve parameters (type %d).\n", int(t)); return corrupt(s); }
    } else {
        { qCCritical(lcCMM, "Bad tag signature %x found\n", type); return corrupt(s); }
    }
    c.checksum = c.calcChecksum();
    if (s.status() != QDataStream::Ok) {
        markCorrupt(s);
        return nullptr;
    }
    return std::make_unique<TagValue>(c);
}

TagValuePtr readCurve(QDataStream& s)
{
    icTagBase base;
    if (!readTagBase(s, base))
        return nullptr;
    sCurve c;
    return readCurveBody(s, base.sig, c);
}

bool writeCurve(QDataStream& s, const sCurve& c, uint32_t version)
{
    const int p = c.type;
    if (p >= 1 && p <= 5 && c.checksum == c.calcChecksum()) {
        // A gamma that one u8Fixed8 holds exactly keeps the one-entry form; any other would be
        // changed by it, so it is written like the other parametric types.
        const float g256 = c.params[0] * 256.0f;
        if (p == 1 && g256 >= 0 && g256 <= 65535.0f && g256 == std::floor(g256)) {
            writeTagBase(s, iccSig("curv"));
            s << quint32(1) << quint16(g256);
            return s.status() == QDataStream::Ok;
        }
        if (version >= 0x04000000) {
            writeTagBase(s, iccSig("para"));
            s << quint16(p - 1) << quint16(0);
            for (int i = 0; i < parametricParamCount(p); ++i)
                putS15(s, c.params[i]);
            return s.status() == QDataStream::Ok;
        }
    }
    writeTagBase(s, iccSig("curv"));
    s << quint32(c.table.size());
    for (uint16_t v : c.table)
        s << quint16(v);
    return s.status() == QDataStream::Ok;
}

// ---- lookup tables ----

bool tagIn(uint32_t tag, std::initializer_list<uint32_t> list) { return std::find(list.begin(), list.end(), tag) != list.end(); }

bool isLutTagForScale(uint32_t tag)
{
    return tagIn(tag, { iccSig("gamt"), iccSig("B2A0"), iccSig("B2A1"), iccSig("B2A2"), iccSig("pre0"), iccSig("pre1"),
                          iccSig("pre2") });
}

void readMatrix9(QDataStream& s, int32_t m[9])
{
    for (int i = 0; i < 9; ++i)
        m[i] = int32_t(u32(s));
}

TagValuePtr readLut16(sTagIO& io, cLUT& lut)
{
    QDataStream& s = *io.stream;
    const int i = u8(s), o = u8(s), g = u8(s);
    u8(s);
    int32_t m[9];
    readMatrix9(s, m);
    const int n = u16(s), mo = u16(s);
    if (s.status() != QDataStream::Ok)
        { qCCritical(lcCMM, "Invalid LUT structure\n"); return corrupt(s); }
    if (i < 1 || i > kMaxChannels || o < 1 || o > kMaxChannels)
        { qCCritical(lcCMM, "Unsupported LUT channel count %d->%d\n", i, o); return corrupt(s); }
    if (g != 0 && !canInterpolate(i))
        { qCCritical(lcCMM, "Unsupported CLUT input count %d\n", i); return corrupt(s); }
    const qint64 room = io.limit - 52 - 2 * qint64(n) * i - 2 * qint64(mo) * o;
    const qint64 cells = gridEntries(g, i, o, room / 2);
    if (room < 0 || cells < 0)
        { qCCritical(lcCMM, "Truncated LUT table\n"); return corrupt(s); }
    lut.SetGrid(g, i, o, false);
    sCurve curves[kMaxChannels];
    if (n != 0) {
        for (int c = 0; c < i; ++c) {
            curves[c].table.resize(size_t(n));
            if (!readU16Array(s, curves[c].table.data(), n))
                { qCCritical(lcCMM, "Truncated LUT table\n"); return corrupt(s); }
        }
        if (!isLinearTableSet(curves, i))
            lut.SetCurves(1, curves);
    }
    if (!readU16Array(s, lut.table.data(), qint64(lut.table.size())))
        { qCCritical(lcCMM, "Truncated LUT table\n"); return corrupt(s); }
    if (mo != 0) {
        for (int c = 0; c < o; ++c) {
            curves[c].table.resize(size_t(mo));
            if (!readU16Array(s, curves[c].table.data(), mo))
                { qCCritical(lcCMM, "Truncated LUT table\n"); return corrupt(s); }
        }
        if (!isLinearTableSet(curves, o))
            lut.SetCurves(2, curves);
    }
    if (i == 3 && !isIdentityFixed(m, 1e-4f))
        lut.SetMatrix(cLUT::HasMatrix, m, nullptr);
    return std::make_unique<TagValue>();
}

TagValuePtr readLut8(sTagIO& io, cLUT& lut)
{
    QDataStream& s = *io.stream;
    const int fi = u8(s), fo = u8(s), fg = u8(s);
    u8(s);
    int32_t m[9];
    readMatrix9(s, m);
    if (s.status() != QDataStream::Ok)
        { qCCritical(lcCMM, "Invalid LUT structure\n"); return corrupt(s); }
    const int i = std::min(fi, 16), o = std::min(fo, 16), g = std::min(fg, 100);
    if (i < 1 || o < 1)
        { qCCritical(lcCMM, "Unsupported LUT channel count %d->%d\n", i, o); return corrupt(s); }
    if (g != 0 && !canInterpolate(i))
        { qCCritical(lcCMM, "Unsupported CLUT input count %d\n", i); return corrupt(s); }
    const qint64 room = io.limit - 48 - 256 * qint64(i) - 256 * qint64(o);
    const qint64 cells = gridEntries(g, i, o, room);
    if (room < 0 || cells < 0)
        { qCCritical(lcCMM, "Truncated LUT table\n"); return corrupt(s); }
    lut.SetGrid(g, i, o, false);
    std::vector<uint8_t> raw(256);
    sCurve curves[kMaxChannels];
    auto readTables = [&](int count) {
        for (int c = 0; c < count; ++c) {
            if (!readBytes(s, reinterpret_cast<char*>(raw.data()), 256))
                return false;
            curves[c].table.resize(256);
            for (int k = 0; k < 256; ++k)
                curves[c].table[size_t(k)] = uint16_t(raw[size_t(k)] * 257);
        }
        return true;
    };
    if (!readTables(i))
        { qCCritical(lcCMM, "Truncated LUT table\n"); return corrupt(s); }
    if (!isLinearTableSet(curves, i))
        lut.SetCurves(1, curves);
    std::vector<uint8_t> grid(lut.table.size());
    if (!readBytes(s, reinterpret_cast<char*>(grid.data()), qint64(grid.size())))
        { qCCritical(lcCMM, "Truncated LUT table\n"); return corrupt(s); }
    for (size_t k = 0; k < grid.size(); ++k)
        lut.table[k] = uint16_t(grid[k] * 257);
    if (!readTables(o))
        { qCCritical(lcCMM, "Truncated LUT table\n"); return corrupt(s); }
    if (!isLinearTableSet(curves, o))
        lut.SetCurves(2, curves);
    if (i == 3 && !isIdentityFixed(m, 1e-4f))
        lut.SetMatrix(cLUT::HasMatrix, m, nullptr);

    if (io.pcs != iccSig("Lab "))
        return std::make_unique<TagValue>();
    auto scaleMatrix = [&] {
        int32_t scaled[9];
        for (int r = 0; r < 3; ++r) {
            float row[3];
            for (int c = 0; c < 3; ++c) {
                const float stored = (lut.flags & cLUT::HasMatrix) ? float(lut.matrix[r][c]) / 65536.0f : (r == c ? 1.0f : 0.0f);
                row[c] = 1.00390625f * stored;
            }
            toFixed16(row, scaled + 3 * r);
        }
        lut.SetMatrix(cLUT::HasMatrix, scaled, nullptr);
    };
    auto clearLowBytes = [&] {
        for (auto& v : lut.table)
            v = uint16_t(v & 0xFF00);
    };
    if (io.colorSpace == iccSig("Lab ")) {
        scaleMatrix();
        clearLowBytes();
    } else if (isLutTagForScale(io.tagSignature)) {
        scaleMatrix();
    } else {
        clearLowBytes();
        return std::make_unique<TagValue>();
    }
    const uint16_t* white = nullptr;
    const int c = endPointsOfSpace(io.colorSpace, &white);
    if (!(lut.flags & cLUT::HasMatrix) || c <= 0)
        return std::make_unique<TagValue>();
    const uint16_t* labWhite = nullptr;
    endPointsOfSpace(iccSig("Lab "), &labWhite);
    auto distance = [&](bool fix) {
        lut.fixGrayAxes = fix;
        lut.ChooseEvaluator();
        uint16_t in[16] = { labWhite[0], labWhite[1], labWhite[2] }, out[16] = {};
        if (!lut.isUsable())
            return 0.0;
        lut.Evaluate(in, out);
        double d = 0;
        for (int k = 0; k < c; ++k)
            d += (double(out[k]) - white[k]) * (double(out[k]) - white[k]);
        return std::sqrt(d);
    };
    const double off = distance(false), on = distance(true);
    lut.fixGrayAxes = on < off;
    return std::make_unique<TagValue>();
}

bool readCurveElement(sTagIO& io, int count, sCurve* curves)
{
    QDataStream& s = *io.stream;
    int32_t largest = 0;
    for (int c = 0; c < count; ++c) {
        icTagBase base;
        if (!readTagBase(s, base))
            return false;
        if (!readCurveBody(s, base.sig, curves[c]))
            return false;
        largest = std::max(largest, curves[c].entries());
        const qint64 p = pos(s);
        if (p % 4 != 0 && !seekTo(s, p + p % 4))
            return false;
    }
    for (int c = 0; c < count; ++c)
        if (curves[c].entries() != largest)
            curves[c].resample(largest);
    return true;
}

TagValuePtr readLutAB(sTagIO& io, cLUT& lut, bool aToB)
{
    QDataStream& s = *io.stream;
    const int i = u8(s), o = u8(s);
    u16(s);
    uint32_t off[5];
    for (auto& v : off)
        v = u32(s);
    if (s.status() != QDataStream::Ok)
        { qCCritical(lcCMM, "Invalid LUT structure\n"); return corrupt(s); }
    if (i < 1 || i > kMaxChannels || o < 1 || o > kMaxChannels)
        { qCCritical(lcCMM, "Unsupported LUT channel count %d->%d\n", i, o); return corrupt(s); }
    for (uint32_t v : off)
        if (v != 0 && (v < 32 || qint64(v) >= io.limit))
            { qCCritical(lcCMM, "Invalid LUT element offset %u\n", v); return corrupt(s); }
    lut.inputs = i;
    lut.outputs = o;
    sCurve curves[kMaxChannels];
    auto seekElement = [&](uint32_t o) { return seekTo(s, io.tagStart + o); };
    // B curves
    if (off[0]) {
        const int n = aToB ? o : i;
        if (!seekElement(off[0]) || !readCurveElement(io, n, curves))
            return nullptr;
        lut.SetCurves(aToB ? 2 : 1, curves);
    }
    if (off[1]) {
        if ((aToB ? o : i) < 3)
            { qCCritical(lcCMM, "Matrix element needs three channels\n"); return corrupt(s); }
        if (!seekElement(off[1]))
            return nullptr;
        int32_t m[9], offset[3];
        readMatrix9(s, m);
        for (auto& v : offset)
            v = int32_t(u32(s));
        if (s.status() != QDataStream::Ok)
            { qCCritical(lcCMM, "Invalid LUT structure\n"); return corrupt(s); }
        lut.SetMatrix(aToB ? cLUT::HasMatrix4 : cLUT::HasMatrix3, m, offset);
    }
    if (off[2]) {
        const int n = aToB ? o : i;
        if (!seekElement(off[2]) || !readCurveElement(io, n, curves))
            return nullptr;
        lut.SetCurves(aToB ? 4 : 3, curves);
    }
    if (off[3]) {
        if (!seekElement(off[3]))
            return nullptr;
        uint8_t head[20];
        if (!readBytes(s, reinterpret_cast<char*>(head), 20))
            { qCCritical(lcCMM, "Invalid CLUT structure\n"); return corrupt(s); }
        const int g = head[0], precision = head[16];
        if (precision != 1 && precision != 2) {
            qCCritical(lcCMM, "Unknow CLUT precission of %d\n", precision);
            markCorrupt(s);
            return nullptr;
        }
        if (g != 0 && !canInterpolate(i))
            { qCCritical(lcCMM, "Unsupported CLUT input count %d\n", i); return corrupt(s); }
        const qint64 cells = gridEntries(g, i, o, (io.limit - off[3] - 20) / precision);
        if (cells < 0)
            { qCCritical(lcCMM, "Truncated LUT table\n"); return corrupt(s); }
        lut.SetGrid(g, i, o, false);
        lut.precision = precision;
        if (precision == 2) {
            if (!readU16Array(s, lut.table.data(), qint64(lut.table.size())))
                { qCCritical(lcCMM, "Truncated LUT table\n"); return corrupt(s); }
        } else {
            std::vector<uint8_t> raw(lut.table.size());
            if (!readBytes(s, reinterpret_cast<char*>(raw.data()), qint64(raw.size())))
                { qCCritical(lcCMM, "Truncated LUT table\n"); return corrupt(s); }
            for (size_t k = 0; k < raw.size(); ++k)
                lut.table[k] = uint16_t(raw[k] * 257);
        }
    }
    if (off[4]) {
        const int n = aToB ? i : o;
        if (!seekElement(off[4]) || !readCurveElement(io, n, curves))
            return nullptr;
        lut.SetCurves(aToB ? 1 : 2, curves);
    }
    if (io.pcs == iccSig("Lab ") && io.version >= 0x04000000) {
        const uint32_t t = io.tagSignature;
        const bool common = tagIn(t, { iccSig("gamt"), iccSig("pre0"), iccSig("pre1"), iccSig("pre2") });
        if (aToB && (common || tagIn(t, { iccSig("A2B0"), iccSig("A2B1"), iccSig("A2B2") })))
            lut.flags |= cLUT::OutputV4ToV2;
        if (!aToB && (common || tagIn(t, { iccSig("B2A0"), iccSig("B2A1"), iccSig("B2A2") })))
            lut.flags |= cLUT::OutputV4ToV2 | cLUT::InputV2ToV4;
    }
    return std::make_unique<TagValue>();
}

TagValuePtr readLut(sTagIO& io)
{
    QDataStream& s = *io.stream;
    icTagBase base;
    if (!readTagBase(s, base))
        return nullptr;
    cLUT lut;
    TagValuePtr ok;
    if (base.sig == iccSig("mft2"))
        ok = readLut16(io, lut);
    else if (base.sig == iccSig("mft1"))
        ok = readLut8(io, lut);
    else if (base.sig == iccSig("mAB "))
        ok = readLutAB(io, lut, true);
    else if (base.sig == iccSig("mBA "))
        ok = readLutAB(io, lut, false);
    else
        { qCCritical(lcCMM, "Bad tag signature %x found\n", base.sig); return corrupt(s); }
    if (!ok)
        return nullptr;
    if (s.status() != QDataStream::Ok)
        return nullptr;
    lut.tagType = base.sig;
    lut.ChooseEvaluator();
    if (!lut.evaluator)
        { qCCritical(lcCMM, "LUT cannot be evaluated\n"); return corrupt(s); }
    return std::make_unique<TagValue>(std::move(lut));
}

void writeMatrixOrIdentity(QDataStream& s, const cLUT& lut)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            s << quint32(uint32_t((lut.flags & cLUT::HasMatrix) ? lut.matrix[r][c] : (r == c ? 0x10000 : 0)));
}

bool writeLut16(QDataStream& s, const cLUT& lut)
{
    s << quint8(lut.inputs) << quint8(lut.outputs) << quint8(lut.interp.gridPoints) << quint8(0);
    writeMatrixOrIdentity(s, lut);
    const bool hasIn = lut.flags & cLUT::HasInputCurves, hasOut = lut.flags & cLUT::HasOutputCurves;
    s << quint16(hasIn ? lut.inputCurves.entries : 2) << quint16(hasOut ? lut.outputCurves.entries : 2);
    auto tables = [&](bool has, const sCurveSet& set, int count) {
        for (int c = 0; c < count; ++c) {
            if (has)
                for (uint16_t v : set.curves[c].table)
                    s << quint16(v);
            else
                s << quint16(0) << quint16(0xFFFF);
        }
    };
    tables(hasIn, lut.inputCurves, lut.inputs);
    for (uint16_t v : lut.table)
        s << quint16(v);
    tables(hasOut, lut.outputCurves, lut.outputs);
    return s.status() == QDataStream::Ok;
}

bool writeLut8(QDataStream& s, const cLUT& lut)
{
    s << quint8(lut.inputs) << quint8(lut.outputs) << quint8(lut.interp.gridPoints) << quint8(0);
    writeMatrixOrIdentity(s, lut);
    auto tables = [&](bool has, const sCurveSet& set, int count) {
        for (int c = 0; c < count; ++c)
            for (int k = 0; k < 256; ++k)
                s << quint8(has ? (set.curves[c].table[size_t(k)] + 127) / 257 : k);
    };
    if ((lut.flags & cLUT::HasInputCurves) && lut.inputCurves.entries != 256) {
        qCCritical(lcCMM, "LUT8 needs 256 entries on prelinearization\n");
        return false;
    }
    if ((lut.flags & cLUT::HasOutputCurves) && lut.outputCurves.entries != 256) {
        qCCritical(lcCMM, "LUT8 needs 256 entries on postlinearization\n");
        return false;
    }
    tables(lut.flags & cLUT::HasInputCurves, lut.inputCurves, lut.inputs);
    for (uint16_t v : lut.table)
        s << quint8((v + 127) / 257);
    tables(lut.flags & cLUT::HasOutputCurves, lut.outputCurves, lut.outputs);
    return s.status() == QDataStream::Ok;
}

bool writeLutAB(sTagIO& io, const cLUT& lut, bool aToB)
{
    QDataStream& s = *io.stream;
    s << quint8(lut.inputs) << quint8(lut.outputs) << quint16(0);
    const char zeros[20] = {};
    s.writeRawData(zeros, 20);
    uint32_t off[5] = {};
    auto curveElement = [&](const sCurveSet& set, int count) {
        for (int c = 0; c < count; ++c) {
            sCurve curve = set.curves[c];
            if (!writeCurve(s, curve, io.version))
                return false;
            const qint64 p = pos(s);
            for (qint64 k = 0; k < p % 4; ++k)
                s << quint8(0);
        }
        return true;
    };
    auto here = [&] { return uint32_t(pos(s) - io.tagStart); };
    const int bCount = aToB ? lut.outputs : lut.inputs;
    const int aCount = aToB ? lut.inputs : lut.outputs;
    const int32_t bFlag = aToB ? cLUT::HasOutputCurves : cLUT::HasInputCurves;
    const int32_t aFlag = aToB ? cLUT::HasInputCurves : cLUT::HasOutputCurves;
    const sCurveSet& bSet = aToB ? lut.outputCurves : lut.inputCurves;
    const sCurveSet& aSet = aToB ? lut.inputCurves : lut.outputCurves;
    const int32_t matrixFlag = aToB ? cLUT::HasMatrix4 : cLUT::HasMatrix3;
    const int32_t mFlag = aToB ? cLUT::HasCurves4 : cLUT::HasCurves3;
    const sCurveSet& mSet = aToB ? lut.curves4 : lut.curves3;
    if (lut.flags & bFlag) {
        off[0] = here();
        if (!curveElement(bSet, bCount))
            return false;
    }
    if (lut.flags & matrixFlag) {
        off[1] = here();
        const auto& M = aToB ? lut.matrix4 : lut.matrix3;
        const auto& O = aToB ? lut.offset4 : lut.offset3;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                s << quint32(uint32_t(M[r][c]));
        for (int r = 0; r < 3; ++r)
            s << quint32(uint32_t(O[r]));
    }
    if (lut.flags & mFlag) {
        off[2] = here();
        if (!curveElement(mSet, bCount))
            return false;
    }
    if (lut.flags & cLUT::HasCLUT) {
        off[3] = here();
        for (int k = 0; k < 16; ++k)
            s << quint8(lut.interp.gridPoints);
        s << quint8(lut.precision) << quint8(0) << quint8(0) << quint8(0);
        if (lut.precision == 1)
            for (uint16_t v : lut.table)
                s << quint8((v + 127) / 257);
        else if (lut.precision == 2)
            for (uint16_t v : lut.table)
                s << quint16(v);
    }
    if (lut.flags & aFlag) {
        off[4] = here();
        if (!curveElement(aSet, aCount))
            return false;
    }
    const qint64 end = pos(s);
    if (!seekTo(s, io.tagStart + 12))
        return false;
    for (uint32_t v : off)
        s << quint32(v);
    return seekTo(s, end) && s.status() == QDataStream::Ok;
}

bool writeLut(sTagIO& io)
{
    QDataStream& s = *io.stream;
    const cLUT& lut = std::get<cLUT>(*io.value);
    const uint32_t t = lut.tagType;
    if (t != iccSig("mft1") && t != iccSig("mft2") && t != iccSig("mAB ") && t != iccSig("mBA ")) {
        qCCritical(lcCMM, "Bad tag signature %x found\n", t);
        return false;
    }
    writeTagBase(s, t);
    if (t == iccSig("mft2"))
        return writeLut16(s, lut);
    if (t == iccSig("mft1"))
        return writeLut8(s, lut);
    return writeLutAB(io, lut, t == iccSig("mAB "));
}

sCIEXYZ normalisedXYZ(float X, float Y, float Z)
{
    while (X > 2.0f && Y > 2.0f && Z > 2.0f) {
        X *= 0.1f;
        Y *= 0.1f;
        Z *= 0.1f;
    }
    return { X, Y, Z };
}

} // namespace

// ---- public helpers ----

int32_t toS15Fixed16(float v)
{
    return roundToInt32(double(v) * 65536.0);
}

float fromS15Fixed16(int32_t v) { return float(v) * (1.0f / 65536.0f); }

bool isLinearTableSet(const sCurve* curves, int count)
{
    for (int c = 0; c < count; ++c)
        if (!isLinearTable(curves[c].table))
            return false;
    return true;
}

TagGroup tagGroupOf(uint32_t t)
{
    if (tagIn(t, { iccSig("desc"), iccSig("cprt"), iccSig("dmnd"), iccSig("dmdd"), iccSig("vued"), iccSig("targ") }))
        return TagGroup::Text;
    if (tagIn(t, { iccSig("wtpt"), iccSig("bkpt"), iccSig("rXYZ"), iccSig("gXYZ"), iccSig("bXYZ") }))
        return TagGroup::XYZ;
    if (t == iccSig("chad"))
        return TagGroup::Chad;
    if (tagIn(t, { iccSig("rTRC"), iccSig("gTRC"), iccSig("bTRC"), iccSig("kTRC") }))
        return TagGroup::Curve;
    if (tagIn(t, { iccSig("A2B0"), iccSig("A2B1"), iccSig("A2B2"), iccSig("B2A0"), iccSig("B2A1"), iccSig("B2A2"),
            iccSig("gamt"), iccSig("pre0"), iccSig("pre1"), iccSig("pre2") }))
        return TagGroup::LUT;
    if (t == iccSig("chrm"))
        return TagGroup::Chrm;
    if (t == iccSig("calt"))
        return TagGroup::DateTime;
    return TagGroup::Raw;
}

TagValuePtr tagCreate(uint32_t sig, const TagValue* source, qint64 size)
{
    if (source) {
        if (const auto* raw = std::get_if<sUnknownTag>(source); raw && raw->check != sUnknownTag::kCheck)
            qFatal("destroy_sUnknownTag: invalid memory block");
        return std::make_unique<TagValue>(*source);
    }
    switch (tagGroupOf(sig)) {
    case TagGroup::Text: return std::make_unique<TagValue>(QString());
    case TagGroup::XYZ: return std::make_unique<TagValue>(sCIEXYZ());
    case TagGroup::Chad: return std::make_unique<TagValue>(sMatrix3());
    case TagGroup::Curve: return std::make_unique<TagValue>(sCurve());
    case TagGroup::LUT: return std::make_unique<TagValue>(cLUT());
    case TagGroup::Chrm: return std::make_unique<TagValue>(sChromaticity());
    case TagGroup::DateTime: return std::make_unique<TagValue>(QDateTime());
    case TagGroup::Raw:
        if (size <= 0)
            qFatal("create_sUnknownTag: Block size not defined");
        return std::make_unique<TagValue>(sUnknownTag { sUnknownTag::kCheck, QByteArray(int(size), '\0') });
    }
    return nullptr;
}

TagValuePtr tagRead(sTagIO& io, qint64 size)
{
    QDataStream& s = *io.stream;
    switch (tagGroupOf(io.tagSignature)) {
    case TagGroup::Text: return readText(io, size);
    case TagGroup::XYZ: {
        icTagBase base;
        if (!readTagBase(s, base))
            return nullptr;
        if (base.sig != iccSig("XYZ ") && base.sig != kXYZOld)
            { qCCritical(lcCMM, "Bad tag signature %x found\n", base.sig); return corrupt(s); }
        const float X = s15(s), Y = s15(s), Z = s15(s);
        return std::make_unique<TagValue>(normalisedXYZ(X, Y, Z));
    }
    case TagGroup::Chad: {
        icTagBase base;
        if (!readTagBase(s, base))
            return nullptr;
        if (base.sig != iccSig("sf32"))
            { qCCritical(lcCMM, "Bad tag signature %x found\n", base.sig); return corrupt(s); }
        if (size < 44 || size > 55)
            { qCCritical(lcCMM, "Bad array size of %lu entries.\n", (unsigned long)(size / 12)); return corrupt(s); }
        sMatrix3 m;
        for (auto& row : m.m)
            for (float& v : row)
                v = s15(s);
        return std::make_unique<TagValue>(m);
    }
    case TagGroup::Curve: return readCurve(s);
    case TagGroup::LUT: return readLut(io);
    case TagGroup::Chrm: {
        icTagBase base;
        if (!readTagBase(s, base))
            return nullptr;
        if (base.sig != iccSig("chrm"))
            { qCCritical(lcCMM, "Bad tag signature %x found\n", base.sig); return corrupt(s); }
        const int channels = u16(s);
        u16(s);
        if (channels != 3)
            { qCCritical(lcCMM, "Bad channels count %d.\n", channels); return corrupt(s); }
        sChromaticity c;
        for (auto& ch : c.channels) {
            ch.x = s15(s);
            ch.y = s15(s);
            ch.Y = 1.0f;
        }
        return std::make_unique<TagValue>(c);
    }
    case TagGroup::DateTime: {
        icTagBase base;
        if (!readTagBase(s, base))
            return nullptr;
        if (base.sig != iccSig("dtim"))
            { qCCritical(lcCMM, "Bad tag signature %x found\n", base.sig); return corrupt(s); }
        uint16_t d[6];
        for (auto& v : d)
            v = u16(s);
        return std::make_unique<TagValue>(headerDateToDateTime(d));
    }
    case TagGroup::Raw: {
        if (size <= 0)
            qFatal("create_sUnknownTag: Block size not defined");
        const qint64 n = std::min(size, io.limit);
        QByteArray bytes(int(std::max<qint64>(n, 0)), '\0');
        const int got = n > 0 ? s.readRawData(bytes.data(), int(n)) : 0;
        if (got <= 0) {
            markCorrupt(s);
            return nullptr;
        }
        bytes.resize(got);
        return std::make_unique<TagValue>(sUnknownTag { sUnknownTag::kCheck, bytes });
    }
    }
    return nullptr;
}

qint64 tagValueBytes(const TagValue& value)
{
    const auto curveSet = [](const sCurveSet& set) {
        qint64 n = 0;
        for (const sCurve& c : set.curves)
            n += qint64(c.table.size()) * 2;
        return n;
    };
    if (const auto* text = std::get_if<QString>(&value))
        return qint64(sizeof(TagValue)) + 2 * qint64(text->size());
    if (const auto* curve = std::get_if<sCurve>(&value))
        return qint64(sizeof(TagValue)) + 2 * qint64(curve->table.size());
    if (const auto* lut = std::get_if<cLUT>(&value))
        return qint64(sizeof(TagValue)) + 2 * qint64(lut->table.size()) + curveSet(lut->inputCurves)
            + curveSet(lut->outputCurves) + curveSet(lut->curves3) + curveSet(lut->curves4);
    if (const auto* raw = std::get_if<sUnknownTag>(&value))
        return qint64(sizeof(TagValue)) + raw->bytes.size();
    return qint64(sizeof(TagValue));
}

bool tagWrite(sTagIO& io)
{
    QDataStream& s = *io.stream;
    const TagValue& v = *io.value;
    switch (tagGroupOf(io.tagSignature)) {
    case TagGroup::Text: return std::holds_alternative<QString>(v) && writeText(io);
    case TagGroup::XYZ: {
        const auto* xyz = std::get_if<sCIEXYZ>(&v);
        if (!xyz)
            return false;
        writeTagBase(s, iccSig("XYZ "));
        putS15(s, xyz->X);
        putS15(s, xyz->Y);
        putS15(s, xyz->Z);
        break;
    }
    case TagGroup::Chad: {
        const auto* m = std::get_if<sMatrix3>(&v);
        if (!m)
            return false;
        writeTagBase(s, iccSig("sf32"));
        for (const auto& row : m->m)
            for (float e : row)
                putS15(s, e);
        break;
    }
    case TagGroup::Curve: {
        const auto* c = std::get_if<sCurve>(&v);
        return c && writeCurve(s, *c, io.version);
    }
    case TagGroup::LUT: return std::holds_alternative<cLUT>(v) && writeLut(io);
    case TagGroup::Chrm: {
        const auto* c = std::get_if<sChromaticity>(&v);
        if (!c)
            return false;
        writeTagBase(s, iccSig("chrm"));
        s << quint16(3) << quint16(0);
        for (const auto& ch : c->channels) {
            putS15(s, ch.x);
            putS15(s, ch.y);
        }
        break;
    }
    case TagGroup::DateTime: {
        const auto* d = std::get_if<QDateTime>(&v);
        if (!d)
            return false;
        writeTagBase(s, iccSig("dtim"));
        uint16_t date[6];
        dateTimeToHeaderDate(*d, date);
        for (uint16_t x : date)
            s << quint16(x);
        break;
    }
    case TagGroup::Raw: {
        const auto* raw = std::get_if<sUnknownTag>(&v);
        if (!raw)
            return false;
        s.writeRawData(raw->bytes.constData(), raw->bytes.size());
        break;
    }
    }
    return s.status() == QDataStream::Ok;
}

bool readProfileHeader(QDataStream& s, icHeader& h)
{
    h.size = u32(s);
    h.cmmType = u32(s);
    h.version = u32(s);
    h.deviceClass = u32(s);
    h.colorSpace = u32(s);
    h.pcs = u32(s);
    for (auto& d : h.date)
        d = u16(s);
    h.magic = u32(s);
    h.platform = u32(s);
    h.flags = u32(s);
    h.manufacturer = u32(s);
    h.model = u32(s);
    h.attributes[0] = u32(s);
    h.attributes[1] = u32(s);
    h.renderingIntent = u32(s);
    for (auto& v : h.illuminant)
        v = int32_t(u32(s));
    h.creator = u32(s);
    uint8_t tail[44];
    readBytes(s, reinterpret_cast<char*>(tail), 44);
    std::memcpy(h.profileID, tail, 16);
    std::memcpy(h.reserved, tail + 16, 28);
    if (s.status() != QDataStream::Ok || h.magic != iccSig("acsp")) {
        qCCritical(lcCMM, "Corrupted profile header\n");
        markCorrupt(s);
        return false;
    }
    return true;
}

void writeProfileHeader(QDataStream& s, const icHeader& h)
{
    s << quint32(h.size) << quint32(h.cmmType) << quint32(h.version) << quint32(h.deviceClass) << quint32(h.colorSpace)
      << quint32(h.pcs);
    for (uint16_t d : h.date)
        s << quint16(d);
    s << quint32(h.magic) << quint32(h.platform) << quint32(h.flags) << quint32(h.manufacturer) << quint32(h.model)
      << quint32(h.attributes[0]) << quint32(h.attributes[1]) << quint32(h.renderingIntent);
    for (int32_t v : h.illuminant)
        s << quint32(uint32_t(v));
    s << quint32(h.creator);
    uint8_t tail[44];
    std::memcpy(tail, h.profileID, 16);
    std::memcpy(tail + 16, h.reserved, 28);
    s.writeRawData(reinterpret_cast<const char*>(tail), 44);
}

void readTagEntry(QDataStream& s, icTagEntry& e)
{
    e.sig = u32(s);
    e.offset = u32(s);
    e.size = u32(s);
}

void writeTagEntry(QDataStream& s, const icTagEntry& e) { s << quint32(e.sig) << quint32(e.offset) << quint32(e.size); }

bool readTagBase(QDataStream& s, icTagBase& b)
{
    b.sig = u32(s);
    b.reserved = u32(s);
    if (b.sig == 0) {
        qCCritical(lcCMM, "Bad icTagBase\n");
        markCorrupt(s);
        return false;
    }
    return true;
}

void writeTagBase(QDataStream& s, uint32_t typeSignature) { s << quint32(typeSignature) << quint32(0); }

bool padTag(QDataStream& s)
{
    const qint64 p = pos(s);
    for (qint64 k = p; k % 4 != 0; ++k)
        s << quint8(0);
    return s.status() == QDataStream::Ok;
}

QDateTime headerDateToDateTime(const uint16_t d[6])
{
    return QDateTime(QDate(d[0], d[1], d[2]), QTime(d[3], d[4], d[5]), Qt::LocalTime);
}

void dateTimeToHeaderDate(const QDateTime& dt, uint16_t d[6])
{
    const QDate date = dt.date();
    const QTime time = dt.time();
    d[0] = uint16_t(date.year());
    d[1] = uint16_t(date.month());
    d[2] = uint16_t(date.day());
    d[3] = uint16_t(std::max(time.hour(), 0));
    d[4] = uint16_t(std::max(time.minute(), 0));
    d[5] = uint16_t(std::max(time.second(), 0));
}

sCIEXYZ illuminantFromHeader(const int32_t v[3])
{
    return normalisedXYZ(fromS15Fixed16(v[0]), fromS15Fixed16(v[1]), fromS15Fixed16(v[2]));
}

void illuminantToHeader(const sCIEXYZ& xyz, int32_t v[3])
{
    v[0] = toS15Fixed16(xyz.X);
    v[1] = toS15Fixed16(xyz.Y);
    v[2] = toS15Fixed16(xyz.Z);
}

} // namespace Qorva::CMM
