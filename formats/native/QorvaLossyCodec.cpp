#include "formats/native/QorvaLossyCodec.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Qorva::Document::FileFormat::Codecs {

namespace {

constexpr int N = QorvaLossyCodec::BlockSize;
constexpr int T = QorvaLossyCodec::TileSize;

struct Tables
{
    // DctBasis[k][n] = a(k) cos((2n + 1) k pi / 32); the inverse basis is its transpose.
    float dct[N][N];
    float idct[N][N];
    float quant[N][N];
    // Stored index -> tile position (row * 64 + column) of its coefficient.
    std::array<quint16, QorvaLossyCodec::TileElements> position;

    Tables()
    {
        const float a0 = float(1.0 / std::sqrt(16.0));
        const float ak = float(std::sqrt(1.0 / 8.0));
        for (int k = 0; k < N; ++k)
            for (int n = 0; n < N; ++n) {
                dct[k][n] = (k == 0 ? a0 : ak) * float(std::cos(double(k * (2 * n + 1)) * M_PI * 0.03125));
                idct[n][k] = dct[k][n];
            }
        for (int u = 0; u < N; ++u)
            for (int v = 0; v < N; ++v)
                quant[u][v] = float(QorvaLossyCodec::quantiser(u, v));
        for (int br = 0; br < 4; ++br)
            for (int bc = 0; bc < 4; ++bc)
                for (int u = 0; u < N; ++u)
                    for (int v = 0; v < N; ++v)
                        position[size_t(QorvaLossyCodec::storedIndex(br, bc, u, v))] =
                            quint16((br * N + u) * T + bc * N + v);
    }
};

// Built while the program starts, before any load or save thread exists.
const Tables kTables;

// Sample <-> level-shifted value on the 8-bit scale, per element type.
template <typename E>
struct Scale;
template <>
struct Scale<quint8>
{
    static float in(quint8 v) { return float(v) - 128; }
    static quint8 out(float s) { return quint8(std::clamp(std::trunc(s + 128), 0.0f, 255.0f)); }
};
template <>
struct Scale<quint16>
{
    static float in(quint16 v) { return float(v) / 257 - 128; }
    static quint16 out(float s) { return quint16(std::clamp(std::trunc((s + 128) * 257), 0.0f, 65535.0f)); }
};
template <>
struct Scale<float>
{
    static float in(float v) { return v * 255 - 128; }
    static float out(float s) { return std::clamp((s + 128) / 255, 0.0f, 1.0f); }
};
template <>
struct Scale<double>
{
    static float in(double v) { return float(v * 255 - 128); }
    static double out(float s) { return double(std::clamp((s + 128) / 255, 0.0f, 1.0f)); }
};

} // namespace

int QorvaLossyCodec::quantiser(int u, int v)
{
    const int d = u + v;
    return d <= 6 ? 16 + 4 * d : std::min(100, 5 * d + 10);
}

int QorvaLossyCodec::storedIndex(int blockRow, int blockColumn, int u, int v)
{
    const int block = blockRow * 4 + blockColumn;
    const int d = u + v;
    if (d <= 15) {
        // Anti-diagonals 0..d-1 hold d(d+1)/2 coefficients; along d, u falls from d.
        return block * 136 + d * (d + 1) / 2 + (d - u);
    }
    // Anti-diagonal d >= 16 holds 31 - d coefficients, from u = 15 down to u = d - 15.
    int before = 0;
    for (int e = 16; e < d; ++e)
        before += 31 - e;
    return 16 * 136 + block * 120 + before + (15 - u);
}

// Rows, then columns of every block: F = B s B^T, each coefficient divided by its quantiser.
void QorvaLossyCodec::forward()
{
    for (int br = 0; br < T; br += N)
        for (int bc = 0; bc < T; bc += N) {
            for (int y = 0; y < N; ++y)
                for (int v = 0; v < N; ++v) {
                    float sum = 0;
                    for (int x = 0; x < N; ++x)
                        sum += tile[(br + y) * T + bc + x] * kTables.dct[v][x];
                    work[(br + v) * T + bc + y] = sum;
                }
            for (int v = 0; v < N; ++v)
                for (int u = 0; u < N; ++u) {
                    float sum = 0;
                    for (int y = 0; y < N; ++y)
                        sum += kTables.dct[u][y] * work[(br + v) * T + bc + y];
                    tile[(br + u) * T + bc + v] = sum / kTables.quant[u][v];
                }
        }
}

// Dequantised coefficients back to samples: rows, then columns with the inverse basis.
void QorvaLossyCodec::inverse()
{
    for (int br = 0; br < T; br += N)
        for (int bc = 0; bc < T; bc += N) {
            for (int u = 0; u < N; ++u)
                for (int x = 0; x < N; ++x) {
                    float sum = 0;
                    for (int v = 0; v < N; ++v)
                        sum += tile[(br + u) * T + bc + v] * kTables.quant[u][v] * kTables.idct[x][v];
                    work[(br + x) * T + bc + u] = sum;
                }
            for (int x = 0; x < N; ++x)
                for (int y = 0; y < N; ++y) {
                    float sum = 0;
                    for (int u = 0; u < N; ++u)
                        sum += kTables.idct[y][u] * work[(br + x) * T + bc + u];
                    tile[(br + y) * T + bc + x] = sum;
                }
        }
}

template <typename E>
int QorvaLossyCodec::encode(const E* data, int count)
{
    if (count != TileElements)
        return 0;
    for (int i = 0; i < TileElements; ++i)
        tile[i] = Scale<E>::in(data[i]);
    forward();
    coefficients.resize(TileElements);
    for (int i = 0; i < TileElements; ++i) {
        const float c = tile[kTables.position[size_t(i)]];
        const int rounded = int(c >= 0 ? c + 0.5f : c - 0.5f);
        coefficients[size_t(i)] = quint8(rounded & 0xFF);
    }
    return QorvaZipCodec::WriteBytes(coefficients.data(), TileElements);
}

template <typename E>
int QorvaLossyCodec::decode(E* buffer, int count, int inflatedSize)
{
    if (count != TileElements)
        return 0;
    coefficients.assign(size_t(inflatedSize), 0);
    QorvaZipCodec::ReadBytes(coefficients.data(), inflatedSize);
    for (int i = 0; i < TileElements; ++i)
        tile[kTables.position[size_t(i)]] = float(qint8(coefficients[size_t(i)]));
    inverse();
    for (int i = 0; i < TileElements; ++i)
        buffer[i] = Scale<E>::out(tile[i]);
    return TileElements;
}

int QorvaLossyCodec::WriteBytes(const void* data, int count) { return encode(static_cast<const quint8*>(data), count); }
int QorvaLossyCodec::WriteU16s(const quint16* data, int count) { return encode(data, count); }
int QorvaLossyCodec::WriteFloats(const float* data, int count) { return encode(data, count); }
int QorvaLossyCodec::WriteDoubles(const double* data, int count) { return encode(data, count); }
int QorvaLossyCodec::ReadBytes(void* buffer, int count) { return decode(static_cast<quint8*>(buffer), count, count); }
int QorvaLossyCodec::ReadU16s(quint16* buffer, int count) { return decode(buffer, count, count); }
int QorvaLossyCodec::ReadFloats(float* buffer, int count) { return decode(buffer, count, 4 * count); }
int QorvaLossyCodec::ReadDoubles(void* buffer, int count)
{
    return decode(static_cast<double*>(buffer), count, 4 * count);
}

} // namespace Qorva::Document::FileFormat::Codecs
