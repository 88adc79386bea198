#pragma once
// Channels made from and read back into plain vectors.
#include "storage/DataChannel.h"
#include "storage/ElementTraits.h"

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
