#pragma once
// What the display hardware can do (one record per process) and the format a rendering context is
// made in.
#include "storage/core/RefCounted.h"
#include "view/Direct3D9.h"

#include <QString>
#include <memory>

class QWidget;

namespace Qorva::GPU {

class GPUWidget;

struct sDisplayFormat
{
    int width = -1;
    int height = -1;
    int colorBits = -1;
    int redBits = 0;
    int greenBits = 0;
    int blueBits = 0;
    int alphaBits = 0;
    bool windowed = true;
    bool verticalSync = true;
    int depthBits = -1;
    int stencilBits = -1;

    // Size and colour depth of the primary screen; the component bits follow the depth.
    static sDisplayFormat FromScreen(int screenNumber);
    // The same for a screen of the given size and depth (the rules FromScreen applies).
    static sDisplayFormat FromScreenMetrics(int width, int height, int depth, int screenNumber);
    // Defaults for -1 and reductions to what the colour depth allows, with warnings.
    void AdjustDepthStencil();
};

class GPUCaps : public Qorva::RefCounted<Qorva::MultiThreadedLocks>
{
public:
    using ptr_t = Qorva::SharedPtr<GPUCaps>;
    static constexpr int FormatCount = 8;

    explicit GPUCaps(int screen) : screenNumber(screen) {}
    ~GPUCaps() override = default;

    // The record of the primary screen, for every number (-1 is the primary screen; an invalid one is
    // logged). Made on first use, kept until exit.
    static ptr_t Get(int screenNumber);
    static ptr_t ForWidget(GPUWidget* widget);
    QString Message() const { return message; }
    void SetMessage(const QString& text, int newState);
    // Fills the record from the default adapter; false when the adapter cannot be queried.
    bool QueryAdapter(int argument);
    // The adapter's device capabilities, or an all-zero record when none were queried.
    const D3DCAPS9& DeviceCaps() const;
    // Logs a Direct3D failure and, for a known adapter, keeps the report as the message.
    void ReportError(HRESULT result, const QString& text);

    int state = 0;
    int screenNumber = 0;
    QString driverVersion;
    QString description;
    QString driver;
    QString deviceName;
    int maxTextureSize = -1;
    int maxSimultaneousTextures = -1;
    int maxAnisotropy = -1;
    bool formatSupported[FormatCount] = {};
    float pixelOffset = 0.0f;
    int queryArgument = 0;
    std::unique_ptr<D3DCAPS9> deviceCaps;
    QString message;
};

// "%1.%2.%3.%4" of a driver version (the third part at least 2 digits, the fourth at least 4).
QString driverVersionText(const LARGE_INTEGER& version);

} // namespace Qorva::GPU
