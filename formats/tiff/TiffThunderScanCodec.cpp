#include "formats/tiff/TiffThunderScanCodec.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Qorva::Document::FileFormat::Codecs {

namespace {

constexpr int kSkip = 99;
constexpr int kDelta2[4] = {0, 1, kSkip, -1};
constexpr int kDelta3[8] = {0, 1, 2, 3, kSkip, -3, -2, -1};

} // namespace

void TiffThunderScanCodec::decodeRow(quint8* row)
{
    std::memset(row, 0, size_t(rowBytes));
    int last = 0;
    int n = 0;
    // Pixels beyond the row's bytes are dropped.
    const int limit = std::min(width, rowBytes * 2);
    auto emit = [&](int v) {
        if (n < limit)
            row[n >> 1] |= quint8((n & 1) ? v : v << 4);
        ++n;
    };
    while (n < width) {
        const int b = nextByte();
        const int data = b & 0x3F;
        switch (b >> 6) {
        case 0:
            for (int i = 0; i < data && n < width; ++i)
                emit(last);
            break;
        case 1:
            for (int shift = 4; shift >= 0 && n < width; shift -= 2) {
                const int d = kDelta2[(data >> shift) & 3];
                if (d != kSkip) {
                    last = (last + d) & 15;
                    emit(last);
                }
            }
            break;
        case 2:
            for (int shift = 3; shift >= 0 && n < width; shift -= 3) {
                const int d = kDelta3[(data >> shift) & 7];
                if (d != kSkip) {
                    last = (last + d) & 15;
                    emit(last);
                }
            }
            break;
        default:
            last = data & 15;
            emit(last);
            break;
        }
    }
}

int TiffThunderScanCodec::ReadBytes(void* buffer, int count)
{
    if (count <= 0 || rowBytes <= 0)
        return 0;
    auto* out = static_cast<quint8*>(buffer);
    InputScope scope(*this);
    std::vector<quint8> row(static_cast<size_t>(rowBytes));
    int done = 0;
    try {
        while (done < count) {
            decodeRow(row.data());
            const int n = std::min(rowBytes, count - done);
            std::memcpy(out + done, row.data(), size_t(n));
            done += n;
        }
    } catch (const FileFormatError&) {
        // The rows completed in this call.
    }
    return done;
}

} // namespace Qorva::Document::FileFormat::Codecs
