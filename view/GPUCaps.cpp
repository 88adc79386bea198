#include "view/GPUCaps.h"
#include "app/AppSettings.h"
#include "view/D3D.h"
#include "view/GPUWidget.h"
#include "view/ViewLog.h"

#include <QGuiApplication>
#include <QScreen>
#include <map>

namespace Qorva::DataView {
Q_LOGGING_CATEGORY(lcDataView, "lib.dv")
} // namespace Qorva::DataView

namespace Qorva::GPU {

using Qorva::DataView::lcDataView;

namespace {

std::map<int, GPUCaps::ptr_t>& capsMap()
{
    static std::map<int, GPUCaps::ptr_t> records;
    return records;
}

} // namespace

QString driverVersionText(const LARGE_INTEGER& v)
{
    const auto high = std::uint32_t(v.HighPart);
    return QStringLiteral("%1.%2.%3.%4")
        .arg(high >> 16)
        .arg(high & 0xFFFF)
        .arg(v.LowPart >> 16, 2, 10, QLatin1Char('0'))
        .arg(v.LowPart & 0xFFFF, 4, 10, QLatin1Char('0'));
}

GPUCaps::ptr_t GPUCaps::Get(int screenNumber)
{
    const int screens = int(QGuiApplication::screens().size());
    if (screenNumber != -1 && (screenNumber < 0 || screenNumber >= std::max(1, screens)))
        qCCritical(lcDataView, "Invalid screenNum: %d, switch to parimary screenNum\n", screenNumber);
    // One record describes the default adapter for every screen: the primary screen's.
    ptr_t& record = capsMap()[0];
    if (!record)
        record = ptr_t(new GPUCaps(0));
    return record;
}

GPUCaps::ptr_t GPUCaps::ForWidget(GPUWidget* widget)
{
    return Get(widget ? widget->ScreenNumber() : -1);
}

void GPUCaps::SetMessage(const QString& text, int newState)
{
    state = newState;
    message = text;
}

const D3DCAPS9& GPUCaps::DeviceCaps() const
{
    static const D3DCAPS9 none{};
    return deviceCaps ? *deviceCaps : none;
}

bool GPUCaps::QueryAdapter(int argument)
{
    state = -1;
    description.clear();
    driver.clear();
    driverVersion.clear();
    message.clear();
    deviceCaps = std::make_unique<D3DCAPS9>();
    std::fill(std::begin(formatSupported), std::end(formatSupported), false);
    IDirect3D9* d3d = D3D::Direct3D();
    if (!d3d)
        return false;
    D3DADAPTER_IDENTIFIER9 id{};
    HRESULT r = d3d->GetAdapterIdentifier(0, 0, &id);
    if (FAILED(r)) {
        qCCritical(lcDataView, "Failed D3D::GetAdapterIdentifier( %d )\nDX_ERROR[ 0x%X %s ]\n", 0, unsigned(r),
                   DXGetErrorString(r));
        return false;
    }
    id.Description[sizeof(id.Description) - 1] = 0;
    id.Driver[sizeof(id.Driver) - 1] = 0;
    id.DeviceName[sizeof(id.DeviceName) - 1] = 0;
    description = QString::fromLocal8Bit(id.Description);
    driver = QString::fromLatin1(id.Driver);
    deviceName = QString::fromLatin1(id.DeviceName);
    driverVersion = driverVersionText(id.DriverVersion);
    r = d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, deviceCaps.get());
    if (FAILED(r)) {
        qCCritical(lcDataView, "Failed D3D::GetDeviceCaps( %d )\nDX_ERROR[ 0x%X %s ]\n", 0, unsigned(r),
                   DXGetErrorString(r));
        return false;
    }
    maxTextureSize = int(std::min(deviceCaps->MaxTextureWidth, deviceCaps->MaxTextureHeight));
    maxSimultaneousTextures = int(deviceCaps->MaxSimultaneousTextures);
    maxAnisotropy = int(deviceCaps->MaxAnisotropy);
    static const D3DFORMAT formats[FormatCount] = {D3DFMT_A8,       D3DFMT_L8,       D3DFMT_A8L8,     D3DFMT_R5G6B5,
                                                   D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8};
    for (int i = 0; i < FormatCount; ++i)
        formatSupported[i] =
            SUCCEEDED(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, formats[i]));
    pixelOffset = float(
        applicationSettingsGroup(QStringLiteral("WorkSpace/Viewport")).value(QStringLiteral("brushError"), -0.5).toDouble());
    state = 1;
    queryArgument = argument;
    return true;
}

void GPUCaps::ReportError(HRESULT result, const QString& text)
{
    QString error;
    if (result != 0)
        error = QStringLiteral("[ 0x%1 %2 ]")
                    .arg(std::uint32_t(result), 0, 16)
                    .arg(QString::fromLatin1(DXGetErrorString(result)));
    QString report;
    if (state <= 0) {
        report = QStringLiteral("ERROR: %1%2\n").arg(text, error);
    } else {
        report = QStringLiteral("ERROR: %1%2\nVideocard: %3 ( %4 : %5 )\nDeviceName: '%6'\n")
                     .arg(text, error, description, driver, driverVersion, deviceName);
        message = report;
    }
    qCCritical(lcDataView).noquote() << report;
}

sDisplayFormat sDisplayFormat::FromScreenMetrics(int width, int height, int depth, int screenNumber)
{
    sDisplayFormat f;
    f.width = width;
    f.height = height;
    f.colorBits = depth;
    if (depth == 16) {
        f.redBits = 5;
        f.greenBits = 6;
        f.blueBits = 5;
    } else if (depth == 24 || depth == 32) {
        f.redBits = f.greenBits = f.blueBits = 8;
    } else {
        qCCritical(lcDataView, "Invalid ColorBpp:%d for screenNum: %d\n", depth, screenNumber);
    }
    return f;
}

sDisplayFormat sDisplayFormat::FromScreen(int)
{
    QScreen* primary = QGuiApplication::primaryScreen();
    const QRect g = primary ? primary->geometry() : QRect(0, 0, 640, 480);
    const int depth = primary ? primary->depth() : 32;
    return FromScreenMetrics(g.width(), g.height(), depth, 0);
}

void sDisplayFormat::AdjustDepthStencil()
{
    if (depthBits == -1)
        depthBits = colorBits < 24 ? 16 : 24;
    if (stencilBits == -1)
        stencilBits = 0;
    if (depthBits > 16 && colorBits < 24) {
        qCWarning(lcDataView, "Change Z-Buffer from %d to %d depth\n", depthBits, 16);
        depthBits = 16;
    }
    if (stencilBits >= 9) {
        qCWarning(lcDataView, "Change S-Buffer from %d to %d depth\n", stencilBits, 8);
        stencilBits = 8;
    }
}

} // namespace Qorva::GPU
