#pragma once

#include "storage/core/RefCounted.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <map>

namespace Qorva::DataStorage {

// Raw working buffers kept by name, so that repeated runs of an operation reuse their memory.
// Not synchronised: one manager belongs to one thread at a time.
template <typename Owner>
class tBufferMgr
{
public:
    struct sBuffer : Qorva::RefCounted<Qorva::MultiThreadedLocks>
    {
        std::uint64_t size = 0;
        void* data = nullptr;
        ~sBuffer() override { std::free(data); }
    };

    // The named buffer as at least count elements of E, or null (absent and not created, or out of
    // memory). It grows keeping its contents and never shrinks.
    template <typename E = unsigned char>
    E* GetBuffer(const QString& name, std::size_t count, bool create)
    {
        auto it = buffers.find(name);
        if (it == buffers.end()) {
            if (!create)
                return nullptr;
            it = buffers.emplace(name, Qorva::SharedPtr<sBuffer>(new sBuffer)).first;
        }
        sBuffer& b = *it->second;
        if (count > SIZE_MAX / sizeof(E))
            return nullptr;
        const std::size_t bytes = count * sizeof(E);
        if (b.size < bytes) {
            void* grown = std::realloc(b.data, bytes);
            if (!grown)
                return nullptr;
            b.data = grown;
            b.size = bytes;
        }
        return static_cast<E*>(b.data);
    }

    void releaseBuffers() { buffers.clear(); }
    bool contains(const QString& name) const { return buffers.count(name) != 0; }

private:
    std::map<QString, Qorva::SharedPtr<sBuffer>> buffers;
};

} // namespace Qorva::DataStorage
