#pragma once

#include "filter/MegatileProcessing.h"

// Denoise processors of one luminance-chroma channel, run by the megatile driver.

// Non-local means: each pixel becomes the average of the source pixels in a (2 Quality + 1)^2 search
// square, weighted by exp(-k d^2) of the distance and exp(-t SSD) of the source patch around the
// candidate against the guide patch around the pixel. The tile only is computed.
template <typename T>
class Denoise_MTP_v10 : public MegatileProcessing<T, 1024>
{
public:
    using typename MegatileProcessing<T, 1024>::Rect;
    bool processTile(bool luminance, const s_denoiseFilter& params, Rect bordered, const T* src, T* median1,
                     T* median2, Rect tile, T* out, Qorva::DataStorage::ProgressData* progress) override;
};

// The older denoiser: one-dimensional non-local means along rows, then columns, then both diagonals,
// over the whole bordered megatile.
template <typename T>
class Denoise_MTP_v7 : public MegatileProcessing<T, 1024>
{
public:
    using typename MegatileProcessing<T, 1024>::Rect;
    bool processTile(bool luminance, const s_denoiseFilter& params, Rect bordered, const T* src, T* median1,
                     T* median2, Rect tile, T* out, Qorva::DataStorage::ProgressData* progress) override;
};

extern template class Denoise_MTP_v10<float>;
extern template class Denoise_MTP_v7<float>;
