#include "nn/Framework.h"
#include "nn/ManagerCore.h"
#include "nn/ModelTable.h"
#include "nn/OnnxRuntime.h"

#include "app/Locations.h"

#include "NNTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qorva::NN;

namespace {

// Every test starts and ends without a framework.
class Framework : public ::testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        ManagerCore::destroyInstance();
        frameworkSlot.pending = {};
        frameworkSlot.api.reset();
    }
};

TEST(FrameworkConfig, GpuLinesOfTheConfigurationFile)
{
    const QTemporaryDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "qorva_ai.cfg";
    const struct
    {
        const char* text;
        bool disabled;
    } cases[] = {
        {"", false},
        {"  GPU=Off\t\n", true},
        {"GPU=On\n", false},
        {"gpu=0\n", false},
        {"GPU=0", true},
        {"GPU=No\n", true},
        {"GPU=n\n", true},
        {"GPU=of\n", true},
        {"GPU=O\n", false},
        {"GPU=1\n", false},
        {"GPU=false\n", false},
        {"GPU=\n", false},
        {"GPU= 0\n", false},
        {"GPU=0\nGPU=1\n", true}, // a later line never turns it on again
        {"# comment\nOther=1\n\tGPU=N\n", true},
    };
    for (const auto& c : cases) {
        const std::string text = c.text;
        NNTest::writeFile(file, {text.begin(), text.end()});
        EXPECT_EQ(configDisablesGpu(file), c.disabled) << '"' << c.text << '"';
    }
    EXPECT_FALSE(configDisablesGpu(file.parent_path() / "missing.cfg"));
    EXPECT_FALSE(configDisablesGpu(file / "below-a-file.cfg"));

    // A status that cannot be read is an error of its own.
    const std::filesystem::path loop = file.parent_path() / "loop.cfg";
    std::filesystem::create_symlink(loop, loop);
    try {
        configDisablesGpu(loop);
        ADD_FAILURE() << "a looping link passed";
    } catch (const std::filesystem::filesystem_error& e) {
        EXPECT_NE(std::string(e.what()).find("exists"), std::string::npos) << e.what();
        EXPECT_EQ(e.path1(), loop);
    }
}

TEST(FrameworkConfig, FileIsFoundInTheSharedDocumentsFolder)
{
    const QString folder = Locations::dirs(Locations::CommonDoc).front();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = Locations::join(folder, "qorva_ai.cfg");
    QFile::remove(path);
    EXPECT_FALSE(gpuDisabledByConfig());
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("GPU=Off\n");
    }
    EXPECT_TRUE(gpuDisabledByConfig());
    QFile::remove(path);
}

TEST_F(Framework, UnknownTypeLeavesTheSlotEmpty)
{
    EXPECT_EQ(NNTest::thrownText([] { init(static_cast<FrameworkType>(3), "", {}, {}); }),
              "FrameworkApi: can't init unknown framework '3'");
    EXPECT_FALSE(isInitialized());
    EXPECT_EQ(NNTest::thrownText([] { framework(); }), "FrameworkApi not inited!");
    EXPECT_EQ(NNTest::thrownText([] { accelName(); }), "FrameworkApi not inited!");
}

TEST_F(Framework, TheTensorflowEntryCannotBeBuilt)
{
    init(FrameworkType::Tensorflow, "", {}, {});
    EXPECT_EQ(NNTest::thrownText([] { isInitialized(); }), "Api_Tensorflow - Not implemented yet");
    EXPECT_FALSE(isInitialized());
}

// Without a usable runtime the process gets the empty framework: every run fails.
TEST_F(Framework, FailedRuntimeStartGivesTheEmptyFramework)
{
    const NNTest::LogCapture log;
    init(FrameworkType::Onxxruntime, "opts", "/nonexistent/libonnxruntime.so", {});
    EXPECT_TRUE(log.has("NN::init( Onxxruntime, \"opts\", \"/nonexistent/libonnxruntime.so\" )\n")) << log.text();
    ASSERT_TRUE(isInitialized());
    EXPECT_TRUE(log.has("create_api<FrameworkType::Onxxruntime> failed, switch to NoFramework\n")) << log.text();
    EXPECT_EQ(framework()->frameworkType(), 0);
    EXPECT_EQ(accelName(), "CPU");
    EXPECT_STREQ(framework()->modelExtension(), ".ox");
    ModelBytes bytes{1, 2, 3};
    EXPECT_TRUE(framework()->prepareModelBytes(bytes));
    EXPECT_EQ(bytes, (ModelBytes{1, 2, 3}));

    const std::unique_ptr<IModel> model = framework()->createModel(RunMode::CPU, nullptr, 0, {}, {}, "x");
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->inputs().empty());
    const RunResult result = model->run(nullptr, 0);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "AI module disabled");

    // The only call of the process: the record keeps these values for good.
    const RunModeInfo info = runModeInfo();
    EXPECT_EQ(info.frameworkType, 0);
    EXPECT_FALSE(info.gpuUsable);
    EXPECT_EQ(info.vramGB, 0);
    EXPECT_EQ(tileSizeFor(LowNoiseModel), 0);

    EXPECT_EQ(NNTest::thrownText([] { init(FrameworkType::None, "", {}, {}); }), "FrameworkApi: framework already inited");
    shutdown();
    EXPECT_FALSE(isInitialized());
}

TEST_F(Framework, DefaultStartUpHappensOnce)
{
    qputenv("QORVA_ONNXRUNTIME_DIR", QByteArray::fromStdString(NNTest::runtimeDir().string()));
    const NNTest::LogCapture log;
    EXPECT_TRUE(initDefault(""));
    EXPECT_EQ(framework()->frameworkType(), 2);
    EXPECT_EQ(accelName(), "CPU");
    EXPECT_TRUE(initDefault("GPU=N"));
    int starts = 0;
    for (const std::string& line : log.messages())
        starts += line.starts_with("NN::init(");
    EXPECT_EQ(starts, 1) << log.text();
    shutdown();
    EXPECT_FALSE(isInitialized());
    EXPECT_EQ(Onnxruntime::current(), nullptr);
    qunsetenv("QORVA_ONNXRUNTIME_DIR");
}

TEST(ModelTable, Names)
{
    EXPECT_EQ(modelFileName(14, 1), "LowNoise_v2");
    EXPECT_EQ(modelFileName(14, 2), "LowNoise_v2");
    EXPECT_EQ(modelFileName(5, 1), "HardNoise_v2");
    EXPECT_EQ(modelFileName(11, 2), "JpegNoise_v2");
    EXPECT_EQ(modelFileName(0, 1), "Unknown");
    EXPECT_TRUE(modelFileName(26, 1).empty());
    EXPECT_TRUE(modelFileName(-1, 1).empty());
}

TEST(ModelTable, TileSizes)
{
    const struct
    {
        int id;
        RunModeInfo info;
        int tile;
    } cases[] = {
        {5, {2, true, 2}, 1024},   // too little video memory: the processor's tile
        {5, {2, true, 8}, 1024},   // the GPU list
        {14, {2, false, 8}, 1024}, // no usable GPU
        {11, {0, false, 0}, 0},    // the empty framework
        {11, {1, true, 8}, 0},
        {3, {2, true, 8}, 0},      // an id this program has no model for
        {26, {2, false, 0}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tileSizeFor(c.id, c.info), c.tile) << c.id << " type " << c.info.frameworkType << " vram "
                                                     << c.info.vramGB;

    const VramTile two[] = {{3, 160}, {4, 256}};
    const VramTile far[] = {{3, 128}, {6, 256}};
    EXPECT_EQ(largestTile(two, 2), 0);
    EXPECT_EQ(largestTile(two, 3), 160);
    EXPECT_EQ(largestTile(two, 4), 256);
    EXPECT_EQ(largestTile(two, 12), 256);
    EXPECT_EQ(largestTile(far, 5), 128);
    EXPECT_EQ(largestTile(far, 6), 256);
    EXPECT_EQ(largestTile({}, 12), 0);
}

} // namespace
