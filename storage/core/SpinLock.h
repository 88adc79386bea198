#pragma once

#include <atomic>

namespace Qorva::DataStorage {

// Test-and-test-and-set lock held for a few instructions while slot pointers change; never sleeps.
inline void spinLock(std::atomic<int>& lock)
{
    while (lock.exchange(1, std::memory_order_acquire) != 0)
        while (lock.load(std::memory_order_relaxed) != 0) {
        }
}

inline void spinUnlock(std::atomic<int>& lock)
{
    lock.store(0, std::memory_order_release);
}

class SpinGuard
{
public:
    explicit SpinGuard(std::atomic<int>& l) : lock_(l) { spinLock(lock_); }
    ~SpinGuard() { spinUnlock(lock_); }
    SpinGuard(const SpinGuard&) = delete;
    SpinGuard& operator=(const SpinGuard&) = delete;

private:
    std::atomic<int>& lock_;
};

// Two locks of one kind, always in address order.
class SpinGuard2
{
public:
    SpinGuard2(std::atomic<int>& a, std::atomic<int>& b) : first_(&a < &b ? a : b), second_(&a < &b ? b : a)
    {
        spinLock(first_);
        if (&second_ != &first_)
            spinLock(second_);
    }
    ~SpinGuard2()
    {
        if (&second_ != &first_)
            spinUnlock(second_);
        spinUnlock(first_);
    }
    SpinGuard2(const SpinGuard2&) = delete;
    SpinGuard2& operator=(const SpinGuard2&) = delete;

private:
    std::atomic<int>& first_;
    std::atomic<int>& second_;
};

} // namespace Qorva::DataStorage
