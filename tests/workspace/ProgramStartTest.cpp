// The program's start below its entry: services, the protected window run, the display check.
#include "workspace/ProgramStart.h"

#include "storage/core/CmmBridge.h"
#include "storage/core/ElementTraits.h"
#include "storage/image/PixelPlane.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace Qorva;
using namespace Qorva::DataStorage;

TEST(ProgramStart, ServicesLetPlanesConvertColourModels)
{
    const unsigned gray = 1u << ChannelGray;
    const unsigned rgb = (1u << ChannelRed) | (1u << ChannelGreen) | (1u << ChannelBlue);
    PixelPlane source(gray, ElementU8, QSize(4, 4), {});
    const std::uint8_t g[1] = {128};
    source.fillRect(source.bounds(), g, source.pixelFormat(gray));

    auto convert = [&] {
        PixelPlane target(rgb, ElementU8, QSize(4, 4), {});
        target.convertRect(source, source.bounds(), {0, 0});
        std::uint8_t px[3] = {};
        target.getData({1, 1, 2, 2}, px, 3, target.pixelFormat(rgb));
        return std::array<int, 3>{px[0], px[1], px[2]};
    };
    // ctest runs each case in a process of its own, where nothing has registered the engine yet.
    if (!cmmHooks()) {
        EXPECT_EQ(convert(), (std::array<int, 3>{0, 0, 0})) << "without the engine gray reaches no colour channel";
    }

    startProgramServices();
    const auto converted = convert();
    EXPECT_GT(converted[0], 64);
    EXPECT_EQ(converted[0], converted[1]);
    EXPECT_EQ(converted[1], converted[2]);
}


TEST(ProgramStart, ThrowingWindowEndsInBoxAndExitCodeOne)
{
    QString text;
    QTimer::singleShot(0, [&text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    const int code = runMainWindow([]() -> std::unique_ptr<QWidget> { throw std::runtime_error("broken window"); });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(text, QStringLiteral("Internal program error.\nUnhandled Exception"));
}

TEST(ProgramStart, ClosingTheLastWindowEndsTheRun)
{
    QWidget* shown = nullptr;
    const int code = runMainWindow([&shown] {
        auto w = std::make_unique<QWidget>();
        shown = w.get();
        QTimer::singleShot(0, w.get(), &QWidget::close);
        return w;
    });
    EXPECT_EQ(code, 0);
    EXPECT_NE(shown, nullptr);
}

TEST(ProgramStart, DisplayCheck)
{
    struct Case
    {
        const char* platform;
        const char* x11;
        const char* wayland;
        bool want;
    };
    const QByteArray saved[] = {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY")};
    const char* names[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
    const Case cases[] = {{"", "", "", false},
                          {"offscreen", "", "", true},
                          {"", ":0", "", true},
                          {"", "", "wayland-0", true}};
    for (const Case& c : cases) {
        const char* values[] = {c.platform, c.x11, c.wayland};
        for (int i = 0; i < 3; ++i)
            qputenv(names[i], values[i]);
        EXPECT_EQ(displayAvailable(), c.want) << c.platform << c.x11 << c.wayland;
    }
    for (int i = 0; i < 3; ++i)
        qputenv(names[i], saved[i]);
    EXPECT_TRUE(noDisplayMessage().contains(QStringLiteral("xvfb-run ./run.sh")));
    EXPECT_TRUE(noDisplayMessage().contains(QStringLiteral("ssh -X")));
}

} // namespace
