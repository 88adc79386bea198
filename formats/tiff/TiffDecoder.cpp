// The strip and tile decoders: one frame over the sample kind (packed integers of 1 to 15 bits,
// 8-, 16-, 24-, 32- and 64-bit integers, 16-, 24-, 32- and 64-bit floating point) and the element
// type of the planes (u8 up to 8 bits, u16 up to 16 bits, float above and for floating point).
//
// The frame reads one strip row or one tile at a time, maps its samples to the channels of the
// colour model (palette, Lab and WhiteIsZero included), undoes the predictor and writes the row or
// tile into the plane; a reduced plane takes the top-left pixel of each factor x factor block and
// a preview is cut from the rows and tiles of the full decode in the same pass.
#include "formats/Orientation.h"
#include "formats/tiff/TiffCodec.h"
#include "formats/tiff/TiffFileStruct.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace Qorva::Document::FileFormat {

using namespace Qorva::DataStorage;

namespace {

constexpr unsigned kLayouts[] = {0, GrayLayout, RGBLayout, CMYKLayout, LabLayout};

// --- Sample readers: sample i of a line of raw elements, in host order ----------------------------

struct PackedSamples
{
    static constexpr int bytes = 1;
    static constexpr bool isFloat = false;
    static quint64 get(const quint8* line, quint64 i, int width)
    {
        return TiffFileStruct::GetPackedSample(line, i, width);
    }
};

template <typename T, int Bytes = int(sizeof(T))>
struct WholeSamples
{
    static constexpr int bytes = Bytes;
    static constexpr bool isFloat = std::is_floating_point_v<T>;
    static T get(const quint8* line, quint64 i, int)
    {
        if constexpr (Bytes == 3) {
            const quint8* p = line + 3 * i;
            return T(quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16);
        } else {
            T v;
            std::memcpy(&v, line + i * Bytes, Bytes);
            return v;
        }
    }
};

// --- Sample kinds: how a raw sample becomes a channel value -------------------------------------

template <typename E>
struct ElementOps
{
    using Elem = E;
    static constexpr Elem maxValue = std::is_floating_point_v<E> ? E(1) : E(std::numeric_limits<E>::max());
    static Elem mapComponent(quint16 c)
    {
        if constexpr (std::is_same_v<E, quint8>)
            return quint8(c >> 8);
        else if constexpr (std::is_same_v<E, quint16>)
            return c;
        else
            return float(c) / 65535.0f;
    }
    static Elem invert(Elem v) { return Elem(maxValue - v); }
};

// Unsigned integers of width bits (SampleFormat 2 is read alike): widened as
// floor(v x max / (2^width - 1)) into u8 and u16; into float as v / (2^24 - 1) in single
// precision, v / (2^32 - 1) in double precision, v x 2^-64 in double precision.
template <typename E, class Reader>
struct IntegerKind : ElementOps<E>
{
    using Elem = E;
    using Raw = quint64;
    using R = Reader;
    int width = 8;
    quint64 mask = 0xFF;

    explicit IntegerKind(int w) : width(w), mask(w >= 64 ? ~quint64(0) : (quint64(1) << w) - 1) {}
    Raw get(const quint8* line, quint64 i) const { return Raw(Reader::get(line, i, width)); }
    Raw add(Raw sum, Raw d) const { return (sum + d) & mask; }
    Elem value(Raw v) const
    {
        if constexpr (std::is_floating_point_v<E>) {
            if (width == 24)
                return float(v) / 16777215.0f;
            if (width == 32)
                return float(double(v) / 4294967295.0);
            return float(double(v) * 5.421010862427522e-20);
        } else {
            if (mask == ElementOps<E>::maxValue)
                return Elem(v);
            return Elem(v * ElementOps<E>::maxValue / mask);
        }
    }
    Elem sumValue(Raw v) const { return value(v); }
    Elem alphaValue(Raw v) const { return value(v); }
    quint32 index(Raw v) const { return quint32(v & 0xFFFF); }
    // Two's complement to offset form.
    Elem labShift(Elem e, Raw v) const
    {
        if constexpr (std::is_floating_point_v<E>)
            return e + 0.5f - ((v >> (width - 1)) & 1 ? 1.0f : 0.0f);
        else
            return Elem(e ^ (ElementOps<E>::maxValue / 2 + 1));
    }
};

// Floating-point samples: a sample read directly is limited to 0 to 1 (a 32- or 64-bit NaN
// passes, a half or 24-bit NaN gives 0); predictor sums and the alpha of palette images are
// taken unclamped, in single precision.
template <class Reader, int Bits>
struct FloatKind : ElementOps<float>
{
    using Elem = float;
    using Raw = double;
    using R = Reader;

    explicit FloatKind(int) {}
    Raw get(const quint8* line, quint64 i) const
    {
        if constexpr (Bits == 16) {
            return TiffFileStruct::HalfValue(quint16(Reader::get(line, i, 16)));
        } else if constexpr (Bits == 24) {
            return TiffFileStruct::Float24Value(line + 3 * i);
        } else {
            return Raw(Reader::get(line, i, Bits));
        }
    }
    Raw add(Raw sum, Raw d) const { return double(float(sum) + float(d)); }
    Elem value(Raw v) const
    {
        if (std::isnan(v))
            return (Bits == 16 || Bits == 24) ? 0.0f : float(v);
        return float(v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v);
    }
    Elem sumValue(Raw v) const { return float(v); }
    Elem alphaValue(Raw v) const { return float(v); }
    quint32 index(Raw v) const
    {
        if (!(std::fabs(v) < 9.0e18))
            return 0;
        return quint32(quint64(qint64(v)) & 0xFFFF);
    }
    // Float a and b are signed, -0.5 to 0.5 (as the writer stores them): limited to that range
    // before the shift into offset form.
    Elem labShift(Elem, Raw v) const
    {
        if (std::isnan(v))
            return 0.5f;
        return float(v < -0.5 ? -0.5 : v > 0.5 ? 0.5 : v) + 0.5f;
    }
};

// Undoes the floating-point predictor on one line of count samples of bytes each, stride samples
// per pixel: the bytes are summed across the line, then the byte planes (most significant first)
// are put together into host-order samples.
void undoFloatPredictor(quint8* line, qint64 count, int bytes, int stride, std::vector<quint8>& scratch)
{
    const qint64 total = count * bytes;
    for (qint64 i = stride; i < total; ++i)
        line[i] = quint8(line[i] + line[i - stride]);
    scratch.assign(line, line + total);
    for (qint64 s = 0; s < count; ++s) {
        quint8* out = line + s * bytes;
        for (int b = 0; b < bytes; ++b) {
            // Plane b holds byte b counted from the most significant; host order is little-endian
            // in the buffers the readers take (3-byte elements least significant first).
            const quint8 v = scratch[size_t(b * count + s)];
            if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
                out[bytes - 1 - b] = v;
            else
                out[bytes == 3 ? 2 - b : b] = v;
        }
    }
}

struct Params
{
    int width = 0;
    int height = 0;
    int model = 0;
    int n = 0;               // channels of the transfer layout
    int rawSpp = 1;          // samples per pixel of a line (spp, or 1 for separate planes)
    int roles = 0;           // samples used per pixel: channels, or index (+ alpha) for a palette
    bool palette = false;
    bool alpha = false;
    bool lab = false;
    bool whiteIsZero = false;
    bool separate = false;
    int predictor = 1;
    int bits = 8;
};

template <class K>
class Frame
{
public:
    using Elem = typename K::Elem;
    using Raw = typename K::Raw;
    static constexpr int kMaxRoles = 8;

    Frame(TiffFileStruct& tiff, const Params& p, const K& kind) : t(tiff), p(p), k(kind) {}

    void run(PixelPlane& plane, PixelPlane* preview, unsigned factor, unsigned previewFactor, ProgressData* progress);

private:
    // One pixel's sample for a role: palette index or alpha, or a channel with its fixes.
    void put(Elem* px, int role, Raw v, bool summed) const
    {
        if (p.palette) {
            if (role == 0) {
                const quint32 i = k.index(v);
                // An index past the ColorMap gives black.
                if (i < t.colorMap.size()) {
                    const auto& e = t.colorMap[i];
                    px[0] = k.mapComponent(e.red);
                    px[1] = k.mapComponent(e.green);
                    px[2] = k.mapComponent(e.blue);
                } else {
                    px[0] = px[1] = px[2] = Elem(0);
                }
            } else {
                px[3] = summed ? k.sumValue(v) : k.alphaValue(v);
            }
            return;
        }
        Elem e = summed ? k.sumValue(v) : k.value(v);
        if (p.lab && (role == 1 || role == 2))
            e = k.labShift(e, v);
        if (p.whiteIsZero && role == 0)
            e = k.invert(e);
        px[role] = e;
    }

    // Pixels first, first + f, ... below count of one line go to out (n elements apart); pass is
    // -1 for contiguous samples, else the role of a separate plane. Predictor sums run over every
    // pixel of the line from its first up to the last kept one.
    void line(const quint8* raw, int count, int first, int f, Elem* out, int pass) const
    {
        const int roles = pass < 0 ? p.roles : 1;
        const int role0 = pass < 0 ? 0 : pass;
        const quint64 spp = quint64(p.rawSpp);
        if (p.predictor == 2) {
            Raw sum[kMaxRoles] = {};
            int kept = 0;
            for (int x = 0; x < count; ++x) {
                for (int r = 0; r < roles; ++r)
                    sum[r] = k.add(sum[r], k.get(raw, quint64(x) * spp + quint64(r)));
                if (x >= first && (x - first) % f == 0) {
                    Elem* px = out + qint64(kept++) * p.n;
                    for (int r = 0; r < roles; ++r)
                        put(px, role0 + r, sum[r], true);
                }
            }
            return;
        }
        int kept = 0;
        if (!p.palette && !p.lab && !p.whiteIsZero) {
            // Plain samples: no per-sample choice of role.
            for (int x = first; x < count; x += f) {
                Elem* px = out + qint64(kept++) * p.n + role0;
                const quint64 at = quint64(x) * spp;
                for (int r = 0; r < roles; ++r)
                    px[r] = k.value(k.get(raw, at + quint64(r)));
            }
            return;
        }
        for (int x = first; x < count; x += f) {
            Elem* px = out + qint64(kept++) * p.n;
            for (int r = 0; r < roles; ++r)
                put(px, role0 + r, k.get(raw, quint64(x) * spp + quint64(r)), false);
        }
    }

    void prepareLine(quint8* raw, int count)
    {
        if (p.predictor == 3)
            undoFloatPredictor(raw, qint64(count) * p.rawSpp, K::R::bytes, p.rawSpp, scratch);
    }

    void strips(PixelPlane& plane, PixelPlane* preview, int f, int pf, ProgressData* progress);
    void tiles(PixelPlane& plane, PixelPlane* preview, int f, int pf, ProgressData* progress);

    TiffFileStruct& t;
    Params p;
    K k;
    PixelFormat format;
    std::vector<quint8> scratch;
};

qint64 ceilDiv(qint64 a, qint64 b) { return (a + b - 1) / b; }

// Copies pixels first, first + step, ... below count (pixelBytes each) from in to out.
int pickPixels(const quint8* in, int count, int first, int step, int pixelBytes, quint8* out)
{
    int kept = 0;
    for (int x = first; x < count; x += step)
        std::memcpy(out + qint64(kept++) * pixelBytes, in + qint64(x) * pixelBytes, size_t(pixelBytes));
    return kept;
}

[[noreturn]] void damaged() { throwFileFormatError("Damaged file!"); }

qint64 checkedBytes(qint64 bytes)
{
    if (bytes < 0 || bytes > Codecs::TiffCodec::MaxBufferBytes - 16)
        damaged();
    return bytes;
}

template <class K>
void Frame<K>::run(PixelPlane& plane, PixelPlane* preview, unsigned factor, unsigned previewFactor,
                   ProgressData* progress)
{
    const int f = int(std::max(1u, factor));
    const int pf = int(std::max(1u, previewFactor));
    const int elemType = std::is_same_v<Elem, quint8> ? -1 : std::is_same_v<Elem, quint16> ? -2 : -3;
    const unsigned layout = kLayouts[p.model];
    format = PixelFormat(layout | (p.alpha ? AlphaBit : 0u), elemType);
    // Row, tile and pixel buffers are sized in 64 bits and checked before the planes are made.
    const qint64 k = p.rawSpp;
    if (t.tiled) {
        const qint64 tileRow = checkedBytes(ceilDiv(qint64(t.tileWidth) * p.bits * k, 8));
        checkedBytes(tileRow * t.tileLength * t.tileDepth);
        checkedBytes(qint64(t.tileWidth) * t.tileLength * format.bytesPerPixel);
    } else {
        checkedBytes(ceilDiv(qint64(p.width) * p.bits * k, 8));
        checkedBytes(qint64(p.width) * format.bytesPerPixel);
    }
    {
        PixelPlane fresh(layout | AlphaBit, elemType,
                         QSize(int(ceilDiv(p.width, f)), int(ceilDiv(p.height, f))), CMM::ProfilePtr());
        plane.swap(fresh);
    }
    if (preview) {
        PixelPlane fresh(layout | AlphaBit, elemType,
                         QSize(int(ceilDiv(p.width, pf)), int(ceilDiv(p.height, pf))), CMM::ProfilePtr());
        preview->swap(fresh);
    }
    t.nextBlock = 0;
    if (t.tiled)
        tiles(plane, preview, f, pf, progress);
    else
        strips(plane, preview, f, pf, progress);
    if (!p.alpha) {
        plane.channelWO(ChannelAlpha)->fillRectMax(plane.bounds());
        if (preview)
            preview->channelWO(ChannelAlpha)->fillRectMax(preview->bounds());
    }
}

template <class K>
void Frame<K>::strips(PixelPlane& plane, PixelPlane* preview, int f, int pf, ProgressData* progress)
{
    const int passes = p.separate ? p.roles : 1;
    const qint64 rowBytes = checkedBytes(ceilDiv(qint64(p.width) * p.bits * p.rawSpp, 8));
    const int rowElements = int(rowBytes / K::R::bytes);
    const qint64 rps = t.rowsPerStrip;
    const qint64 stripsPerPlane = ceilDiv(p.height, rps);
    if (qint64(t.blockOffsets.size()) < stripsPerPlane * passes)
        throwFileFormatError("Read error!");
    const int outW = int(ceilDiv(p.width, f));
    const int outH = int(ceilDiv(p.height, f));
    const int pixelBytes = p.n * int(sizeof(Elem));
    std::vector<quint8> raw(size_t(rowBytes) + 8, 0);
    // Rows go to the plane in bands of up to 64 (one tile row of the plane) per copy.
    constexpr int kBand = 64;
    const qint64 stride = qint64(outW) * p.n;
    checkedBytes(stride * kBand * qint64(sizeof(Elem)));
    std::vector<Elem> band(size_t(stride * kBand) + 1);
    std::vector<quint8> small;
    const int previewW = int(ceilDiv(p.width, pf));
    if (preview)
        small.resize(size_t(previewW) * size_t(pixelBytes));
    ProgressStage stage(progress, int(std::min<qint64>(qint64(outH) * passes, 0x7FFFFFFF)));
    const unsigned rowLength = unsigned(outW * pixelBytes);
    const auto readRow = [&] {
        if (!t.ReadBlock(raw.data(), rowElements, K::R::bytes, K::R::isFloat))
            throwFileFormatError("Read error!");
    };
    for (int pass = 0; pass < passes; ++pass) {
        t.nextBlock = quint32(stripsPerPlane * pass);
        t.rowsInStrip = quint32(t.rowsPerStrip);
        for (int y0 = 0; y0 < outH; y0 += kBand) {
            const int rows = std::min(kBand, outH - y0);
            if (p.separate)
                plane.getData({0, y0, outW, y0 + rows}, band.data(), rowLength, format);
            int done = 0;
            // Rows decoded before a failure still reach the plane.
            const auto flush = [&] {
                if (done > 0)
                    plane.setData({0, y0, outW, y0 + done}, band.data(), rowLength, format);
            };
            try {
                for (; done < rows; ++done) {
                    const int yo = y0 + done;
                    for (int skip = yo > 0 ? f - 1 : 0; skip > 0; --skip)
                        readRow();
                    readRow();
                    prepareLine(raw.data(), p.width);
                    Elem* row = band.data() + done * stride;
                    line(raw.data(), p.width, 0, f, row, p.separate ? pass : -1);
                    if (preview && pass == passes - 1 && yo % pf == 0) {
                        pickPixels(reinterpret_cast<const quint8*>(row), p.width, 0, pf, pixelBytes, small.data());
                        preview->setData({0, yo / pf, previewW, yo / pf + 1}, small.data(), unsigned(small.size()),
                                         format);
                    }
                    stage.step();
                }
            } catch (...) {
                flush();
                throw;
            }
            flush();
        }
    }
}

template <class K>
void Frame<K>::tiles(PixelPlane& plane, PixelPlane* preview, int f, int pf, ProgressData* progress)
{
    const int passes = p.separate ? p.roles : 1;
    const qint64 tw = t.tileWidth, tl = t.tileLength;
    const qint64 across = ceilDiv(p.width, tw), down = ceilDiv(p.height, tl);
    if (qint64(t.blockOffsets.size()) < across * down * passes)
        throwFileFormatError("Read error!");
    // Rows of packed samples start on a byte boundary.
    const qint64 tileRowBytes = checkedBytes(ceilDiv(tw * p.bits * p.rawSpp, 8));
    const qint64 tileBytes = checkedBytes(tileRowBytes * tl * t.tileDepth);
    const int tileElements = int(tileBytes / K::R::bytes);
    const int pixelBytes = p.n * int(sizeof(Elem));
    const qint64 keptW = ceilDiv(tw, f), keptH = ceilDiv(tl, f);
    checkedBytes(keptW * keptH * pixelBytes);
    std::vector<quint8> raw(size_t(tileBytes) + 8, 0);
    std::vector<Elem> pixels(size_t(keptW * keptH * p.n) + 1);
    std::vector<quint8> small;
    if (preview)
        small.resize(size_t(checkedBytes(ceilDiv(tw, pf) * ceilDiv(tl, pf) * pixelBytes)));
    ProgressStage stage(progress, int(std::min<qint64>(across * down * passes, 0x7FFFFFFF)));
    // The kept columns (or rows) of a tile that starts at x0: the multiples of step in [x0, x0 + size).
    const auto kept = [](qint64 x0, qint64 size, int step, int& first) {
        first = int((step - x0 % step) % step);
        return first < size ? int(ceilDiv(size - first, step)) : 0;
    };
    for (int pass = 0; pass < passes; ++pass) {
        for (qint64 ty = 0; ty < down; ++ty) {
            for (qint64 tx = 0; tx < across; ++tx) {
                if (!t.ReadTile(raw.data(), tileElements, K::R::bytes, K::R::isFloat))
                    throwFileFormatError("Read error!");
                const qint64 x0 = tx * tw, y0 = ty * tl;
                int firstCol = 0, firstRow = 0;
                const int cols = kept(x0, tw, f, firstCol);
                const int rows = kept(y0, tl, f, firstRow);
                if (cols > 0 && rows > 0) {
                    const int ox = int(ceilDiv(x0, f)), oy = int(ceilDiv(y0, f));
                    const RectT<int> rect{ox, oy, ox + cols, oy + rows};
                    const unsigned stride = unsigned(cols * pixelBytes);
                    if (p.separate)
                        plane.getData(rect, pixels.data(), stride, format);
                    for (int r = 0; r < rows; ++r) {
                        quint8* src = raw.data() + qint64(firstRow + qint64(r) * f) * tileRowBytes;
                        prepareLine(src, int(tw));
                        line(src, int(tw), firstCol, f, pixels.data() + qint64(r) * cols * p.n, p.separate ? pass : -1);
                    }
                    plane.setData(rect, pixels.data(), stride, format);
                    if (preview && pass == passes - 1) {
                        int pc = 0, pr = 0;
                        const int pcols = kept(x0, tw, pf, pc);
                        const int prows = kept(y0, tl, pf, pr);
                        for (int r = 0; r < prows; ++r)
                            pickPixels(reinterpret_cast<const quint8*>(pixels.data()) +
                                           qint64(pr + qint64(r) * pf) * stride,
                                       cols, pc, pf, pixelBytes, small.data() + qint64(r) * pcols * pixelBytes);
                        if (pcols > 0 && prows > 0) {
                            const int px = int(ceilDiv(x0, pf)), py = int(ceilDiv(y0, pf));
                            preview->setData({px, py, px + pcols, py + prows}, small.data(),
                                             unsigned(pcols * pixelBytes), format);
                        }
                    }
                }
                stage.step();
            }
        }
    }
}

template <class K>
void runFrame(TiffFileStruct& t, const Params& p, int bits, PixelPlane& plane, PixelPlane* preview, unsigned factor,
              unsigned previewFactor, ProgressData* progress)
{
    Frame<K> frame(t, p, K(bits));
    frame.run(plane, preview, factor, previewFactor, progress);
}

} // namespace

unsigned TiffFileStruct::PreviewFactor(quint32 width, quint32 height, unsigned previewSize)
{
    unsigned p = 8;
    while (p > 1 && width / p < previewSize && height / p < previewSize)
        p /= 2;
    return p;
}

void TiffFileStruct::decode(int model, PixelPlane& plane, PixelPlane* preview, unsigned factor,
                            unsigned previewFactor, ProgressData* progress)
{
    Params p;
    p.width = imageWidth;
    p.height = imageLength;
    p.model = model;
    p.palette = photometric == 3;
    p.alpha = !extraSamples.empty();
    p.lab = model == 4;
    p.whiteIsZero = photometric == 0;
    p.separate = planarConfiguration == 2;
    p.predictor = predictor;
    p.bits = bitsPerSample;
    p.n = PixelFormat(kLayouts[model] | (p.alpha ? AlphaBit : 0u), -1).count;
    p.roles = p.palette ? (p.alpha ? 2 : 1) : p.n;
    p.rawSpp = p.separate ? 1 : samplesPerPixel;
    const bool isFloat = sampleFormat == 3 && (bitsPerSample == 16 || bitsPerSample == 24 || bitsPerSample == 32 ||
                                               bitsPerSample == 64);
    if (predictor == 3 && !isFloat)
        damaged();
    const auto go = [&](auto tag) {
        using K = typename decltype(tag)::type;
        runFrame<K>(*this, p, bitsPerSample, plane, preview, factor, previewFactor, progress);
    };
    if (isFloat) {
        switch (bitsPerSample) {
        case 16: go(std::type_identity<FloatKind<WholeSamples<quint16>, 16>>()); break;
        case 24: go(std::type_identity<FloatKind<WholeSamples<quint32, 3>, 24>>()); break;
        case 32: go(std::type_identity<FloatKind<WholeSamples<float>, 32>>()); break;
        default: go(std::type_identity<FloatKind<WholeSamples<double>, 64>>()); break;
        }
    } else if (bitsPerSample == 8) {
        go(std::type_identity<IntegerKind<quint8, WholeSamples<quint8>>>());
    } else if (bitsPerSample < 8) {
        go(std::type_identity<IntegerKind<quint8, PackedSamples>>());
    } else if (bitsPerSample < 16) {
        go(std::type_identity<IntegerKind<quint16, PackedSamples>>());
    } else if (bitsPerSample == 16) {
        go(std::type_identity<IntegerKind<quint16, WholeSamples<quint16>>>());
    } else if (bitsPerSample == 24) {
        go(std::type_identity<IntegerKind<float, WholeSamples<quint32, 3>>>());
    } else if (bitsPerSample == 32) {
        go(std::type_identity<IntegerKind<float, WholeSamples<quint32>>>());
    } else {
        go(std::type_identity<IntegerKind<float, WholeSamples<quint64>>>());
    }
}

namespace {

// What the decoders cannot take, refused before anything is allocated.
void checkDirectory(TiffFileStruct& t, int model)
{
    if (t.tiled && (t.tileWidth <= 0 || t.tileLength <= 0 || t.tileDepth <= 0))
        damaged();
    const int bps = t.bitsPerSample;
    const bool ccitt = t.compression == 2 || t.compression == 3 || t.compression == 4 || t.compression == 32771;
    if (ccitt && bps != 1)
        damaged();
    const bool jpeg = t.compression == 6 || t.compression == 7 || t.photometric == 6;
    if (jpeg && bps != 8 && bps != 12)
        damaged();
    if (model < 1 || model > 4)
        return;
    const bool alpha = !t.extraSamples.empty();
    const int needed = t.photometric == 3 ? (alpha ? 2 : 1)
                                          : PixelFormat(kLayouts[model] | (alpha ? AlphaBit : 0u), -1).count;
    if (t.samplesPerPixel < needed)
        damaged();
    // A strip holds at least one row; a RowsPerStrip of 0 or above the height means one strip.
    if (t.rowsPerStrip <= 0 || t.rowsPerStrip > t.imageLength)
        t.rowsPerStrip = t.imageLength;
}

void checkDepth(const TiffFileStruct& t)
{
    const int b = t.bitsPerSample;
    if (!((b >= 1 && b <= 16) || b == 24 || b == 32 || b == 64))
        throwFileFormatError("Unsupported bit depth!");
}

// The checks and the codec of both entry points; the colour model.
int prepareDecode(TiffFileStruct& t)
{
    checkDirectory(t, t.ColorModel());
    t.SetupCodec();
    const int model = t.ColorModel();
    if (model == 0)
        throwFileFormatError("Unsupported color space!");
    checkDepth(t);
    return model;
}

} // namespace

void TiffFileStruct::ReadImage(PixelPlane& plane, unsigned factor, ProgressData* progress)
{
    const int model = prepareDecode(*this);
    decode(model, plane, nullptr, std::max(1u, factor), 1, progress);
    applyOrientation(plane, orientation);
}

void TiffFileStruct::ReadImageWithPreview(PixelPlane& plane, PixelPlane& preview, unsigned previewSize,
                                          ProgressData* progress)
{
    const int model = prepareDecode(*this);
    decode(model, plane, &preview, 1, PreviewFactor(quint32(imageWidth), quint32(imageLength), previewSize),
           progress);
    applyOrientation(plane, orientation);
    applyOrientation(preview, orientation);
}

} // namespace Qorva::Document::FileFormat
