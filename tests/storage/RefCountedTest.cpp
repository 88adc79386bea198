#include "storage/core/RefCounted.h"

#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Qorva;

namespace {

std::atomic<int> destroyed{0};

struct Counted : RefCounted<MultiThreadedLocks>, Tagged
{
    explicit Counted(int v = 0) : value(v) {}
    Counted(const Counted& o) : RefCounted(o), Tagged(o), value(o.value) {}
    Counted& operator=(const Counted&) = default;
    ~Counted() override { destroyed.fetch_add(1); }
    int value;
};

// Document objects: a Qt object first, the count after it, copied through a virtual clone.
struct Document : QObject, RefCounted<MultiThreadedLocks>, Tagged
{
    explicit Document(int v) : value(v) {}
    virtual Document* clone() const { return new Document(value); }
    int value;
};

struct Picture : Document
{
    explicit Picture(int v) : Document(v) {}
    Picture* clone() const override { return new Picture(value); }
};

} // namespace

TEST(RefCounted, LastOwnerDestroysOnceOnAnyThread)
{
    destroyed = 0;
    {
        SharedPtr<Counted> a(new Counted(1));
        EXPECT_EQ(a->refCount(), 1);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([copy = a]() mutable {
                for (int i = 0; i < 1000; ++i) {
                    SharedPtr<Counted> c = copy;
                    c.reset();
                }
            });
        for (auto& t : threads)
            t.join();
        EXPECT_EQ(a->refCount(), 1);
        SharedPtr<Counted> b = a;
        a.reset();
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);

    SharedPtr<Counted> none;
    none.reset();
    EXPECT_FALSE(none);
}

TEST(RefCounted, AssignmentReleasesTheOldObject)
{
    destroyed = 0;
    SharedPtr<Counted> a(new Counted(1));
    SharedPtr<Counted> b(new Counted(2));
    a = b;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(a->refCount(), 2);
    a = a;
    EXPECT_EQ(a->value, 2);
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCounted, DetachClonesOnlyASharedObject)
{
    SharedPtr<Counted> a(new Counted(7));
    Counted* before = a.get();
    EXPECT_EQ(a.detach(), before) << "the only owner writes in place";

    SharedPtr<Counted> b = a;
    Counted* mine = b.detach();
    EXPECT_NE(mine, before);
    EXPECT_EQ(mine->value, 7);
    EXPECT_EQ(mine->refCount(), 1);
    EXPECT_EQ(a.get(), before) << "the other owner keeps the old object";
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_GT(mine->tag, before->tag) << "a copy gets a new, larger tag";
}

TEST(RefCounted, DetachOfADocumentObjectUsesItsClone)
{
    SharedPtr<Document, CloneViaClone<Document>> a(new Picture(3));
    SharedPtr<Document, CloneViaClone<Document>> b = a;
    Document* copy = b.detach();
    EXPECT_NE(copy, a.get());
    EXPECT_NE(dynamic_cast<Picture*>(copy), nullptr) << "same class as the original";
    EXPECT_EQ(copy->value, 3);
    EXPECT_EQ(copy->refCount(), 1);
}

TEST(RefCounted, TagsStayWithTheirObjects)
{
    Counted a(1), b(2);
    const int ta = a.tag, tb = b.tag;
    EXPECT_NE(ta, tb);
    a = b;
    EXPECT_EQ(a.tag, ta);
    EXPECT_EQ(a.value, 2);
}
