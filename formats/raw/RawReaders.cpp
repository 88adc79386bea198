// The sensor readers. They share one frame: a colour pattern, the raw values read in place through
// LibRaw's row pitch, a bounds-tested walk that counts the histograms and fills an interleaved
// 16-bit buffer, the black-level estimates, the automatic neutral and the cut into the plane.
#include "formats/raw/RawReaders.h"

#include "formats/FileFormatBase.h"

#include "storage/core/ElementTraits.h"
#include "storage/core/JobsPool.h"
#include "storage/image/PixelPlane.h"

#include <libraw/libraw.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <memory>
#include <mutex>

namespace Qorva::Document::FileFormat {

using namespace DataStorage;

RawLimits& rawLimits()
{
    static RawLimits limits;
    return limits;
}

int color_num_by_char(char letter)
{
    switch (letter) {
    case 'R': return 0;
    case 'G': return 1;
    case 'B': return 2;
    case 'E': return 3;
    default:
        qCCritical(lcFileFormat, "color_num_by_char: unknown component in raw data");
        return -1;
    }
}

namespace {

constexpr unsigned kRgbMask = (1u << 2) | (1u << 3) | (1u << 4);
constexpr unsigned kGrayMask = 1u << 1;
// Green, cyan, magenta, yellow: buffer slot k goes to the k-th of them.
constexpr unsigned kGmcyMask = (1u << 3) | (1u << 5) | (1u << 6) | (1u << 7);

// The colour number of the filter letter that LibRaw's two-bit code names, stored as a byte.
char letterColour(const libraw_iparams_t& id, unsigned code)
{
    return char(uint8_t(color_num_by_char(id.cdesc[code & 3])));
}

// Entry (y mod 8) x 2 + (x mod 2); the four-colour sensor keeps LibRaw's codes as colours.
QByteArray pattern8x2(const libraw_iparams_t& id, bool codesAreColours)
{
    QByteArray p(16, '\0');
    for (unsigned i = 0; i < 16; ++i) {
        const unsigned code = (id.filters >> (2 * i)) & 3u;
        p[int(i)] = codesAreColours ? char(code) : letterColour(id, code);
    }
    return p;
}

// Rows A B C D / C D A B repeated: the layout of a sensor turned by 45 degrees.
QByteArray patternRotated(const libraw_iparams_t& id)
{
    const char a = letterColour(id, id.filters >> 4), b = letterColour(id, id.filters);
    const char c = letterColour(id, id.filters >> 2), d = letterColour(id, id.filters >> 6);
    const char rows[2][4] = { { a, b, c, d }, { c, d, a, b } };
    QByteArray p(16, '\0');
    for (int i = 0; i < 16; ++i)
        p[i] = rows[(i / 4) % 2][i % 4];
    return p;
}

QByteArray patternFixed4x4()
{
    return QByteArray::fromHex("00020002010101010200020001010101");
}

QByteArray pattern6x6(const libraw_iparams_t& id)
{
    QByteArray p(36, '\0');
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) {
            const auto code = unsigned(uint8_t(id.xtrans[r][c]));
            p[r * 6 + c] = code < 4 ? letterColour(id, code) : char(uint8_t(color_num_by_char('\0')));
        }
    return p;
}

bool withinPixelLimit(qint64 w, qint64 h, const char* reader)
{
    if (w * h <= rawLimits().maxPixels)
        return true;
    qCCritical(lcFileFormat, "%s: raw size %lld x %lld is above the pixel limit", reader, w, h);
    return false;
}

// The raw values of LibRaw's buffer in place: raw height rows of raw width samples, pitch apart.
struct RawValues {
    const uint16_t* data = nullptr;
    size_t pitch = 0; // in samples
    int width = 0;
    int height = 0;
    size_t count() const { return height > 0 ? size_t(height - 1) * pitch + size_t(width) : 0; }
};

bool rawValues(const LibRaw& p, RawValues& out, const char* reader)
{
    const libraw_rawdata_t& r = p.imgdata.rawdata;
    if (!r.raw_image || r.sizes.raw_width == 0 || r.sizes.raw_height == 0) {
        qCCritical(lcFileFormat, "%s: rawdata -> raw image is null", reader);
        return false;
    }
    if (!withinPixelLimit(r.sizes.raw_width, r.sizes.raw_height, reader))
        return false;
    out.data = r.raw_image;
    out.width = r.sizes.raw_width;
    out.height = r.sizes.raw_height;
    out.pitch = std::max<size_t>(r.sizes.raw_pitch / 2, out.width);
    return true;
}

// The histograms and the interleaved buffer of a walk; every access is bounds-tested. A walk
// that writes every slot of every pixel takes its buffer uncleared.
struct Walk {
    Walk(CameraSensor& s, int colours, int samples, size_t pixels, bool cleared = true)
        : sensor(s), stride(size_t(samples)), count(pixels * stride),
          data(cleared ? new uint16_t[count]() : new uint16_t[count])
    {
        s.histograms.assign(size_t(colours), std::vector<int>(65536, 0));
    }

    // Counts v in colour c and puts it into slot c of the pixel.
    bool put(size_t pixel, unsigned c, uint16_t v)
    {
        if (c >= sensor.histograms.size() || c >= stride || pixel >= count / stride)
            return false;
        ++sensor.histograms[c][v];
        data[pixel * stride + c] = v;
        return true;
    }

    CameraSensor& sensor;
    size_t stride; // samples a pixel
    size_t count;  // samples in all
    std::unique_ptr<uint16_t[]> data;
};

// Missing black levels become the estimates for the given counts, one per colour.
void estimateBlacks(CameraSensor& s, std::initializer_list<int64_t> counts)
{
    if (!s.blackLevels.empty())
        return;
    size_t k = 0;
    for (int64_t n : counts)
        if (k < s.histograms.size())
            s.blackLevels.push_back(uint16_t(EstimateBlackLevel(s.histograms[k++], n)));
}

// The area (left, top, width x height) of a buffer of bufferWidth pixels a row becomes the plane.
bool cutInto(const Walk& walk, int bufferWidth, int left, int top, int width, int height, unsigned mask,
             PixelPlane& plane, const char* reader)
{
    const size_t rows = bufferWidth > 0 ? walk.count / walk.stride / size_t(bufferWidth) : 0;
    if (width <= 0 || height <= 0 || left < 0 || top < 0 || left + width > bufferWidth
        || size_t(top) + size_t(height) > rows) {
        qCCritical(lcFileFormat, "%s: Access violation in read image", reader);
        return false;
    }
    PixelPlane out(mask, ElementU16, QSize(width, height), CMM::ProfilePtr());
    const size_t first = (size_t(top) * size_t(bufferWidth) + size_t(left)) * walk.stride;
    out.setData(out.bounds(), walk.data.get() + first, unsigned(size_t(bufferWidth) * walk.stride * 2),
                PixelFormat(mask, ElementU16));
    plane = std::move(out);
    return true;
}

bool violation(const char* reader)
{
    qCCritical(lcFileFormat, "%s: Access violation in read image", reader);
    return false;
}

// Walks every raw position with its colour from the pattern lookup colourAt(x, y), the position
// taken relative to (left, top): LibRaw gives its filter pattern relative to the image area. Every
// slot of every pixel is written (0 but its colour's). A row's colours repeat every `period`
// columns; each row is bounds-tested once, before its walk. Bands of rows run in parallel, each
// counting into histograms of its own that are added up at its end.
template <class ColourAt>
bool walkAll(Walk& walk, const RawValues& raw, int left, int top, unsigned period, ColourAt colourAt)
{
    // Offsets that keep the pattern positions non-negative (every period divides 24).
    const unsigned dx = unsigned(24 - left % 24), dy = unsigned(24 - top % 24);
    const size_t colours = std::min(walk.sensor.histograms.size(), walk.stride);
    if (size_t(raw.width) * size_t(raw.height) > walk.count / walk.stride)
        return false;
    std::atomic<bool> ok{ true };
    std::mutex merging;
    JobsPool::parallelFor(0, unsigned(raw.height), [&](unsigned first, unsigned last) {
        std::vector<std::vector<int>> bins(colours, std::vector<int>(65536, 0));
        std::vector<unsigned> rowColours(period);
        std::vector<int*> rowBins(period);
        for (unsigned y = first; y < last && ok; ++y) {
            for (unsigned p = 0; p < period; ++p) {
                rowColours[p] = colourAt(p + dx, y + dy);
                if (rowColours[p] >= colours) {
                    ok = false;
                    return;
                }
                rowBins[p] = bins[rowColours[p]].data();
            }
            const uint16_t* row = raw.data + size_t(y) * raw.pitch;
            uint16_t* out = walk.data.get() + size_t(y) * size_t(raw.width) * walk.stride;
            unsigned p = 0;
            for (int x = 0; x < raw.width; ++x, out += walk.stride) {
                const uint16_t v = row[x];
                ++rowBins[p][v];
                std::fill(out, out + walk.stride, uint16_t(0));
                out[rowColours[p]] = v;
                p = p + 1 == period ? 0 : p + 1;
            }
        }
        const std::lock_guard<std::mutex> lock(merging);
        for (size_t c = 0; c < colours; ++c) {
            std::vector<int>& to = walk.sensor.histograms[c];
            for (size_t v = 0; v < to.size(); ++v)
                to[v] += bins[c][v];
        }
    }, 64, 0);
    return ok;
}

void visibleSize(CameraSensor& s, const libraw_rawdata_t& r, int width, int height)
{
    s.width = width;
    s.height = height;
    s.rightMargin = int(r.sizes.raw_width) - s.leftMargin - width;
    s.bottomMargin = int(r.sizes.raw_height) - s.topMargin - height;
}

} // namespace

bool ReadBayerImage(CameraSensor& s, PixelPlane& plane, const LibRaw& p)
{
    constexpr const char* reader = "ReadBayerImage";
    const libraw_iparams_t& id = p.imgdata.idata;
    const bool rotated = !s.isXTrans && s.fujiWidth > 0 && s.dngVersion != 0;
    s.colorPattern = s.isXTrans ? pattern6x6(id) : rotated ? patternRotated(id) : pattern8x2(id, false);
    RawValues raw;
    if (!rawValues(p, raw, reader))
        return false;
    const libraw_rawdata_t& r = p.imgdata.rawdata;
    if (rotated) {
        s.width = raw.width;
        s.height = raw.height;
        s.rightMargin = s.bottomMargin = 0;
    } else {
        visibleSize(s, r, r.sizes.width, r.sizes.height);
    }
    if (s.colors == 1) {
        qCCritical(lcFileFormat, "ReadImage: unsupported image type or colorspace");
        return false;
    }
    Walk walk(s, 3, 3, size_t(raw.width) * size_t(raw.height), false);
    const ColorPatternView view(s.colorPattern);
    const bool ok = s.isXTrans ? walkAll(walk, raw, s.leftMargin, s.topMargin, 6,
                                         [&](unsigned x, unsigned y) { return view.at6x6(x, y); })
                    : rotated  ? walkAll(walk, raw, 0, 0, 4, [&](unsigned x, unsigned y) { return view.at4x4(x, y); })
                               : walkAll(walk, raw, s.leftMargin, s.topMargin, 2,
                                         [&](unsigned x, unsigned y) { return view.at8x2(x, y); });
    if (!ok)
        return violation(reader);
    const int64_t n = int64_t(raw.width) * raw.height * (s.isEXR ? 8 : 1);
    if (s.isXTrans)
        estimateBlacks(s, { n / 2, n, n / 2 });
    else
        estimateBlacks(s, { n / 4, n / 2, n / 4 });
    s.autoNeutral = EstimateAutoNeutral(s.histograms, s.blackLevels);
    return rotated ? cutInto(walk, raw.width, 0, 0, raw.width, raw.height, kRgbMask, plane, reader)
                   : cutInto(walk, raw.width, s.leftMargin, s.topMargin, s.width, s.height, kRgbMask, plane, reader);
}

bool ReadDirectRafImage(CameraSensor& s, PixelPlane& plane, const LibRaw& p)
{
    constexpr const char* reader = "ReadDirectRafImage";
    s.colorPattern = patternRotated(p.imgdata.idata);
    RawValues raw;
    if (!rawValues(p, raw, reader))
        return false;
    s.width = raw.width - 2 * s.leftMargin;
    s.height = raw.height - 2 * s.topMargin;
    s.rightMargin = s.leftMargin;
    s.bottomMargin = s.topMargin;
    if (s.colors == 1) {
        qCCritical(lcFileFormat, "ReadDirectRafImage: unsupported image type or colorspace");
        return false;
    }
    if (s.width <= 0 || s.height <= 0 || s.leftMargin < 0 || s.topMargin < 0)
        return violation(reader);
    Walk walk(s, 3, 3, size_t(s.width) * size_t(s.height));
    const ColorPatternView view(s.colorPattern);
    size_t pixel = 0;
    for (int y = s.topMargin; y < raw.height - s.bottomMargin; ++y)
        for (int x = s.leftMargin; x < raw.width - s.rightMargin; ++x)
            if (!walk.put(pixel++, view.at4x4(unsigned(x), unsigned(y)), raw.data[size_t(y) * raw.pitch + size_t(x)]))
                return violation(reader);
    const double n = double(s.width) * double(s.height);
    estimateBlacks(s, { int64_t(n * 0.25), int64_t(n * 0.5), int64_t(n * 0.25) });
    s.autoNeutral = EstimateAutoNeutral(s.histograms, s.blackLevels);
    return cutInto(walk, s.width, 0, 0, s.width, s.height, kRgbMask, plane, reader);
}

bool ReadRafImage(CameraSensor& s, PixelPlane& plane, const LibRaw& p)
{
    constexpr const char* reader = "ReadRafImage";
    s.colorPattern = patternFixed4x4();
    RawValues raw;
    if (!rawValues(p, raw, reader))
        return false;
    // The walked area: the raw size, or the fixed 1472 x 2168 of the wide layout.
    const bool wide = raw.width >= raw.height;
    const int W = wide ? 1472 : raw.width, H = wide ? 2168 : raw.height;
    s.width = 2 * W - 4 * s.leftMargin;
    s.height = (H - 2 * s.topMargin) / 2;
    s.rightMargin = s.leftMargin;
    s.bottomMargin = s.topMargin;
    if (s.colors == 1) {
        qCCritical(lcFileFormat, "ReadRafImage: unsupported image type or colorspace");
        return false;
    }
    if (s.width <= 0 || s.height <= 0 || s.leftMargin < 0 || s.topMargin < 0)
        return violation(reader);
    Walk walk(s, 3, 3, size_t(s.width) * size_t(s.height));
    const ColorPatternView view(s.colorPattern);
    const size_t available = raw.count();
    // Two raw rows make one plane row: the first fills the even columns, the second the odd ones.
    size_t planeRow = 0;
    int start = 0;
    for (int y = s.topMargin; y < H - s.bottomMargin; ++y) {
        size_t column = size_t(start);
        for (int x = s.leftMargin; x < W - s.rightMargin; ++x, column += 2) {
            const size_t at = size_t(y) * size_t(raw.width) + size_t(x);
            if (at >= available || column >= size_t(s.width)
                || !walk.put(planeRow * size_t(s.width) + column, view.at4x4(unsigned(x), unsigned(y)), raw.data[at]))
                return violation(reader);
        }
        if (y % 2 == 0) {
            start = 1;
        } else {
            ++planeRow;
            start = 0;
        }
    }
    const double n = double(s.width) * double(s.height);
    estimateBlacks(s, { int64_t(n * 0.25), int64_t(n * 0.5), int64_t(n * 0.25) });
    s.autoNeutral = EstimateAutoNeutral(s.histograms, s.blackLevels);
    if (!cutInto(walk, s.width, 0, 0, s.width, s.height, kRgbMask, plane, reader))
        return false;
    s.colorPattern = patternRotated(p.imgdata.idata);
    return true;
}

bool ReadFullColorImage(CameraSensor& s, PixelPlane& plane, const LibRaw& p)
{
    constexpr const char* reader = "ReadFullColorImage";
    const libraw_rawdata_t& r = p.imgdata.rawdata;
    if (!r.raw_image && !r.color3_image && !r.color4_image) {
        qCCritical(lcFileFormat, "ReadFullColorImage: rawdata and color4_image are null");
        return false;
    }
    const int rawW = r.sizes.raw_width, rawH = r.sizes.raw_height;
    if (!withinPixelLimit(rawW, rawH, reader))
        return false;
    visibleSize(s, r, r.sizes.width, r.sizes.height);
    const int colours = s.colors;
    // The source each colour count needs: raw values for one colour, else four or three per pixel.
    const int perPixel = colours == 1 ? 1 : r.color4_image ? 4 : 3;
    const uint16_t* source = colours == 1 ? r.raw_image
                             : r.color4_image ? &r.color4_image[0][0]
                             : r.color3_image ? &r.color3_image[0][0]
                                              : nullptr;
    if (!source || colours < 1 || colours > perPixel || colours > 4 || rawW <= 0 || rawH <= 0) {
        qCCritical(lcFileFormat, "ReadFullColorImage: empty data-source");
        return false;
    }
    const size_t rowSamples = std::max<size_t>(r.sizes.raw_pitch / 2, size_t(rawW) * size_t(perPixel));
    const int samples = colours == 1 ? 1 : 3;
    Walk walk(s, colours, samples, size_t(rawW) * size_t(rawH));
    for (int y = 0; y < rawH; ++y) {
        const uint16_t* row = source + size_t(y) * rowSamples;
        for (int x = 0; x < rawW; ++x)
            for (int c = 0; c < colours; ++c) {
                const uint16_t v = row[size_t(x) * size_t(perPixel) + size_t(c)];
                const size_t pixel = size_t(y) * size_t(rawW) + size_t(x);
                if (c >= samples)
                    ++s.histograms[size_t(c)][v]; // a fourth colour is counted, not stored
                else if (!walk.put(pixel, unsigned(c), v))
                    return violation(reader);
            }
    }
    const int64_t n = int64_t(rawW) * rawH;
    estimateBlacks(s, { n / 4, n / 2, n / 4, n / 4 });
    s.autoNeutral = EstimateAutoNeutral(s.histograms, s.blackLevels);
    return cutInto(walk, rawW, s.leftMargin, s.topMargin, s.width, s.height, colours == 1 ? kGrayMask : kRgbMask,
                   plane, reader);
}

bool ReadGMCYImage(CameraSensor& s, PixelPlane& plane, const LibRaw& p)
{
    constexpr const char* reader = "ReadGMCYImage";
    // LibRaw's pattern is already relative to the image area, as the walk and the demosaic need it.
    s.colorPattern = pattern8x2(p.imgdata.idata, true);
    RawValues raw;
    if (!rawValues(p, raw, reader))
        return false;
    const libraw_rawdata_t& r = p.imgdata.rawdata;
    visibleSize(s, r, r.sizes.width, r.sizes.height);
    if (s.colors == 1 || s.bitsPerSample <= 8) {
        qCCritical(lcFileFormat, "ReadGMCYImage: not supported color space");
        return false;
    }
    Walk walk(s, 4, 4, size_t(raw.width) * size_t(raw.height), false);
    const ColorPatternView view(s.colorPattern);
    if (!walkAll(walk, raw, s.leftMargin, s.topMargin, 2, [&](unsigned x, unsigned y) { return view.at8x2(x, y); }))
        return violation(reader);
    s.blackLevels.clear();
    const int64_t n = int64_t(s.height) * s.width / 4;
    estimateBlacks(s, { n, n, n, n });
    s.autoNeutral = EstimateAutoNeutral(s.histograms, s.blackLevels);
    s.asShotNeutral = s.autoNeutral;
    // Without a neutral (every level 0) the multipliers stay as they were.
    for (size_t k = 0; k < 4 && k < s.asShotNeutral.size(); ++k)
        if (s.asShotNeutral[k] > 0)
            s.whiteBalance[k] = float(1.0 / s.asShotNeutral[k]);
    return cutInto(walk, raw.width, s.leftMargin, s.topMargin, s.width, s.height, kGmcyMask, plane, reader);
}

} // namespace Qorva::Document::FileFormat
