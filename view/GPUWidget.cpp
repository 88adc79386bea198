#include "view/GPUWidget.h"
#include "app/DialogHost.h"
#include "app/Product.h"
#include "app/WebAddresses.h"
#include "view/D3D.h"
#include "view/ViewLog.h"
#include "view/cTexture.h"

#include <QBitmap>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QWindow>

namespace Qorva::GPU {

using Qorva::DataView::lcDataView;

// ---- private part ----

GPUWidgetPrivate::~GPUWidgetPrivate()
{
    DestroyContext();
}

bool GPUWidgetPrivate::InstallContext(D3D* fresh)
{
    D3D* old = context;
    bool oldWasCurrent = false;
    if (old) {
        oldWasCurrent = D3D::Current() == old;
        if (!oldWasCurrent)
            D3D::MakeCurrent(old);
        old->ReleaseCaches(false);
        emit q->CleanupGPU(false);
        D3D::DoneCurrent();
    }
    fresh->owner = this;
    context = fresh;
    if (fresh->Create()) {
        delete old;
        if (oldWasCurrent)
            D3D::MakeCurrent(fresh);
        return true;
    }
    delete fresh;
    context = nullptr;
    delete old;
    return false;
}

void GPUWidgetPrivate::DestroyContext()
{
    delete context;
    context = nullptr;
}

// ---- widget ----

GPUWidget::GPUWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), d(std::make_unique<GPUWidgetPrivate>(this))
{
    displayFormat.windowed = true;
    displayFormat.verticalSync = true;
    displayFormat.depthBits = 24;
    displayFormat.stencilBits = 0;
    EnablePaintOnScreen();
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Highlight);
    setForegroundRole(QPalette::HighlightedText);
    setFocusPolicy(Qt::WheelFocus);
    QPalette p = palette();
    p.setColor(QPalette::All, QPalette::Highlight, Qt::blue);
    p.setColor(QPalette::All, QPalette::HighlightedText, Qt::white);
    setPalette(p);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(10);
    setFont(f);
}

GPUWidget::~GPUWidget()
{
    if (BeginGPU() && d->context) {
        d->context->ReleaseCaches(false);
        emit CleanupGPU(false);
    }
    EndGPU();
    d->DestroyContext();
}

bool GPUWidget::BeginGPU()
{
    if (QThread::currentThread() != thread()) {
        qCCritical(lcDataView, "Attempt call GPU function from other thread\n");
        return false;
    }
    if (d->context && d->context->MakeCurrentAndCheck()) {
        currentContext = d->context;
        currentCaps = GPUCaps::ForWidget(this).get();
        return true;
    }
    currentContext = nullptr;
    currentCaps = nullptr;
    return false;
}

void GPUWidget::EndGPU()
{
    if (!d->context)
        return;
    D3D::DoneCurrentIf(d->context);
    currentContext = D3D::Current();
    if (!currentContext)
        currentCaps = nullptr;
}

bool GPUWidget::IsDeviceReady() const
{
    const D3D* c = d->context;
    return c && c->device
        && (c->lastResult == 0 || c->lastResult == D3DERR_DEVICELOST || c->lastResult == D3DERR_DEVICENOTRESET);
}

bool GPUWidget::hasExposedWindow() const
{
    const QWindow* w = window()->windowHandle();
    return w && w->isExposed();
}

void GPUWidget::RequestUpdate()
{
    if (hasExposedWindow())
        update();
}

void GPUWidget::ReleaseGPUObjects(bool onlyVideoMemory)
{
    if (!d->context)
        return;
    d->context->ReleaseCaches(onlyVideoMemory);
    emit CleanupGPU(onlyVideoMemory);
}

int GPUWidget::ScreenNumber() const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() <= 1)
        return 0;
    const int i = int(screens.indexOf(screen()));
    return i < 0 ? 0 : i;
}

// Painting goes through the widget's own buffer: "paint on screen" keeps what the widget showed when
// a frame presents nothing.
void GPUWidget::EnablePaintOnScreen()
{
    if (!testAttribute(Qt::WA_OpaquePaintEvent)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
    }
}

void GPUWidget::DisablePaintOnScreen()
{
    if (testAttribute(Qt::WA_OpaquePaintEvent)) {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        setAttribute(Qt::WA_NoSystemBackground, false);
    }
}

void GPUWidget::RenderGPU()
{
    if (testAttribute(Qt::WA_UpdatesDisabled) || !IsDeviceReady() || !hasExposedWindow())
        return;
    D3D* c = d->context;
    if (displayFormat.windowed && (width() != displayFormat.width || height() != displayFormat.height)) {
        displayFormat.width = width();
        displayFormat.height = height();
        c->ChangeBackBufferSize(width(), height());
        forceRepaint = true;
    }
    if (BeginGPU()) {
        if (c->resourceState != 0) {
            InitDeviceState(c->resourceState == 1);
            c->resourceState = 0;
            forceRepaint = true;
        }
        if (c->BeginScene()) {
            int paints = 0, present = 0;
            emit TestPaintGPU(forceRepaint, &paints, &present);
            if (paints != 0) {
                emit PaintGPU();
                forceRepaint = false;
            }
            c->EndScene(present != 0);
            EndGPU();
            return;
        }
    } else if (d->context && d->context->lastResult == D3DERR_DEVICELOST) {
        RequestUpdate();
    }
    EndGPU();
}

void GPUWidget::paintEvent(QPaintEvent*)
{
    if (IsDeviceReady()) {
        RenderGPU();
        // Presentation: the last presented frame is what the widget shows.
        if (d->context && d->context->device && !d->context->device->FrontBuffer().isNull()) {
            QPainter painter(this);
            painter.drawImage(0, 0, d->context->device->FrontBuffer());
        }
        return;
    }
    DisablePaintOnScreen();
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(QPalette::Highlight));
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.setFont(font());
    painter.drawText(QRect(1, 1, width(), height()), Qt::AlignLeft | Qt::TextWordWrap,
                     GPUCaps::Get(ScreenNumber())->Message());
}

void GPUWidget::resizeEvent(QResizeEvent*)
{
    bool changed = false;
    if (displayFormat.windowed && (width() != displayFormat.width || height() != displayFormat.height)) {
        displayFormat.width = width();
        displayFormat.height = height();
        forceRepaint = true;
        changed = true;
    }
    emit ResizeGPU(width(), height());
    if (changed && d->context) {
        d->context->ChangeBackBufferSize(width(), height());
        RenderGPU();
    }
}

D3D* GPUWidget::makeContext()
{
    if (displayFormat.width < 0 || displayFormat.height < 0 || displayFormat.colorBits < 0) {
        const sDisplayFormat s = sDisplayFormat::FromScreen(ScreenNumber());
        displayFormat.width = s.width;
        displayFormat.height = s.height;
        displayFormat.colorBits = s.colorBits;
        displayFormat.redBits = s.redBits;
        displayFormat.greenBits = s.greenBits;
        displayFormat.blueBits = s.blueBits;
        displayFormat.alphaBits = s.alphaBits;
    }
    if (displayFormat.windowed) {
        displayFormat.width = width();
        displayFormat.height = height();
    }
    return new D3D(this, displayFormat);
}

bool GPUWidget::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::ScreenChangeInternal:
        emit ScreenChanged();
        break;
    case QEvent::Hide:
        if (d->context) {
            if (BeginGPU())
                ReleaseGPUObjects(false);
            EndGPU();
            d->DestroyContext();
            emit VisibleChanged(false);
        }
        break;
    case QEvent::ParentChange:
    case QEvent::ParentAboutToChange:
        if (d->context)
            d->InstallContext(makeContext());
        break;
    case QEvent::Show:
        if (!d->context) {
            EnablePaintOnScreen();
            if (CheckVideoCard())
                d->InstallContext(makeContext());
            if (!IsDeviceReady())
                DisablePaintOnScreen();
            emit VisibleChanged(true);
        }
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

bool GPUWidget::CheckVideoCard()
{
    GPUCaps::ptr_t caps = GPUCaps::ForWidget(this);
    if (caps->state != 0)
        return caps->state > 0;
    const bool queried = caps->QueryAdapter(0);
    const QString card = caps->driverVersion.isEmpty()
        ? QString()
        : QStringLiteral(" %1 ( %2 : %3 ) ").arg(caps->description, caps->driver, caps->driverVersion);
    QString log, user;
    bool failed = false;
    if (queried) {
        log = QStringLiteral("Videocard <%1> not supported required caps:\n").arg(card);
        user = tr("Videocard <%1> not supported required caps:\n").arg(card);
        if (caps->maxTextureSize < 128) {
            log += QStringLiteral(" Too small texture size: %1x%1\n").arg(caps->maxTextureSize);
            user += tr(" Too small texture size: %1x%1\n").arg(caps->maxTextureSize);
            failed = true;
        }
        if (caps->maxSimultaneousTextures < 2) {
            log += QStringLiteral(" Not enough blend stages: %1\n").arg(caps->maxSimultaneousTextures);
            user += tr(" Not enough blend stages: %1\n").arg(caps->maxSimultaneousTextures);
            failed = true;
        }
        if (!caps->formatSupported[FormatA8R8G8B8]) {
            log += QStringLiteral(" Not supported texture format: %1\n").arg(QStringLiteral("32BGRA"));
            user += tr(" Not supported texture format: %1\n").arg(QStringLiteral("32BGRA"));
            failed = true;
        }
        if (!(caps->DeviceCaps().LineCaps & D3DLINECAPS_TEXTURE)) {
            if (!failed) {
                Qorva::show_dialog(productDisplayName(),
                                   tr("Your video card '%1' does not support line texture-mapping features.\nNot all "
                                      "visualization features of this program will work")
                                       .arg(card),
                                   QMessageBox::Ok);
                return true;
            }
            log += QStringLiteral(" Line texture-mapping is not supported\n");
            user += tr(" Line texture-mapping is not supported\n");
            failed = true;
        }
        if (!failed)
            return true;
    } else {
        if (!card.isEmpty()) {
            log = QStringLiteral("Can't initialize hardware accelerator:\n") + card;
            user = tr("Can't initialize hardware accelerator:\n") + card;
        } else {
            log = QStringLiteral("No graphic 3d accelerator has been found.\n");
            user = tr("No graphic 3d accelerator has been found.\n");
        }
        if (caps->driver.compare(QStringLiteral("vga.dll"), Qt::CaseInsensitive) == 0)
            user += tr("\n\nEither the appropriate video card driver was not installed,\nor your system was booted "
                       "into Safe Mode (only limited services and drivers).\n");
        else
            user += tr("\nPlease send us the log file \"QORVA.log\" to ") + makerSupportEmail() + QLatin1Char('\n');
    }
    caps->SetMessage(user, -1);
    qCCritical(lcDataView).noquote() << log;
    return false;
}

// ---- cursors ----

void GPUWidget::PushCursor()
{
    cursorStack.push_back({testAttribute(Qt::WA_SetCursor), cursor()});
}

void GPUWidget::PopCursor()
{
    ApplyCursor();
    if (!cursorStack.empty())
        cursorStack.pop_back();
}

void GPUWidget::ApplyCursor()
{
    if (cursorStack.empty())
        return;
    const CursorEntry& top = cursorStack.back();
    if (top.wasSet)
        setCursor(top.cursor);
    else
        unsetCursor();
}

void GPUWidget::SetCursor(const QCursor& c)
{
    if (c.shape() == Qt::BlankCursor)
        SetBlankCursor();
    else
        setCursor(c);
}

void GPUWidget::SetBlankCursor()
{
    if (!IsDeviceReady()) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    if (transparentCursor.shape() != Qt::BitmapCursor) {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::white);
        pixmap.setMask(pixmap.createMaskFromColor(Qt::white, Qt::MaskInColor));
        transparentCursor = QCursor(pixmap, 0, 0);
    }
    setCursor(transparentCursor);
}

} // namespace Qorva::GPU
