#pragma once
// Channels made from and read back into plain vectors.
#include "storage/tiles/DataChannel.h"
#include "storage/core/ElementTraits.h"

#include <cstdint>
#include <random>
#include <vector>

namespace ProcessingTest {

using Qorva::DataStorage::DataChannel;
using Qorva::DataStorage::ElementTraits;
using Qorva::DataStorage::RectT;

template <typename T>
DataChannel makeChannel(int w, int h, const std::vector<T>& values)
{
    DataChannel c(QSize(w, h), ElementTraits<T>::code);
    Qorva::DataStorage::setData(c, {0, 0, w, h}, values.data(), unsigned(w * sizeof(T)));
    return c;
}

template <typename T>
std::vector<T> readChannel(const DataChannel& c, RectT<int> r = {})
{
    if (r.isEmpty())
        r = c.bounds();
    std::vector<T> out(std::size_t(r.width()) * std::size_t(r.height()));
    Qorva::DataStorage::getData(c, r, out.data(), unsigned(r.width() * sizeof(T)));
    return out;
}

template <typename T>
std::vector<T> randomValues(std::size_t n, unsigned seed, int maxValue = 255)
{
    std::mt19937 rng(seed);
    std::vector<T> v(n);
    for (auto& x : v) {
        const int r = int(rng() % unsigned(maxValue + 1));
        if constexpr (std::is_same_v<T, float>)
            x = float(r) / float(maxValue);
        else
            x = T(r);
    }
    return v;
}

} // namespace ProcessingTest

#include "storage/image/PixelPlane.h"

namespace ProcessingTest {

using Qorva::DataStorage::PixelPlane;

// A plane of the given channel ids, every channel filled from its own vector of w x h values.
template <typename T>
PixelPlane makePlane(int w, int h, const std::vector<int>& ids, const std::vector<std::vector<T>>& values)
{
    unsigned mask = 0;
    for (int id : ids)
        mask |= 1u << id;
    PixelPlane plane(mask, ElementTraits<T>::code, QSize(w, h), {});
    for (std::size_t i = 0; i < ids.size(); ++i)
        Qorva::DataStorage::setData(*plane.channelRW(ids[i]), {0, 0, w, h}, values[i].data(), unsigned(w * sizeof(T)));
    return plane;
}

template <typename T>
std::vector<T> readPlaneChannel(const PixelPlane& p, int id, RectT<int> r = {})
{
    return readChannel<T>(*p.channel(id), r);
}

} // namespace ProcessingTest
