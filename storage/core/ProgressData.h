#pragma once

#include "storage/core/Rect.h"

#include <mutex>
#include <QString>

#include <atomic>
#include <map>
#include <vector>

namespace Qorva::DataStorage {

// Step counter and cancel flag of a long operation.
class BaseProgressData
{
public:
    BaseProgressData() = default;
    BaseProgressData(const BaseProgressData&) = delete;
    BaseProgressData& operator=(const BaseProgressData&) = delete;
    virtual ~BaseProgressData() = default;

    // Counts one step; returns the previous count.
    virtual int step() { return done.fetch_add(1); }
    virtual void add(int n) { done.fetch_add(n); }

    void setSteps(int n);
    bool isCancelled() const { return cancelled.load(); }
    void cancel() { cancelled.store(true); }
    // A request to end the current operation early (not a cancel of the whole run); whoever
    // honours it clears it with takeStopRequest.
    void requestStop() { stopRequested.store(true); }
    bool takeStopRequest() { return stopRequested.exchange(false); }

    int steps = 0;
    std::atomic<int> done{0};
    std::recursive_mutex mutex;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> stopRequested{false};
};

// Progress with nested weighted stages; progress bars poll the published value.
class ProgressData : public BaseProgressData
{
public:
    struct Stage
    {
        int steps;
        double rangeBase;
        double position;
        double weight;
        double scale;
        bool busy;
    };

    explicit ProgressData(bool plain = false) : plain(plain) {}

    int step() override;
    void add(int n) override;

    void update();
    void setStageWeight(double w);
    void pushStage();
    void popStage();
    void reset();
    // Opens a stage counting one step per 64 x 64 tile that rect touches. Nothing for a null p.
    static void pushTileStage(ProgressData* p, const Qorva::Detail::RectT<int>& rect);

    // The value a progress bar shows: displayRange x progress rounded half away from zero, plus displayOffset.
    int displayValue() const;

    std::atomic<double> progress{0.0};
    double rangeBase = 0.0;
    double position = 0.0;
    double weight = 1.0;
    double scale = 1.0;
    std::vector<Stage> stages;
    int displayOffset = 0;
    int displayRange = 100;
    bool plain;
    bool busy = false;

private:
    void foldRunningPart();
};

// Opens a stage for its scope (nothing for a null or plain progress object).
class ProgressStage
{
public:
    explicit ProgressStage(ProgressData* p);
    ~ProgressStage();
    ProgressStage(const ProgressStage&) = delete;
    ProgressStage& operator=(const ProgressStage&) = delete;

private:
    ProgressData* data;
};

// Named parts of an operation with relative weights.
class ProgressWeights
{
public:
    void set(const QString& key, double w);
    double fraction(const QString& key) const;

private:
    std::map<QString, double> weights;
    double total = 0.0;
};

} // namespace Qorva::DataStorage
