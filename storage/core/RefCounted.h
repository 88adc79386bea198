#pragma once

#include <atomic>

namespace Qorva {

// Locking strategy of reference counts shared between threads: every change is an atomic
// read-modify-write.
struct MultiThreadedLocks
{
    static void increment(std::atomic<int>& count) { count.fetch_add(1, std::memory_order_relaxed); }
    // Returns the value before the decrement.
    static int decrement(std::atomic<int>& count) { return count.fetch_sub(1, std::memory_order_acq_rel); }
};

// Base of reference-counted objects. A new object (and a copy) starts at count 0; the first owning
// pointer raises it to 1. Counts are never copied.
template <typename LockingStrategy>
class RefCounted
{
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) {}
    RefCounted& operator=(const RefCounted&) { return *this; }
    virtual ~RefCounted() = default;

    void addRef() const { LockingStrategy::increment(refCount_); }
    // Drops one reference; exactly the thread that takes the count from 1 to 0 destroys the object.
    // Not inlined: inlined into a holder of a class whose count is a secondary base (a QObject
    // first), GCC 12 guesses the object is a bare RefCounted and reports a false
    // -Wfree-nonheap-object for the delete.
    [[gnu::noinline]] void releaseRef() const
    {
        if (LockingStrategy::decrement(refCount_) == 1)
            delete this;
    }
    int refCount() const { return refCount_.load(std::memory_order_acquire); }

private:
    mutable std::atomic<int> refCount_{0};
};

// A serial tag from one process-wide counter: every constructor (the copy constructor included) takes
// the next value, assignment and swap keep it, so a tag names one object for its whole life.
class Tagged
{
public:
    Tagged() : tag(nextTag()) {}
    Tagged(const Tagged&) : tag(nextTag()) {}
    Tagged& operator=(const Tagged&) { return *this; }

    int tag;

private:
    static int nextTag()
    {
        static std::atomic<int> counter{0};
        return counter.fetch_add(1, std::memory_order_relaxed) + 1;
    }
};

template <typename T>
struct CloneViaCopyConstructor
{
    static T* clone(const T& object) { return new T(object); }
};

// Objects that copy themselves through a virtual clone() (document objects): the clone is a new
// object of the same class with equal content and a count of 0.
template <typename T>
struct CloneViaClone
{
    static T* clone(const T& object) { return static_cast<T*>(object.clone()); }
};

// Owning intrusive pointer. detach() clones a shared object before the owner writes to it.
template <typename T, typename ClonePolicy = CloneViaCopyConstructor<T>>
class SharedPtr
{
public:
    using Base = RefCounted<MultiThreadedLocks>;

    SharedPtr() = default;
    SharedPtr(T* p) : ptr_(p) { acquire(ptr_); }
    SharedPtr(const SharedPtr& o) : ptr_(o.ptr_) { acquire(ptr_); }
    SharedPtr(SharedPtr&& o) noexcept : ptr_(o.ptr_) { o.ptr_ = nullptr; }
    ~SharedPtr() { release(ptr_); }

    SharedPtr& operator=(const SharedPtr& o)
    {
        T* old = ptr_;
        acquire(o.ptr_);
        ptr_ = o.ptr_;
        release(old);
        return *this;
    }
    SharedPtr& operator=(SharedPtr&& o) noexcept
    {
        if (this != &o) {
            T* old = ptr_;
            ptr_ = o.ptr_;
            o.ptr_ = nullptr;
            release(old);
        }
        return *this;
    }
    SharedPtr& operator=(T* p)
    {
        T* old = ptr_;
        acquire(p);
        ptr_ = p;
        release(old);
        return *this;
    }

    void reset()
    {
        release(ptr_);
        ptr_ = nullptr;
    }

    // The only owner writes in place; a shared object is replaced by a clone first.
    T* detach()
    {
        if (ptr_ && static_cast<const Base*>(ptr_)->refCount() >= 2) {
            T* copy = ClonePolicy::clone(*ptr_);
            acquire(copy);
            T* old = ptr_;
            ptr_ = copy;
            release(old);
        }
        return ptr_;
    }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    friend bool operator==(const SharedPtr& a, const SharedPtr& b) { return a.ptr_ == b.ptr_; }

private:
    static void acquire(T* p)
    {
        if (p)
            static_cast<const Base*>(p)->addRef();
    }
    static void release(T* p)
    {
        if (p)
            static_cast<const Base*>(p)->releaseRef();
    }

    T* ptr_ = nullptr;
};

} // namespace Qorva
