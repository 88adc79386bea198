#pragma once

#include "storage/functors/ApplyProcessing.h"
#include "storage/image/PixelPlane.h"
#include "storage/core/ProgressData.h"

#include <vector>

namespace Qorva::HushwrightFilterDetail {

using Rect = Qorva::Detail::RectT<int>;

// Ids of the plane's channels selected by mask, ascending.
std::vector<int> channelIds(const Qorva::DataStorage::PixelPlane& plane, unsigned mask);

// Rounded half away from zero.
int roundHalfAway(float v);

// rect grown by g on every side and clipped to bounds, unless rect is the whole of bounds.
Rect grownArea(const Rect& rect, float g, const Rect& bounds);

// For every id: dst channel of d over rect = functor(a's channel, b's channel), the functor made
// fresh per channel by make(). Channels run in parallel on the pool (one per job) or one after
// another; a cancelled progress stops before the next channel.
template <class Make>
void applyPerChannel(Make&& make, const std::vector<int>& ids, Qorva::DataStorage::PixelPlane& d,
                     const Qorva::DataStorage::PixelPlane& a, const Qorva::DataStorage::PixelPlane& b,
                     const Rect& rect, bool parallel, Qorva::DataStorage::ProgressData* progress);

void applyPerChannelImpl(Qorva::DataStorage::DataProcessingPtr (*make)(const void*), const void* ctx,
                         const std::vector<int>& ids, Qorva::DataStorage::PixelPlane& d,
                         const Qorva::DataStorage::PixelPlane& a, const Qorva::DataStorage::PixelPlane& b,
                         const Rect& rect, bool parallel, Qorva::DataStorage::ProgressData* progress);

template <class Make>
void applyPerChannel(Make&& make, const std::vector<int>& ids, Qorva::DataStorage::PixelPlane& d,
                     const Qorva::DataStorage::PixelPlane& a, const Qorva::DataStorage::PixelPlane& b,
                     const Rect& rect, bool parallel, Qorva::DataStorage::ProgressData* progress)
{
    using M = std::remove_reference_t<Make>;
    applyPerChannelImpl([](const void* ctx) { return (*static_cast<const M*>(ctx))(); }, &make, ids, d, a, b, rect,
                        parallel, progress);
}

bool isCancelled(const Qorva::DataStorage::ProgressData* progress);

} // namespace Qorva::HushwrightFilterDetail
