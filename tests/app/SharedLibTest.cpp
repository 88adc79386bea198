#include "app/SharedLib.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::filesystem::path fixture = QORVA_TEST_SHARED_LIBRARY;

bool stillLoaded(const std::filesystem::path& path)
{
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h)
        dlclose(h);
    return h != nullptr;
}

TEST(SharedLib, LoadsLooksUpAndReleases)
{
    {
        SharedLib lib(fixture, 0);
        ASSERT_NE(lib.handle, nullptr);
        auto answer = reinterpret_cast<int (*)()>(lib.symbol("qorva_test_answer"));
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer(), 42);
        EXPECT_EQ(lib.symbol("no_such_function"), nullptr);
        EXPECT_TRUE(stillLoaded(fixture));
    }
    EXPECT_FALSE(stillLoaded(fixture));
}

TEST(SharedLib, MissingLibraryRaisesTheLoaderText)
{
    try {
        SharedLib lib(std::filesystem::path("/nonexistent/libnothing.so"), 0);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("SharedLib::load(\"/nonexistent/libnothing.so\") failed, error code ", 0), 0u) << text;
        EXPECT_EQ(text.find("error code 0:"), std::string::npos) << text;
        EXPECT_NE(text.find("No such file or directory"), std::string::npos) << text;
    }
}

TEST(SharedLib, SystemFoldersOnly)
{
    EXPECT_THROW(SharedLib(fixture, SharedLib::SearchSystem32), std::runtime_error)
        << "a library beside the program is not a system library";
    SharedLib libc(std::filesystem::path("libc.so.6"), SharedLib::SearchSystem32);
    EXPECT_NE(libc.symbol("strlen"), nullptr);
}

TEST(SharedLib, KeepLoadedAndMoves)
{
    {
        SharedLib lib(fixture, 0);
        lib.keepLoaded = true;
    }
    EXPECT_TRUE(stillLoaded(fixture));
    {
        // Balance the reference the kept object left behind.
        void* h = dlopen(fixture.c_str(), RTLD_NOW | RTLD_NOLOAD);
        dlclose(h);
        dlclose(h);
    }
    EXPECT_FALSE(stillLoaded(fixture));

    SharedLib target;
    {
        SharedLib source(fixture, 0);
        source.name = "fixture";
        target = std::move(source);
        EXPECT_EQ(source.handle, nullptr);
    }
    EXPECT_TRUE(stillLoaded(fixture)) << "destroying the moved-from object releases nothing";
    EXPECT_EQ(target.name, "fixture");
    SharedLib other;
    other.swap(target);
    EXPECT_EQ(target.handle, nullptr);
    EXPECT_NE(other.handle, nullptr);
    other = SharedLib();
    EXPECT_FALSE(stillLoaded(fixture));
}

} // namespace
