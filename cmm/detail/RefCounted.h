#pragma once
// Stand-in for pixel storage's reference counting (RefCounted over MultiThreadedLocks and its
// counting pointer) until the colour engine links storage: an atomic count and an intrusive pointer.
#include <atomic>
#include <utility>

namespace Qorva::CMM::Detail {

class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) : m_refs(0) { }
    RefCounted& operator=(const RefCounted&) { return *this; }
    virtual ~RefCounted() = default;

    void ref() const { m_refs.fetch_add(1, std::memory_order_relaxed); }
    bool deref() const { return m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1; }
    int refCount() const { return m_refs.load(std::memory_order_acquire); }

private:
    mutable std::atomic<int> m_refs { 0 };
};

template <class T>
class SharedPtr {
public:
    SharedPtr() = default;
    SharedPtr(T* p) : m_p(p) { if (m_p) m_p->ref(); }
    SharedPtr(const SharedPtr& o) : SharedPtr(o.m_p) { }
    SharedPtr(SharedPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) { }
    template <class U>
    SharedPtr(const SharedPtr<U>& o) : SharedPtr(o.get()) { }
    ~SharedPtr() { reset(); }
    SharedPtr& operator=(SharedPtr o) noexcept { std::swap(m_p, o.m_p); return *this; }

    void reset()
    {
        if (m_p && m_p->deref())
            delete m_p;
        m_p = nullptr;
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(const SharedPtr& o) const { return m_p == o.m_p; }

private:
    T* m_p = nullptr;
};

} // namespace Qorva::CMM::Detail
