#pragma once
// The pixel stages of raw development around demosaicing: linearisation, white balance before and
// after demosaicing, square-pixel rescaling, highlight neutralisation, camera colours to linear
// ProPhoto, the tone curve, linear sRGB and the 16-bit encoding. Each works on the plane in place
// (a new plane swapped in, or tiles rewritten) and reads its parameters from the sensor record.
#include "formats/raw/CameraSensor.h"

#include "storage/image/PixelPlane.h"
#include "storage/functors/ProcessingFrame.h"

#include <memory>
#include <vector>

namespace Qorva::DataStorage {
class ProgressData;
}

namespace Qorva::Document::FileFormat {

using DataStorage::PixelPlane;
using DataStorage::ProgressData;

// out = max(table[min(in, size - 1)] - black, 0); Size -1: the table's own size.
template <int Size>
class ProcessingLinearize
    : public DataStorage::ProcessingFrame<ProcessingLinearize<Size>, DataStorage::ElementFloat, DataStorage::ElementU16> {
public:
    using Frame =
        DataStorage::ProcessingFrame<ProcessingLinearize<Size>, DataStorage::ElementFloat, DataStorage::ElementU16>;
    ProcessingLinearize(const std::vector<float>* table, float black) : m_table(table), m_black(black) {}

    void process(void* dst, const typename Frame::Pointers& src, const int size[2], int)
    {
        const float* t = m_table->data();
        const size_t last = m_table->size() - 1;
        Frame::forEachElement(dst, src, size, [&](float& out, uint16_t in) {
            const float v = t[std::min<size_t>(in, last)] - m_black;
            out = v > 0.0f ? v : 0.0f;
        });
    }

private:
    const std::vector<float>* m_table;
    float m_black;
};

// out = table.Interpolate(in clamped to [0, 1]).
class ProcessingToneCurve
    : public DataStorage::ProcessingFrame<ProcessingToneCurve, DataStorage::ElementFloat, DataStorage::ElementFloat> {
public:
    explicit ProcessingToneCurve(const DataStorage::raw_1d_table* table) : m_table(table) {}
    void process(void* dst, const Pointers& src, const int size[2], int);

private:
    const DataStorage::raw_1d_table* m_table;
};

// out = 16-bit truncate(clamp(table.Interpolate(in), 0, 1) x 65535); owns its table.
class ProcessingGamma
    : public DataStorage::ProcessingFrame<ProcessingGamma, DataStorage::ElementU16, DataStorage::ElementFloat> {
public:
    explicit ProcessingGamma(std::unique_ptr<DataStorage::raw_1d_table> table) : m_table(std::move(table)) {}
    ~ProcessingGamma() override = default;
    void process(void* dst, const Pointers& src, const int size[2], int);

private:
    std::unique_ptr<DataStorage::raw_1d_table> m_table;
};

// out = factor x in.
class ProcessingWhiteBalance
    : public DataStorage::ProcessingFrame<ProcessingWhiteBalance, DataStorage::ElementFloat, DataStorage::ElementFloat> {
public:
    explicit ProcessingWhiteBalance(float factor) : m_factor(factor) {}
    void process(void* dst, const Pointers& src, const int size[2], int);

private:
    float m_factor;
};

// Ids of the colour channels (1 to 12) present in the plane, in increasing id.
std::vector<int> colourChannels(const PixelPlane& plane);

void BuildLinearizationTable(CameraSensor& sensor);
void BuildToneTable(CameraSensor& sensor);
void Linearize(const CameraSensor& sensor, PixelPlane& plane, ProgressData* progress);
void ApplyWhiteBalance(PixelPlane& plane, const float multipliers[4], ProgressData* progress);
void RemoveWhiteBalance(PixelPlane& plane, const float multipliers[4], ProgressData* progress);
// Throws the "Canceled by user" file-format error when cancelled.
void ScaleRaw(PixelPlane& plane, float sx, float sy, ProgressData* progress);
void NeutralizeHighlights(const CameraSensor& sensor, PixelPlane& plane, ProgressData* progress);
void CameraToProPhoto(PixelPlane& plane, const Matrix& cameraToPCS, ProgressData* progress);
void SetToneCurve(PixelPlane& plane, const DataStorage::raw_1d_table& toneTable, ProgressData* progress);
void FromProPhoto(PixelPlane& plane, ProgressData* progress);
void SetGamma(PixelPlane& plane, const DataStorage::raw_1d_function& encoding, ProgressData* progress);

} // namespace Qorva::Document::FileFormat
