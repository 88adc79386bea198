#include "storage/core/ProgressData.h"

#include <algorithm>
#include <cmath>

namespace Qorva::DataStorage {

void BaseProgressData::setSteps(int n)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    steps = n;
    done.store(0);
}

int ProgressData::step()
{
    const int previous = done.fetch_add(1);
    update();
    return previous;
}

void ProgressData::add(int n)
{
    done.fetch_add(n);
    update();
}

void ProgressData::update()
{
    const int s = steps;
    const double f = s > 0 ? double(done.load()) / double(s) : 0.0;
    if (plain) {
        progress.store(f);
        return;
    }
    double expected = progress.load();
    const double value = std::min(1.0, f * weight + position) * scale + rangeBase;
    // Published only when no other thread changed the value meanwhile; the next step publishes again.
    progress.compare_exchange_strong(expected, value);
}

void ProgressData::foldRunningPart()
{
    const int d = done.load();
    if (d > 0 && steps > 0) {
        position += weight * std::min(1.0, double(d) / double(steps));
        done.store(0);
    }
}

void ProgressData::setStageWeight(double w)
{
    if (plain)
        return;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    foldRunningPart();
    weight = position + w > 1.0 ? 1.0 - position : w;
}

void ProgressData::pushStage()
{
    if (plain)
        return;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    foldRunningPart();
    stages.push_back({steps, rangeBase, position, weight, scale, busy});
    scale = scale * weight;
    done.store(0);
    rangeBase = progress.load();
    position = 0.0;
    weight = 1.0;
}

void ProgressData::popStage()
{
    if (plain)
        return;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    done.store(0);
    if (stages.empty())
        return;
    const Stage s = stages.back();
    stages.pop_back();
    steps = s.steps;
    rangeBase = s.rangeBase;
    weight = s.weight;
    scale = s.scale;
    busy = s.busy;
    position = s.position + s.weight;
    if (position == 1.0 && weight == 1.0)
        position = 0.0;
}

void ProgressData::reset()
{
    if (plain)
        return;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    steps = 0;
    done.store(0);
    cancelled.store(false);
    stopRequested.store(false);
    progress.store(0.0);
    rangeBase = 0.0;
    weight = 1.0;
    scale = 1.0;
    stages.clear();
    position = 0.0;
}

void ProgressData::pushTileStage(ProgressData* p, const Qorva::Detail::RectT<int>& rect)
{
    if (!p)
        return;
    p->pushStage();
    unsigned tx0 = unsigned(rect.x1) >> 6, tx1 = (unsigned(rect.x2) + 63) >> 6;
    unsigned ty0 = unsigned(rect.y1) >> 6, ty1 = (unsigned(rect.y2) + 63) >> 6;
    if (tx1 == tx0)
        tx1 = tx0 + 1;
    if (ty1 == ty0)
        ty1 = ty0 + 1;
    std::lock_guard<std::recursive_mutex> lock(p->mutex);
    p->steps = int((tx1 - tx0) * (ty1 - ty0));
    p->done.store(0);
}

int ProgressData::displayValue() const
{
    return int(std::lround(double(displayRange) * progress.load())) + displayOffset;
}

ProgressStage::ProgressStage(ProgressData* p) : data(p)
{
    if (data && !data->plain)
        data->pushStage();
}

ProgressStage::~ProgressStage()
{
    if (data && !data->plain)
        data->popStage();
}

void ProgressWeights::set(const QString& key, double w)
{
    weights[key] = std::abs(w);
    total += std::abs(w);
}

double ProgressWeights::fraction(const QString& key) const
{
    const auto it = weights.find(key);
    if (it == weights.end())
        return 0.0;
    return it->second / (total == 0.0 ? 1.0 : total);
}

} // namespace Qorva::DataStorage
