#include "formats/png/PngFileStruct.h"

#include "cmm/ColorMath.h"
#include "cmm/cManagerCMM_Profile.h"
#include "cmm/sCurve.h"

#include <QBuffer>
#include <QIODevice>

#include <zlib.h>

#include <cmath>
#include <limits>
#include <cstring>

namespace Qorva::Document::FileFormat {

using Qorva::DataStorage::cManagerCMM_Profile;

namespace {

constexpr unsigned char kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

quint32 crcOf(quint32 crc, const void* data, qint64 n)
{
    const auto* p = static_cast<const Bytef*>(data);
    while (n > 0) {
        const uInt part = uInt(std::min<qint64>(n, 1 << 30));
        crc = quint32(crc32(crc, p, part));
        p += part;
        n -= part;
    }
    return crc;
}

quint32 crcOfType(quint32 type) { return PngFileStruct::crcAddU32(0, type); }

// The largest width or height of a PNG image, and the most pixels a decoded plane may hold.
constexpr quint32 kMaxDimension = 0x7FFFFFFF;
constexpr quint64 kMaxPixels = quint64(1) << 32;

} // namespace

PngFileStruct::PngFileStruct(QIODevice* device_) : BaseReadWrite(device_, BigEndian) {}

PngFileStruct::~PngFileStruct() = default;

quint32 PngFileStruct::crcAddU32(quint32 running, quint32 value)
{
    const unsigned char bytes[4] = {quint8(value >> 24), quint8(value >> 16), quint8(value >> 8), quint8(value)};
    return crcOf(running, bytes, 4);
}

qint64 PngFileStruct::filteredRowBytes(qint64 pixels) const
{
    return (qint64(bitDepth) * samplesPerPixel * pixels + 7) / 8;
}

quint32 PngFileStruct::readU32Crc(quint32& running)
{
    const quint32 v = ReadU32();
    running = crcAddU32(running, v);
    return v;
}

quint16 PngFileStruct::readU16Crc(quint32& running)
{
    const quint16 v = ReadU16();
    const unsigned char bytes[2] = {quint8(v >> 8), quint8(v)};
    running = crcOf(running, bytes, 2);
    return v;
}

quint8 PngFileStruct::readU8Crc(quint32& running)
{
    const quint8 v = ReadU8();
    running = crcOf(running, &v, 1);
    return v;
}

bool PngFileStruct::crcMatches(quint32 running) { return ReadU32() == running; }

qint64 PngFileStruct::seekChunk(quint32 type)
{
    const auto it = chunks.find(type);
    if (it == chunks.end())
        return -1;
    if (!Seek(it->second))
        throwFileFormatError("Seek error!");
    const quint32 length = ReadU32();
    ReadU32(); // type
    return length;
}

// --- index ------------------------------------------------------------------------------------------

void PngFileStruct::ReadChunks()
{
    chunks.clear();
    if (!Seek(8))
        throwFileFormatError("Seek error!");
    for (;;) {
        const qint64 at = Pos();
        const quint32 length = ReadU32();
        const quint32 type = ReadU32();
        if (type == pngChunk("IHDR")) {
            chunks.emplace(type, at);
            Skip(qint64(length) + 4);
            break;
        }
        if (type == pngChunk("CgBI"))
            chunks.emplace(type, at);
        if (!Skip(qint64(length) + 4) || Pos() >= Size())
            throwFileFormatError("Read error!");
    }
    while (!device->atEnd() && Pos() < Size()) {
        const qint64 at = Pos();
        const quint32 length = ReadU32();
        const quint32 type = ReadU32();
        chunks.emplace(type, at);
        if (type == pngChunk("IEND"))
            break;
        if (!Skip(qint64(length) + 4))
            break;
    }
    if (!chunks.count(pngChunk("IDAT")))
        throwFileFormatError("Missing 'IDAT' chunk!");
    if (!chunks.count(pngChunk("IEND")))
        throwFileFormatError("Missing 'IEND' chunk!");
    ReadHeader();
    ReadPalette();
    ReadResolution();
    cgbi = chunks.count(pngChunk("CgBI")) != 0;

    if (colorType & 1) {
        bool grey = !chunks.count(pngChunk("iCCP")) && !chunks.count(pngChunk("cHRM")) && !palette.empty();
        if (grey && bitDepth <= 8) {
            const size_t levels = size_t(1) << bitDepth;
            const unsigned stepValue = 255u / unsigned(levels - 1);
            const size_t n = std::min(levels, palette.size());
            for (size_t i = 0; i < n && grey; ++i) {
                const unsigned v = unsigned(i) * stepValue;
                grey = palette[i][0] == v && palette[i][1] == v && palette[i][2] == v;
            }
        } else if (grey) {
            // 16-bit indices: the ramp step is 255 / 65535 = 0, so only an all-black palette is grey.
            for (const auto& e : palette)
                grey = grey && e[0] == 0 && e[1] == 0 && e[2] == 0;
        }
        colorModel = grey ? 1 : 2;
    } else {
        colorModel = (colorType & 2) ? 2 : 1;
    }
    samplesPerPixel = quint8(((colorType & 1) || !(colorType & 2) ? 1 : 3) + ((colorType & 4) ? 1 : 0));
    elementType = bitDepth == 16 ? -2 : -1;
    checkSize();
    idatOffsets.clear();
    const auto range = chunks.equal_range(pngChunk("IDAT"));
    for (auto it = range.first; it != range.second; ++it)
        idatOffsets.push_back(it->second);
    std::sort(idatOffsets.begin(), idatOffsets.end());
    idatIndex = 0;
    idatRemaining = 0;
}

void PngFileStruct::checkSize() const
{
    // Sizes are checked in 64 bits: a decoded plane and a filtered row must fit the reader's limits.
    if (width > kMaxDimension || height > kMaxDimension || quint64(width) * height > kMaxPixels
        || filteredRowBytes(width) + 1 > qint64(0x7FFFFFF0))
        throwFileFormatError("Image is too large!");
}

void PngFileStruct::ReadHeader()
{
    const qint64 length = seekChunk(pngChunk("IHDR"));
    if (length != 13)
        throwFileFormatError("Damaged file!");
    quint32 running = crcOfType(pngChunk("IHDR"));
    width = readU32Crc(running);
    if (width == 0)
        throwFileFormatError("Image width is zero!");
    height = readU32Crc(running);
    if (height == 0)
        throwFileFormatError("Image height is zero!");
    bitDepth = readU8Crc(running);
    if (bitDepth != 1 && bitDepth != 2 && bitDepth != 4 && bitDepth != 8 && bitDepth != 16)
        throwFileFormatError("Invalid bit depth!");
    colorType = readU8Crc(running);
    if (colorType != 0 && colorType != 2 && colorType != 3 && colorType != 4 && colorType != 6)
        throwFileFormatError("Invalid color type!");
    compressionMethod = readU8Crc(running);
    if (compressionMethod != 0)
        throwFileFormatError("Unknown compression method!");
    filterMethod = readU8Crc(running);
    if (filterMethod != 0)
        throwFileFormatError("Unknown filter method!");
    interlaceMethod = readU8Crc(running);
    if (interlaceMethod > 1)
        throwFileFormatError("Unknown interlace method!");
    if (!crcMatches(running))
        throwFileFormatError("CRC error!");
}

void PngFileStruct::ReadPalette()
{
    palette.clear();
    const qint64 length = seekChunk(pngChunk("PLTE"));
    if (length < 0)
        return;
    if (length > 768)
        throwFileFormatError("Invalid palette size!");
    unsigned char bytes[768];
    if (BaseReadWrite::RawReadBytes(bytes, length) != length)
        throwFileFormatError("Read error!");
    const quint32 running = crcOf(crcOfType(pngChunk("PLTE")), bytes, length);
    palette.resize(size_t(length / 3));
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
    // The bytes of a length that is not a multiple of 3 still count in the CRC.
    if (!crcMatches(running))
        throwFileFormatError("CRC error!");
}

bool PngFileStruct::ReadResolution()
{
    if (seekChunk(pngChunk("pHYs")) != 9)
        return false;
    quint32 running = crcOfType(pngChunk("pHYs"));
    const quint32 x = readU32Crc(running);
    const quint32 y = readU32Crc(running);
    const quint8 unit = readU8Crc(running);
    if (!crcMatches(running) || x == 0 || y == 0 || unit != 1)
        return false;
    xResolution = x * 0.0254;
    yResolution = y * 0.0254;
    return true;
}

bool PngFileStruct::ReadTime()
{
    if (seekChunk(pngChunk("tIME")) != 7)
        return false;
    quint32 running = crcOfType(pngChunk("tIME"));
    const int year = readU16Crc(running);
    const int month = readU8Crc(running);
    const int day = readU8Crc(running);
    const int hour = readU8Crc(running);
    const int minute = readU8Crc(running);
    const int second = readU8Crc(running);
    if (!crcMatches(running))
        return false;
    const QDateTime time(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
    if (!time.isValid())
        return false;
    modificationTime = time;
    return true;
}

bool PngFileStruct::ReadTransparency()
{
    const qint64 length = seekChunk(pngChunk("tRNS"));
    if (length < 0)
        return false;
    // A length beyond the bytes left fails before anything is allocated.
    if (length + 4 > Size() - Pos())
        throwFileFormatError("Read error!");
    quint32 running = crcOfType(pngChunk("tRNS"));
    switch (colorType & 3) {
    case 0: transparentGray = readU16Crc(running); break;
    case 2:
        for (auto& v : transparentRgb)
            v = readU16Crc(running);
        break;
    case 3:
        transparency.resize(size_t(length));
        if (BaseReadWrite::RawReadBytes(transparency.data(), length) != length)
            throwFileFormatError("Read error!");
        running = crcOf(running, transparency.data(), length);
        break;
    default: return false;
    }
    if (crcMatches(running))
        return true;
    transparency.clear();
    return false;
}

bool PngFileStruct::ReadBackground()
{
    const qint64 length = seekChunk(pngChunk("bKGD"));
    quint32 running = crcOfType(pngChunk("bKGD"));
    switch (length) {
    case 1: backgroundIndex = readU8Crc(running); break;
    case 2: backgroundGray = readU16Crc(running); break;
    case 6:
        for (auto& v : backgroundRgb)
            v = readU16Crc(running);
        break;
    default: return false;
    }
    return crcMatches(running);
}

// --- colour chunks ------------------------------------------------------------------------------------

namespace {

bool nearSRGB(double value, double reference) { return std::abs(int((value - reference) * 1000.0)) <= 2; }

} // namespace

void PngFileStruct::ReadProfile(ProfileHandle& profile)
{
    if (const qint64 length = seekChunk(pngChunk("iCCP")); length >= 0) {
        if (length + 4 > Size() - Pos())
            throwFileFormatError("Read error!");
        quint32 running = crcOfType(pngChunk("iCCP"));
        qint64 nameBytes = 0;
        bool terminated = false;
        while (nameBytes < length) {
            ++nameBytes;
            if (readU8Crc(running) == 0) {
                terminated = true;
                break;
            }
        }
        // A name that runs to the chunk's end leaves no method byte: the chunk gives no profile.
        if (!terminated || nameBytes >= length)
            return;
        if (readU8Crc(running) != 0)
            throwFileFormatError("Unknown profile compression method!");
        const qint64 dataBytes = length - nameBytes - 1;
        const QByteArray compressed = ReadByteArray(dataBytes);
        if (compressed.size() != dataBytes)
            throwFileFormatError("Read error!");
        running = crcOf(running, compressed.constData(), compressed.size());
        if (!crcMatches(running))
            throwFileFormatError("CRC error!");
        QByteArray inflated;
        if (!inflateBytes(compressed, cgbi, inflated, MaxProfileBytes))
            return;
        profile = ProfileHandle(new CMM::cProfile());
        if (!profile->loadFromMemory(inflated.constData(), int32_t(inflated.size())))
            profile.reset();
        return;
    }
    if (seekChunk(pngChunk("sRGB")) >= 0) {
        if (colorModel != 2)
            return;
        quint32 running = crcOfType(pngChunk("sRGB"));
        const quint8 intent = readU8Crc(running);
        if (!crcMatches(running))
            throwFileFormatError("CRC error!");
        if (ProfileHandle copy = workingProfileCopy(2, intent))
            profile = copy;
        return;
    }
    if (seekChunk(pngChunk("cHRM")) >= 0) {
        quint32 running = crcOfType(pngChunk("cHRM"));
        double v[8];
        for (double& d : v)
            d = readU32Crc(running) / 100000.0;
        if (!crcMatches(running))
            throwFileFormatError("CRC error!");
        CMM::sCIExyY d65;
        CMM::WhitePointFromTemp(d65, 6504);
        if (nearSRGB(v[2], 0.64) && nearSRGB(v[3], 0.33) && nearSRGB(v[4], 0.30) && nearSRGB(v[5], 0.60)
            && nearSRGB(v[6], 0.15) && nearSRGB(v[7], 0.06) && nearSRGB(v[0], d65.x) && nearSRGB(v[1], d65.y))
            return;
        // A y of 0 has no chromaticity: no profile is built from it.
        if (v[1] == 0 || v[3] == 0 || v[5] == 0 || v[7] == 0)
            return;
        CMM::sCurve curves[3];
        if (seekChunk(pngChunk("gAMA")) >= 0) {
            quint32 gammaCrc = crcOfType(pngChunk("gAMA"));
            const quint32 gamma = readU32Crc(gammaCrc);
            if (!crcMatches(gammaCrc))
                throwFileFormatError("CRC error!");
            if (gamma == 0)
                return;
            const float g = float(gamma / 100000.0);
            CMM::buildParametricCurve(curves[0], 1024, -1, &g);
        } else {
            const float params[5] = {2.4f, float(1 / 1.055), float(0.055 / 1.055), float(1 / 12.92), 0.04045f};
            CMM::buildParametricCurve(curves[0], 1024, 4, params);
        }
        curves[1] = curves[0];
        curves[2] = curves[0];
        const CMM::sCIExyY white{float(v[0]), float(v[1]), 1.0f};
        const CMM::sCIExyY primaries[3] = {
            {float(v[2]), float(v[3]), 1.0f}, {float(v[4]), float(v[5]), 1.0f}, {float(v[6]), float(v[7]), 1.0f}};
        if (ProfileHandle built = CMM::createRGBProfile(&white, primaries, curves))
            profile = built;
    }
}

namespace {

// Runs an initialised zlib stream over input in 4096-byte output steps until it reports its end;
// any other result, or output beyond maxOutput, fails. The stream is ended either way.
template <typename Step, typename End>
bool runZlib(z_stream& z, const QByteArray& input, QByteArray& output, qint64 maxOutput, Step step, End end)
{
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    z.avail_in = uInt(input.size());
    unsigned char chunk[4096];
    int rc = Z_OK;
    output.clear();
    do {
        z.next_out = chunk;
        z.avail_out = sizeof(chunk);
        rc = step(&z);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        const qint64 produced = qint64(sizeof(chunk) - z.avail_out);
        if (output.size() + produced > maxOutput) {
            rc = Z_MEM_ERROR;
            break;
        }
        output.append(reinterpret_cast<const char*>(chunk), int(produced));
    } while (rc != Z_STREAM_END);
    end(&z);
    return rc == Z_STREAM_END;
}

} // namespace

bool PngFileStruct::inflateBytes(const QByteArray& input, bool raw, QByteArray& output, qint64 maxOutput)
{
    z_stream z{};
    if ((raw ? inflateInit2(&z, -15) : inflateInit(&z)) != Z_OK)
        return false;
    return runZlib(z, input, output, maxOutput, [](z_stream* s) { return inflate(s, Z_NO_FLUSH); }, inflateEnd);
}

bool PngFileStruct::deflateBytes(const QByteArray& input, QByteArray& output)
{
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    return runZlib(z, input, output, std::numeric_limits<int>::max(), [](z_stream* s) { return deflate(s, Z_FINISH); },
                   deflateEnd);
}

// --- image data -----------------------------------------------------------------------------------------

qint64 PngFileStruct::RawReadBytes(void* buffer, qint64 count)
{
    auto* out = static_cast<unsigned char*>(buffer);
    qint64 delivered = 0;
    while (delivered < count) {
        if (idatRemaining == 0) {
            if (idatIndex >= idatOffsets.size())
                break;
            if (!Seek(idatOffsets[idatIndex++]))
                break;
            idatRemaining = ReadU32();
            crc = crcAddU32(0, ReadU32());
            if (idatRemaining == 0) {
                if (!crcMatches(crc))
                    throwFileFormatError("CRC error!");
                continue;
            }
        }
        const qint64 want = std::min<qint64>(count - delivered, idatRemaining);
        const qint64 got = BaseReadWrite::RawReadBytes(out + delivered, want);
        if (got <= 0)
            break;
        crc = crcOf(crc, out + delivered, got);
        idatRemaining -= quint32(got);
        delivered += got;
        if (idatRemaining == 0 && !crcMatches(crc))
            throwFileFormatError("CRC error!");
        if (got < want)
            break;
    }
    return delivered;
}

qint64 PngFileStruct::RawWriteBytes(const void* data, qint64 count)
{
    if (count <= 0)
        return 0;
    constexpr quint32 capacity = 16384;
    if (idatBuffer.size() < capacity)
        idatBuffer.resize(capacity);
    if (idatRemaining == 0)
        crc = crcOfType(pngChunk("IDAT"));
    crc = crcOf(crc, data, count);
    if (idatRemaining + count <= capacity) {
        std::memcpy(idatBuffer.data() + idatRemaining, data, size_t(count));
        idatRemaining += quint32(count);
        return count;
    }
    WriteU32(quint32(idatRemaining + count));
    WriteU32(pngChunk("IDAT"));
    BaseReadWrite::RawWriteBytes(idatBuffer.data(), idatRemaining);
    BaseReadWrite::RawWriteBytes(data, count);
    WriteU32(crc);
    idatRemaining = 0;
    return count;
}

// --- writing chunks ---------------------------------------------------------------------------------------

void PngFileStruct::writeChunk(quint32 type, const QByteArray& data)
{
    WriteU32(quint32(data.size()));
    WriteU32(type);
    BaseReadWrite::RawWriteBytes(data.constData(), data.size());
    WriteU32(crcOf(crcOfType(type), data.constData(), data.size()));
}

void PngFileStruct::WriteHeader()
{
    BaseReadWrite::RawWriteBytes(kSignature, 8);
    QByteArray d;
    for (quint32 v : {width, height})
        for (int s = 24; s >= 0; s -= 8)
            d.append(char(v >> s));
    d.append(char(bitDepth)).append(char(colorType)).append(char(compressionMethod));
    d.append(char(filterMethod)).append(char(interlaceMethod));
    writeChunk(pngChunk("IHDR"), d);
}

void PngFileStruct::WriteTime()
{
    const QDate date = modificationTime.date();
    const QTime time = modificationTime.time();
    QByteArray d;
    d.append(char(date.year() >> 8)).append(char(date.year()));
    d.append(char(date.month())).append(char(date.day()));
    d.append(char(time.hour())).append(char(time.minute())).append(char(time.second()));
    writeChunk(pngChunk("tIME"), d);
}

void PngFileStruct::WriteSoftware()
{
    QByteArray d("Software");
    d.append('\0');
    d.append(SoftwareName());
    writeChunk(pngChunk("tEXt"), d);
}

void PngFileStruct::WriteResolution(quint32 x, quint32 y)
{
    QByteArray d;
    for (quint32 v : {x, y})
        for (int s = 24; s >= 0; s -= 8)
            d.append(char(v >> s));
    d.append(char(1));
    writeChunk(pngChunk("pHYs"), d);
}

void PngFileStruct::WriteProfile(const ProfileHandle& profile)
{
    if (!profile)
        return;
    const QString description = profile->description();
    QByteArray name = description.isEmpty() ? QByteArray("P") : description.toLatin1();
    name = name.left(79);
    QBuffer buffer;
    if (!profile->save(&buffer))
        return;
    QByteArray compressed;
    if (!deflateBytes(buffer.data(), compressed))
        return;
    QByteArray d = name;
    d.append('\0').append('\0');
    d.append(compressed);
    writeChunk(pngChunk("iCCP"), d);
}

void PngFileStruct::WriteEnd()
{
    WriteU32(0);
    WriteU32(pngChunk("IEND"));
    WriteU32(0xAE426082u);
}

} // namespace Qorva::Document::FileFormat
