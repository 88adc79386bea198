#include "gui/AlphaBlur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Qorva::GUI {

namespace {

// Feedback coefficients of the filter and its gain g = 1 − k1 − k2 − k3.
struct Coefficients
{
    float k1, k2, k3, g;
};

// The pole pair m·e^{±i·phi} and the real pole u come from polynomial fits in the radius; the
// fits are evaluated in double and kept in single precision, as are exp and cos.
Coefficients coefficientsFor(int sigma)
{
    const double s = sigma;
    const double q = float(1.0 / (s * s * s * s));
    const float lm = float((((1.1442707 * s + 0.0130625) * s - 0.750091) * s + 0.254673) * q);
    const float lu = float((((1.2397166 * s - 0.0001644) * s - 0.636358) * s - 0.0536068) * q);
    const float phi = float((((1.364287 * s + 0.0088755) * s - 0.325534) * s + 0.301621) * q);
    const float m = std::exp(lm);
    const float t = m * std::cos(phi);
    const float u = std::exp(lu);
    const float k3 = 1.0f / (m * m * u);
    const float k1 = (2.0f * t * u + m * m) * k3;
    const float k2 = -(2.0f * t + u) * k3;
    return { k1, k2, k3, 1.0f - k1 - k2 - k3 };
}

// One line, already multiplied by g, filtered forward and then backward in place. The forward
// pass keeps its own outputs y and stores them multiplied by g for the backward pass, the first
// three as they are:
//   y[i] = x[i] + k1·y[i−1] + k2·y[i−2] + k3·y[i−3],   stored z[i] = g·y[i]
//   z[i] += k1·z[i+1] + k2·z[i+2] + k3·z[i+3]          (from the end)
void recursiveGaussianLine(float* x, int n, const Coefficients& c)
{
    float y0 = x[0];
    float y1 = x[1] + c.k1 * y0;
    float y2 = x[2] + c.k1 * y1 + c.k2 * y0;
    x[1] = y1;
    x[2] = y2;
    for (int i = 3; i < n; ++i) {
        const float y = x[i] + c.k1 * y2 + c.k2 * y1 + c.k3 * y0;
        x[i] = c.g * y;
        y0 = y1;
        y1 = y2;
        y2 = y;
    }
    x[n - 2] += c.k1 * x[n - 1];
    x[n - 3] += c.k1 * x[n - 2] + c.k2 * x[n - 1];
    for (int i = n - 4; i >= 0; --i)
        x[i] += c.k1 * x[i + 1] + c.k2 * x[i + 2] + c.k3 * x[i + 3];
}

// What one pass keeps from line to line: the previous line's bytes and its result.
struct LineState
{
    explicit LineState(int length)
        : bytes(std::size_t(length), 0), values(std::size_t(length), 0.0f), result(std::size_t(length), 0)
    {
    }
    std::vector<unsigned char> bytes;
    std::vector<float> values;
    std::vector<unsigned char> result;
    bool started = false;
};

// Runs the filter over `lines` contiguous lines of n samples, `stride` bytes apart. A line equal
// to the previous one of the pass takes its result; the first line of a pass is always filtered.
int filterLines(unsigned char* data, int lines, int n, int stride, const Coefficients& c, LineState& state)
{
    int filtered = 0;
    for (int l = 0; l < lines; ++l) {
        unsigned char* line = data + std::ptrdiff_t(l) * stride;
        if (!state.started || std::memcmp(line, state.bytes.data(), std::size_t(n)) != 0) {
            std::memcpy(state.bytes.data(), line, std::size_t(n));
            for (int j = 0; j < n; ++j)
                state.values[j] = float(state.bytes[j]) * c.g;
            recursiveGaussianLine(state.values.data(), n, c);
            for (int j = 0; j < n; ++j)
                state.result[j] = static_cast<unsigned char>(std::clamp(state.values[j], 0.0f, 255.0f));
            state.started = true;
            ++filtered;
        }
        std::memcpy(line, state.result.data(), std::size_t(n));
    }
    return filtered;
}

// The columns, a block of them at a time turned into contiguous lines, so that the image is
// read and written row by row.
int filterColumns(unsigned char* data, int width, int height, const Coefficients& c)
{
    constexpr int Block = 32;
    LineState state(height);
    std::vector<unsigned char> block(std::size_t(Block) * height);
    int filtered = 0;
    for (int x0 = 0; x0 < width; x0 += Block) {
        const int k = std::min(Block, width - x0);
        for (int y = 0; y < height; ++y) {
            const unsigned char* row = data + std::ptrdiff_t(y) * width + x0;
            for (int j = 0; j < k; ++j)
                block[std::size_t(j) * height + y] = row[j];
        }
        filtered += filterLines(block.data(), k, height, height, c, state);
        for (int y = 0; y < height; ++y) {
            unsigned char* row = data + std::ptrdiff_t(y) * width + x0;
            for (int j = 0; j < k; ++j)
                row[j] = block[std::size_t(j) * height + y];
        }
    }
    return filtered;
}

} // namespace

void blurAlpha(unsigned char* data, int width, int height, int sigma, int* filteredLines)
{
    int filtered = 0;
    if (data && sigma >= 1 && width > 0 && height > 0) {
        const Coefficients c = coefficientsFor(sigma);
        if (width >= 3) {
            LineState rows(width);
            filtered += filterLines(data, height, width, width, c, rows);
        }
        if (height >= 3)
            filtered += filterColumns(data, width, height, c);
    }
    if (filteredLines)
        *filteredLines = filtered;
}

} // namespace Qorva::GUI
