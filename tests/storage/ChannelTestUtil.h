#pragma once

#include "storage/tiles/DataChannel.h"
#include "storage/image/PixelFormat.h"

#include <vector>

// Element access for tests: one element, or a rectangle as a packed vector.
namespace ChannelTestUtil {

using Qorva::DataStorage::DataChannel;

constexpr unsigned RGB = (1u << Qorva::DataStorage::ChannelRed) | (1u << Qorva::DataStorage::ChannelGreen)
                         | (1u << Qorva::DataStorage::ChannelBlue);
constexpr unsigned RGBA = RGB | (1u << Qorva::DataStorage::ChannelAlpha);
using Qorva::DataStorage::RectT;

template <typename T>
T at(const DataChannel& ch, int x, int y)
{
    T v{};
    getData(ch, {x, y, x + 1, y + 1}, &v, sizeof(T));
    return v;
}

template <typename T>
void put(DataChannel& ch, int x, int y, T v)
{
    setData(ch, {x, y, x + 1, y + 1}, &v, sizeof(T));
}

template <typename T>
std::vector<T> contents(const DataChannel& ch, const RectT<int>& r)
{
    std::vector<T> v(std::size_t(r.width()) * std::size_t(r.height()));
    getData(ch, r, v.data(), unsigned(r.width() * int(sizeof(T))));
    return v;
}

} // namespace ChannelTestUtil
