#include "nn/FrameworkApi.h"

#include "NNTestSupport.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

using namespace Qorva::NN;

namespace {

// A framework that does nothing, to fill the slot.
class IdleFramework : public FrameworkApi
{
public:
    std::unique_ptr<IModel> createModel(RunMode, const void*, std::size_t, const NamesList&, const NamesList&,
                                        std::string_view) override
    {
        return nullptr;
    }
    const std::string& accelName() const override { return name; }
    const char* modelExtension() const override { return ".ox"; }
    bool prepareModelBytes(ModelBytes&) override { return true; }
    int frameworkType() const override { return 0; }
    std::string name;
};

struct QtMessage
{
    QtMsgType type;
    std::string category, text;
};
std::vector<QtMessage> qtMessages;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    qtMessages.push_back({type, context.category ? context.category : "", text.toStdString()});
}

// Empties the slot before and after each test.
class FrameworkSlotTest : public ::testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        frameworkSlot.pending = {};
        frameworkSlot.api.reset();
    }
};

} // namespace

TEST(AiInterfaces, Names)
{
    EXPECT_EQ(runModeName(RunMode::Unknown), "Unknown");
    EXPECT_EQ(runModeName(RunMode::CPU), "CPU");
    EXPECT_EQ(runModeName(RunMode::GPU), "GPU");
    EXPECT_EQ(runModeName(static_cast<RunMode>(3)), "");
    EXPECT_EQ(frameworkName(2), "Onxxruntime");
    EXPECT_EQ(frameworkName(3), "");
}

TEST(AiInterfaces, ExceptionCarriesItsMessage)
{
    const Exception original(std::string("ONNX error ORT_FAIL (1): broken"));
    const Exception copy(original);
    EXPECT_STREQ(copy.what(), "ONNX error ORT_FAIL (1): broken");
    EXPECT_STREQ(original.what(), "ONNX error ORT_FAIL (1): broken");
}

TEST_F(FrameworkSlotTest, EmptySlot)
{
    EXPECT_FALSE(isInitialized());
    try {
        framework();
        ADD_FAILURE() << "a framework without start-up";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "FrameworkApi not inited!");
    }
}

TEST_F(FrameworkSlotTest, ResolvesTheStartUp)
{
    const NNTest::LogCapture log;
    frameworkSlot.pending = std::async(std::launch::async, []() -> FrameworkApi* { return new IdleFramework; });
    EXPECT_TRUE(isInitialized());
    EXPECT_FALSE(frameworkSlot.pending.valid());
    EXPECT_FALSE(hasAccelerator(*framework()));
    static_cast<IdleFramework*>(framework())->name = "CUDA";
    EXPECT_TRUE(hasAccelerator(*framework()));
    EXPECT_TRUE(log.has("FrameworkApi ctor\n"));
    frameworkSlot.api.reset();
    EXPECT_TRUE(log.has("~FrameworkApi\n"));
}

TEST_F(FrameworkSlotTest, StartUpWithoutResult)
{
    const NNTest::LogCapture log;
    frameworkSlot.pending = std::async(std::launch::async, []() -> FrameworkApi* { return nullptr; });
    EXPECT_FALSE(isInitialized());
    EXPECT_TRUE(log.has("FrameworkApi: async res is nullptr\n"));

    frameworkSlot.pending = std::async(std::launch::async, []() -> FrameworkApi* { throw std::runtime_error("boom"); });
    EXPECT_THROW(isInitialized(), std::runtime_error) << "the first resolve rethrows";
    EXPECT_FALSE(isInitialized()) << "and the exception is lost afterwards";
}

TEST(AiInterfaces, QtSinkWritesToTheCategory)
{
    QLoggingCategory::setFilterRules(QStringLiteral("lib.nn.debug=true\nlib.nn.info=true"));
    qtMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    qtLogSink(1, "debug line\n");
    qtLogSink(2, "info line\n");
    qtLogSink(3, "warning line\n");
    qtLogSink(4, "critical line\n");
    qtLogSink(6, "dropped\n");
    qtLogSink(-1, "dropped\n");
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    ASSERT_EQ(qtMessages.size(), 4u);
    const QtMsgType types[] = {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(qtMessages[i].type, types[i]);
        EXPECT_EQ(qtMessages[i].category, "lib.nn");
    }
    EXPECT_EQ(qtMessages[0].text, "debug line\n");
    EXPECT_STREQ(logCategory().categoryName(), "lib.nn");
}

TEST(AiInterfacesDeathTest, FatalLevelEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(qtLogSink(5, "the end\n"), "the end");
}
