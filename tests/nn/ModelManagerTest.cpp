#include "nn/Framework.h"
#include "nn/LoadedModelsCache.h"
#include "nn/ManagerCore.h"

#include "NNTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Qorva::NN;
using namespace std::chrono_literals;

namespace {

struct FakeState
{
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};
    std::atomic<int> runs{0};
    std::atomic<int> created{0};
    std::chrono::milliseconds createDelay{0};
    std::chrono::milliseconds runDelay{0};
    bool prepareOk = true;
};

FakeState& fake()
{
    static FakeState state;
    return state;
}

class FakeModel final : public IModel
{
public:
    const std::vector<Endpoint>& inputs() const override { return none; }
    const std::vector<Endpoint>& outputs() const override { return none; }
    RunResult run(const Tensor*, std::size_t) override
    {
        const int now = ++fake().running;
        int seen = fake().maxRunning.load();
        while (now > seen && !fake().maxRunning.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(fake().runDelay);
        --fake().running;
        ++fake().runs;
        return RunResult::success({});
    }

private:
    std::vector<Endpoint> none;
};

// Makes a model from any bytes but none; takes the configured time.
class FakeFramework final : public FrameworkApi
{
public:
    std::unique_ptr<IModel> createModel(RunMode, const void*, std::size_t size, const NamesList&, const NamesList&,
                                        std::string_view) override
    {
        std::this_thread::sleep_for(fake().createDelay);
        ++fake().created;
        return size ? std::make_unique<FakeModel>() : nullptr;
    }
    const std::string& accelName() const override { return name; }
    const char* modelExtension() const override { return ".ox"; }
    bool prepareModelBytes(ModelBytes&) override { return fake().prepareOk; }
    int frameworkType() const override { return 2; }

private:
    std::string name;
};

// A fake framework, an empty manager and cache, and a models folder with the files a, b, c and x.
class ModelFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ManagerCore::destroyInstance();
        LoadedModelsCache::instance().clear();
        frameworkSlot.pending = {};
        frameworkSlot.api = std::make_unique<FakeFramework>();
        fake().createDelay = fake().runDelay = 0ms;
        fake().prepareOk = true;
        fake().created = fake().runs = fake().maxRunning = 0;
        for (const char* name : {"a", "b", "c", "x"})
            NNTest::writeFile(models.file(std::string(name) + ".ox"), {'m', static_cast<std::uint8_t>(name[0])});
    }
    void TearDown() override
    {
        ManagerCore::destroyInstance();
        LoadedModelsCache::instance().clear();
        frameworkSlot.api.reset();
    }

    std::string path(const char* file) const { return models.file(file).string(); }

    static std::vector<std::string> sessions()
    {
        std::vector<std::string> list;
        for (const ModelSession& session : ManagerCore::instance()->sessions)
            list.push_back(std::string(runModeName(session.runMode)) + ":" + session.name);
        return list;
    }

    NNTest::ModelsFolder models;
};

using ModelManager = ModelFiles;

TEST_F(ModelFiles, LocatesModelFiles)
{
    const std::string folder = models.path().string();
    const struct
    {
        const char* name;
        std::string path;
        bool logged;
    } cases[] = {
        {"LowNoise_v2", folder + "/LowNoise_v2.ox", true},
        {"model.onnx", folder + "/model.onnx", true},
        {"trailing.", folder + "/trailing.", true},
        {".hidden", folder + "/.hidden.ox", true},
        {"/models/x", "/models/x.ox", false},
        {"sub/y.bin", "sub/y.bin", false},
    };
    for (const auto& c : cases) {
        const NNTest::LogCapture log;
        EXPECT_EQ(locate_model(c.name).string(), c.path);
        const std::vector<std::string> expected =
            c.logged ? std::vector<std::string>{"locate_model(\"" + std::string(c.name) + "\") -> \"" + c.path + "\"\n"}
                     : std::vector<std::string>{};
        EXPECT_EQ(log.messages(), expected);
    }
}

TEST_F(ModelFiles, ReadsWholeNonEmptyFiles)
{
    EXPECT_EQ(readModelFile(models.file("a.ox")), (ModelBytes{'m', 'a'}));

    NNTest::writeFile(models.file("empty.ox"), {});
    for (const std::filesystem::path& bad : {models.file("missing.ox"), models.file("empty.ox"), models.path(),
                                             std::filesystem::path()}) {
        const NNTest::LogCapture log;
        EXPECT_EQ(readModelFile(bad), std::nullopt) << bad;
        EXPECT_TRUE(log.hasPrefix("Failed to load \"" + bad.string() + "\": ")) << log.text();
    }
}

TEST_F(ModelFiles, LoadFailuresNameTheFile)
{
    EXPECT_EQ(load_model("a"), (ModelBytes{'m', 'a'}));
    const struct
    {
        const char* name;
        bool prepares;
        const char* error;
        const char* step;
    } cases[] = {
        {"m", true, "Error loading ", "loading"},    // no file
        {"a", false, "Error decrypting ", "decrypting"}, // the framework cannot prepare the bytes
    };
    for (const auto& c : cases) {
        fake().prepareOk = c.prepares;
        const std::string file = path((std::string(c.name) + ".ox").c_str());
        const NNTest::LogCapture log;
        EXPECT_EQ(NNTest::thrownText([&] { load_model(c.name); }), c.error + file);
        EXPECT_TRUE(log.has("load_model( \"" + std::string(c.name) + "\" ), error " + c.step + " \"" + file + "\"\n"))
            << log.text();
    }
}

TEST_F(ModelFiles, CacheReadsEachModelOnce)
{
    LoadedModelsCache& cache = LoadedModelsCache::instance();
    const ModelData first = cache.get_data("a");
    EXPECT_EQ(*first, (ModelBytes{'m', 'a'}));
    {
        const NNTest::LogCapture log;
        cache.prefetch("a");
        EXPECT_EQ(cache.get_data("a"), first);
        EXPECT_FALSE(log.hasPrefix("LoadedModel(")) << log.text();
        EXPECT_FALSE(log.hasPrefix("locate_model")) << log.text();
    }

    // A failed load is reported once; the entry then gives no bytes, without reading again.
    EXPECT_EQ(NNTest::thrownText([&] { cache.get_data("m"); }), "Error loading " + path("m.ox"));
    {
        const NNTest::LogCapture log;
        EXPECT_TRUE(cache.get_data("m")->empty());
        EXPECT_FALSE(log.hasPrefix("Failed to load")) << log.text();
    }

    // The bytes handed out outlive the entry.
    const NNTest::LogCapture log;
    cache.clear();
    EXPECT_TRUE(cache.entries.empty());
    EXPECT_TRUE(log.has("~LoadedModel \"a\"\n"));
    EXPECT_TRUE(log.has("~LoadedModel \"m\"\n"));
    EXPECT_EQ(*first, (ModelBytes{'m', 'a'}));
}

TEST_F(ModelFiles, CacheReplacesTheLeastRecentlyUsed)
{
    LoadedModelsCache& cache = LoadedModelsCache::instance();
    for (int i = 0; i < 10; ++i) {
        std::string name = "n";
        name += std::to_string(i);
        cache.prefetch(name);
    }
    ASSERT_EQ(cache.entries.size(), 10u);
    for (int i = 0; i < 10; ++i)
        cache.entries[static_cast<std::size_t>(i)].lastUsed = 100 + i;
    cache.entries[3].lastUsed = cache.entries[6].lastUsed = 5; // a tie: the earlier one goes

    const NNTest::LogCapture log;
    cache.prefetch("n10");
    EXPECT_EQ(cache.entries.size(), 10u);
    EXPECT_EQ(cache.entries[3].name, "n10");
    EXPECT_EQ(cache.entries[6].name, "n6");
    EXPECT_TRUE(log.has("~LoadedModel \"n3\"\n")) << log.text();
    EXPECT_TRUE(log.has("LoadedModel( \"n10\" )\n")) << log.text();
}

TEST_F(ModelManager, PrepareRebuildsOnlyForMissingNames)
{
    const std::string_view abc[] = {"a", "b", "c"};
    const std::string_view a[] = {"a"};
    {
        const NNTest::LogCapture log;
        ManagerCore::instance()->prepare(RunMode::CPU, abc);
        EXPECT_FALSE(log.hasPrefix("ManagerCore::prepare, rebuild")) << log.text();
        EXPECT_TRUE(log.has("ManagerCore::prepare( [\"a\", \"b\", \"c\"], [] )\n")) << log.text();
    }
    EXPECT_EQ(sessions(), (std::vector<std::string>{"CPU:a", "CPU:b", "CPU:c"}));
    {
        const NNTest::LogCapture log;
        ManagerCore::instance()->prepare(RunMode::CPU, a);
        // The sessions of the first call may still be loading their models in the background and
        // log from there; this call itself logs only its own line and rebuilds nothing.
        EXPECT_TRUE(log.has("ManagerCore::prepare( [\"a\"], [] )\n")) << log.text();
        EXPECT_FALSE(log.hasPrefix("ManagerCore::prepare, rebuild")) << log.text();
    }
    EXPECT_EQ(sessions().size(), 3u);
    {
        const NNTest::LogCapture log;
        ManagerCore::instance()->prepare(RunMode::GPU, a);
        EXPECT_TRUE(log.has("ManagerCore::prepare, rebuild list:\nOLD: [CPU:a, CPU:b, CPU:c]\nNEW CPU: [], GPU: [\"a\"]\n"))
            << log.text();
    }
    EXPECT_EQ(sessions(), std::vector<std::string>{"GPU:a"});
}

TEST_F(ModelManager, RunUsesOrMakesItsSession)
{
    const std::string_view ab[] = {"a", "b"};
    ManagerCore::instance()->prepare(ab, std::span<const std::string_view>());
    const RunResult result = ManagerCore::instance()->run(RunMode::GPU, "x", {});
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(sessions(), std::vector<std::string>{"GPU:x"});
    EXPECT_EQ(fake().runs.load(), 1);

    const RunResult unknown = ManagerCore::instance()->run(RunMode::Unknown, "x", {});
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.error, "ManagerCore::run - not found in list after prepare!");
}

TEST_F(ModelManager, MissingModelFailsItsRuns)
{
    ManagerCore& manager = *ManagerCore::instance();
    {
        const NNTest::LogCapture log;
        const RunResult first = manager.run(RunMode::CPU, "m", {});
        EXPECT_FALSE(first.ok);
        EXPECT_EQ(first.error, "Error loading " + path("m.ox"));
        EXPECT_TRUE(log.has("ManagerCore::run, exception caught: Error loading " + path("m.ox") + "\n")) << log.text();
    }
    const RunResult second = manager.run(RunMode::CPU, "m", {});
    EXPECT_EQ(second.error, "model m for CPU is empty (error loading?)");

    // A new session after a rebuild fails the same way, from the cache's failed entry.
    const std::string_view a[] = {"a"};
    manager.prepare(RunMode::CPU, a);
    const NNTest::LogCapture log;
    const RunResult third = manager.run(RunMode::CPU, "m", {});
    EXPECT_EQ(third.error, "model m for CPU is empty (error loading?)");
    EXPECT_TRUE(log.has("model m for CPU is empty (error loading?)\n"));
    EXPECT_FALSE(log.hasPrefix("Failed to load")) << log.text();
    EXPECT_EQ(fake().runs.load(), 0);
}

TEST_F(ModelManager, RunsOneModelAtATime)
{
    fake().runDelay = 30ms;
    const auto runA = [] { EXPECT_TRUE(ManagerCore::instance()->run(RunMode::CPU, "a", {}).ok); };
    ManagerCore::instance();
    std::thread first(runA), second(runA);
    first.join();
    second.join();
    EXPECT_EQ(fake().runs.load(), 2);
    EXPECT_EQ(fake().maxRunning.load(), 1);
}

TEST_F(ModelManager, DestroyWaitsForCreations)
{
    fake().createDelay = 100ms;
    const std::string_view ab[] = {"a", "b"};
    ManagerCore::instance()->prepare(RunMode::CPU, ab);
    ManagerCore::destroyInstance();
    EXPECT_EQ(fake().created.load(), 2);
    EXPECT_TRUE(LoadedModelsCache::instance().entries.empty());
}

TEST_F(ModelManager, ShutdownEndsManagerAndFramework)
{
    ManagerCore::instance();
    const NNTest::LogCapture log;
    shutdown();
    EXPECT_FALSE(isInitialized());
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"~ManagerCore\n", "~FrameworkApi\n"}));
    shutdown(); // nothing left to end
}

} // namespace
