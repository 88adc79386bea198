#include "workspace/brushes/BrushTool.h"

#include "workspace/BrushUndoRedo.h"
#include "workspace/DenoiseEngine.h"
#include "workspace/WorkspaceLog.h"

#include "app/QorvaApplication.h"
#include "gui/PopupDialog.h"
#include "gui/QorvaParam.h"
#include "view/FastViewport.h"
#include "view/GPUWidget.h"
#include "view/ImageWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Qorva {

namespace {

constexpr int kBeginStroke = -1;
constexpr int kEndStroke = -2;
constexpr int kCancelStroke = -3;
constexpr int kFlushStroke = -4;

// The cross at the pointer and the four outline shapes.
constexpr int kCross = 1;
constexpr int kInnerEllipse = 2;
constexpr int kOuterEllipse = 3;
constexpr int kInnerRect = 4;
constexpr int kOuterRect = 5;

// Closes the context panel: Escape cancels, Return or Enter, hiding it or activating another
// window keeps the new values; status tips go on to the image window.
class PanelFilter : public GUI::ContextUiEvent
{
public:
    using GUI::ContextUiEvent::ContextUiEvent;

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* panelWidget = qobject_cast<QWidget*>(watched);
        switch (e->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(e);
            const auto mods = key->modifiers();
            const bool escape = key->key() == Qt::Key_Escape && mods == Qt::NoModifier;
            const bool enter = (key->key() == Qt::Key_Return && mods == Qt::NoModifier)
                || (key->key() == Qt::Key_Enter && (mods == Qt::NoModifier || mods == Qt::KeypadModifier));
            if (!escape && !enter)
                break;
            done = true;
            emit accept(!escape);
            return true;
        }
        case QEvent::Hide:
            if (!done) {
                done = true;
                emit accept(true);
            }
            break;
        case QEvent::WindowDeactivate:
            if (!done && panelWidget && panelWidget->isVisible()) {
                const QWidget* active = QApplication::activeWindow();
                if (!active || (active != panelWidget && !panelWidget->isAncestorOf(active))) {
                    done = true;
                    emit accept(true);
                }
            }
            break;
        case QEvent::StatusTip:
            if (auto* target = qobject_cast<QWidget*>(parent()))
                QCoreApplication::sendEvent(target, e);
            break;
        default:
            break;
        }
        return false;
    }

    bool done = false;
};

} // namespace

float strengthFromSlot(int n)
{
    n = std::min(n, 100);
    return float(n < 2 ? 1 : n) / 100.0f;
}

BrushOutline computeOutline(const BrushShape& s, double z)
{
    BrushOutline o;
    const double a = s.aspect;
    const double b = s.hardness * s.size / 100.0;
    if (s.ellipse) {
        const double c = z * s.size * 0.5;
        if (c <= 5) {
            o.crossShown = true;
            return o;
        }
        o.outerShown = true;
        o.outerRadius = c;
        o.outerAspect = a;
        const double h = z * b * 0.5;
        if (h > 5 && a * c > 4) {
            o.innerShown = true;
            o.innerRadius = std::min(c - 2, h);
            o.innerAspect = std::min(a * c - 2, a * h) / o.innerRadius;
            o.crossShown = h > 32 && a * h > 4;
        } else {
            o.crossShown = a * c > 4;
        }
        return o;
    }
    const double w = z * s.size;
    const double v = std::max(3.0, a * w);
    if (w / 2 <= 5) {
        o.crossShown = true;
        return o;
    }
    o.outerShown = true;
    o.outerRect = DRect(-w / 2, -v / 2, -w / 2 + w - 1, -v / 2 + v - 1);
    const double t = z * b * 0.5;
    if (t > 5 && a * w / 2 > 4) {
        const double inset = std::max(2.0, a * w / 2 - a * t);
        o.innerShown = true;
        o.innerRect = DRect(o.outerRect.x1 + inset, o.outerRect.y1 + inset, o.outerRect.x2 - inset, o.outerRect.y2 - inset);
        o.crossShown = t > 32 && a * t > 4;
    } else {
        o.crossShown = a * w / 2 > 4;
    }
    return o;
}

BrushTool::BrushTool(int viewportIndex, QObject* parent)
    : QObject(parent)
    , viewportIndex(viewportIndex)
{
    if (QorvaApplication* app = QorvaApplication::instance())
        connect(app, &QorvaApplication::languageChanged, this, &BrushTool::Retranslate);
    for (GPU::Decoration* d : {&cross, &outline}) {
        d->Reset(9, 1.0f, false, 4);
        d->SetColor(Qt::white);
    }
    outline.AddPie({0, 0}, 0, 1, 0, 2 * M_PI, false, false, kInnerEllipse);
    outline.AddPie({0, 0}, 0, 1, 0, 2 * M_PI, false, false, kOuterEllipse);
    outline.AddArea(0, 0, 0, 0, false, false, kInnerRect);
    outline.AddArea(0, 0, 0, 0, false, false, kOuterRect);
    const DPoint crossPoints[] = {{-3, 0}, {0, 0}, {1, 0}, {4, 0}, {0, -3}, {0, 4}};
    cross.AddLines(crossPoints, std::size(crossPoints), true, kCross);
}

BrushTool::~BrushTool()
{
    // A brush that goes while it is the window's tool leaves the window first.
    if (window && window->GetTool() == this)
        window->SetTool(nullptr);
    if (panel && !panel->parent())
        panel->deleteLater();
    StopJob();
}

bool BrushTool::hasImage() const
{
    if (window) {
        const GPU::FastViewport* v = viewportIndex ? window->GetViewport(1) : GetMasterViewport();
        const ISize s = v ? v->GetImageSize() : ISize{};
        return s.width > 0 && s.height > 0;
    }
    return target && target->width > 0 && target->height > 0;
}

void BrushTool::startWorker()
{
    StartJob(this, SLOT(SignalFromWorkThread(int, const void*)), true, QThread::LowPriority);
}

void BrushTool::SetActive(bool on)
{
    WorkJobContext::SetActive(on);
    // A stroke left open by a worker that was switched off while idle is taken back here.
    if (!on && strokeActive)
        CancelStroke();
}

void BrushTool::queue(int kind, const DPoint& p, int modifiers)
{
    const BrushEvent e{kind, p.x, p.y, modifiers};
    UpdateJob(&e);
}

DPoint BrushTool::constrained(DPoint p) const
{
    if (axisLock == 1)
        p.y = anchor.y;
    else if (axisLock == 2)
        p.x = anchor.x;
    return p;
}

void BrushTool::pressAt(const DPoint& p, int modifiers)
{
    buttonDown = true;
    if (!hasImage())
        return;
    anchor = p;
    if ((modifiers & Qt::ShiftModifier) && hasPreviousEnd) {
        queue(BrushEvent::Press, lastPoint, modifiers);
        queue(BrushEvent::Move, p, modifiers);
    } else {
        queue(BrushEvent::Press, p, modifiers);
    }
    lastPoint = p;
}

void BrushTool::moveTo(const DPoint& point, int modifiers)
{
    if (!buttonDown || !hasImage())
        return;
    lastPoint = point;
    DPoint p = point;
    if (modifiers & Qt::ShiftModifier) {
        if (!axisLock)
            axisLock = std::abs(anchor.x - p.x) > std::abs(anchor.y - p.y) ? 1 : 2;
        p = constrained(p);
    }
    queue(BrushEvent::Move, p, modifiers);
}

void BrushTool::releaseAt(const DPoint& point, int modifiers)
{
    if (!buttonDown)
        return;
    buttonDown = false;
    if (!hasImage())
        return;
    DPoint p = point;
    if (axisLock && (modifiers & Qt::ShiftModifier))
        p = constrained(p);
    axisLock = 0;
    lastPoint = p;
    hasPreviousEnd = true;
    queue(BrushEvent::Release, p, modifiers);
}

void BrushTool::shiftReleased(const DPoint& cursor)
{
    if (!buttonDown || !axisLock)
        return;
    lastPoint = constrained(cursor);
    axisLock = 0;
}

// Pointer handling on the image window.

void BrushTool::MousePress(const IPoint& p, int buttons, int modifiers, int button, bool* handled, int, const DataView::TabletInfo*)
{
    GPU::FastViewport* v = GetCurrentViewport();
    if (button == Qt::LeftButton) {
        if (!hasImage() || !v) {
            buttonDown = true;
            return;
        }
        if (handled)
            *handled = true;
        pressAt(v->ViewportToImage(DPoint{double(p.x), double(p.y)}), modifiers);
        return;
    }
    if (button == Qt::RightButton && buttons == Qt::RightButton
        && !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        if (handled)
            *handled = true;
        QTimer::singleShot(0, this, &BrushTool::ExecContextUI);
    }
}

void BrushTool::MouseMove(const IPoint& p, int, int modifiers, bool* handled, int, const DataView::TabletInfo*)
{
    PlaceDecorations(DPoint{double(p.x), double(p.y)});
    GPU::FastViewport* v = GetCurrentViewport();
    if (!buttonDown || !hasImage() || !v)
        return;
    if (handled)
        *handled = true;
    moveTo(v->ViewportToImage(DPoint{double(p.x), double(p.y)}), modifiers);
}

void BrushTool::MouseRelease(const IPoint& p, int, int modifiers, int button, bool* handled, int, const DataView::TabletInfo*)
{
    if (button != Qt::LeftButton || !buttonDown)
        return;
    GPU::FastViewport* v = GetCurrentViewport();
    if (!hasImage() || !v) {
        buttonDown = false;
        return;
    }
    if (handled)
        *handled = true;
    releaseAt(v->ViewportToImage(DPoint{double(p.x), double(p.y)}), modifiers);
}

void BrushTool::KeyPress(int key, int modifiers, bool, bool* handled, int)
{
    if ((key == Qt::Key_F10 && (modifiers & Qt::ShiftModifier)) || key == Qt::Key_Menu) {
        if (!cursorInside)
            return;
        if (handled)
            *handled = true;
        QTimer::singleShot(0, this, &BrushTool::ExecContextUI);
    }
}

void BrushTool::KeyRelease(int key, int, bool, bool*, int)
{
    if (key != Qt::Key_Shift || !buttonDown || !axisLock)
        return;
    GPU::FastViewport* v = GetCurrentViewport();
    if (v)
        shiftReleased(v->ViewportToImage(cursorPoint));
}

void BrushTool::OnEnter(const IPoint& p)
{
    PlaceDecorations(DPoint{double(p.x), double(p.y)});
    UpdateCursor(1);
}

void BrushTool::UpdateCursor(int kind)
{
    if (kind == 0 && !IsActive())
        return;
    if (kind == 0)
        RedrawOutline();
    if (kind == 2) {
        cross.SetVisible(false);
        outline.SetVisible(false);
        if (window && window->GetGPUWidget())
            window->GetGPUWidget()->SetCursor(Qt::ArrowCursor);
        return;
    }
    cross.SetVisible(cursorInside);
    outline.SetVisible(cursorInside);
}

void BrushTool::PlaceDecorations(const DPoint& q)
{
    cursorPoint = q;
    GPU::FastViewport* v = GetCurrentViewport();
    if (v) {
        const IRect r = v->GetViewportRect();
        cursorInside = q.x >= r.x1 && q.y >= r.y1 && q.x < r.x2 && q.y < r.y2;
    }
    cross.SetTransform(DAffineTransform::translation(q.x, q.y));
    DAffineTransform t;
    t.rotate(-brush.rotate);
    t.multiply(DAffineTransform::translation(q.x, q.y));
    outline.SetTransform(t);
}

void BrushTool::RedrawOutline()
{
    GPU::FastViewport* v = GetCurrentViewport();
    const BrushOutline o = computeOutline(brush, v ? v->GetZoom() : 1.0);
    outline.BeginUpdate();
    outline.ModifyPie(kOuterEllipse, {0, 0}, o.outerRadius, o.outerAspect, 0, 2 * M_PI, false);
    outline.ModifyPie(kInnerEllipse, {0, 0}, o.innerRadius, o.innerAspect, 0, 2 * M_PI, false);
    outline.ModifyArea(kOuterRect, o.outerRect.x1, o.outerRect.y1, o.outerRect.x2, o.outerRect.y2, false);
    outline.ModifyArea(kInnerRect, o.innerRect.x1, o.innerRect.y1, o.innerRect.x2, o.innerRect.y2, false);
    outline.SetShapeVisible(kOuterEllipse, brush.ellipse && o.outerShown);
    outline.SetShapeVisible(kInnerEllipse, brush.ellipse && o.innerShown);
    outline.SetShapeVisible(kOuterRect, !brush.ellipse && o.outerShown);
    outline.SetShapeVisible(kInnerRect, !brush.ellipse && o.innerShown);
    outline.EndUpdate();
    cross.BeginUpdate();
    cross.SetShapeVisible(kCross, o.crossShown);
    cross.EndUpdate();
}

void BrushTool::Attach(DataView::ImageWindow* w)
{
    AbstractTool::Attach(w);
    if (GPU::FastViewport* v = GetCurrentViewport()) {
        v->Connect(&cross);
        v->Connect(&outline);
    }
    cross.SetVisible(false);
    outline.SetVisible(false);
    RedrawOutline();
    startWorker();
}

void BrushTool::Detach()
{
    WaitIdle(QEventLoop::AllEvents);
    buttonDown = false;
    hasPreviousEnd = false;
    if (GPU::FastViewport* v = GetCurrentViewport()) {
        if (v->IsConnected(&cross))
            v->Disconnect(&cross);
        if (v->IsConnected(&outline))
            v->Disconnect(&outline);
    }
    AbstractTool::Detach();
    workPlane = DataStorage::PixelPlane();
    beforePlane = DataStorage::PixelPlane();
}

// Settings.

void BrushTool::setIsEllipse(bool set)
{
    brush.ellipse = set;
    RedrawOutline();
}

void BrushTool::setBrushSize(int n)
{
    brush.size = std::clamp(n, minSize, maxSize);
    RedrawOutline();
}

void BrushTool::setInnerSize(int n)
{
    brush.hardness = std::clamp(n, 0, 100);
    RedrawOutline();
}

void BrushTool::SetAspectY(float aspect_y)
{
    brush.aspect = aspect_y;
    RedrawOutline();
}

void BrushTool::SetRotate(int rotate)
{
    brush.rotate = rotate;
    if (window && GetCurrentViewport())
        PlaceDecorations(cursorPoint);
}

// The worker.

void BrushTool::ApplyJobParams(const void* params)
{
    pendingEvents.push_back(*static_cast<const BrushEvent*>(params));
}

bool BrushTool::HasJob()
{
    if (pendingEvents.empty())
        return false;
    if (workEvents.size() + pendingEvents.size() > workEvents.max_size())
        throw std::length_error("list too long");
    workEvents.insert(workEvents.end(), pendingEvents.begin(), pendingEvents.end());
    pendingEvents.clear();
    return true;
}

void BrushTool::RunJob()
{
    workEvents.insert(workEvents.begin(), lastProcessed);
    BrushEvent last = lastProcessed;
    const BrushEvent* previous = &workEvents.front();
    for (std::size_t i = 1; i < workEvents.size() && IsEnabled(); ++i) {
        const BrushEvent& e = workEvents[i];
        switch (e.kind) {
        case BrushEvent::Press:
            SignalToGUI(kBeginStroke, nullptr);
            StrokePoint(e);
            break;
        case BrushEvent::Move:
            if (strokeActive)
                StrokeSegment(*previous, e);
            break;
        case BrushEvent::Release:
            if (!strokeActive)
                break;
            StrokePoint(e);
            if (IsEnabled()) {
                ApplyStroke(true);
                SignalToGUI(kEndStroke, nullptr);
            }
            break;
        default:
            continue;
        }
        previous = &e;
        last = e;
    }
    if (strokeActive) {
        if (IsEnabled()) {
            ApplyStroke(false);
            SignalToGUI(kFlushStroke, nullptr);
        } else {
            SignalToGUI(kCancelStroke, nullptr);
        }
    }
    lastProcessed = last;
    workEvents.clear();
}

void BrushTool::SignalFromWorkThread(int tag, const void*)
{
    switch (tag) {
    case kBeginStroke: BeginStroke(); break;
    case kEndStroke: EndStroke(); break;
    case kCancelStroke: CancelStroke(); break;
    case kFlushStroke: FlushStroke(); break;
    default: break;
    }
}

void BrushTool::BeginStroke()
{
    if (tip.needsBuild(brush))
        tip.Build(brush);
    if (target)
        beforePlane = *target;
    strokeActive = target != nullptr;
    workPlane = beforePlane;
    strokeRegion = DataStorage::Region();
    pendingRegion = DataStorage::Region();
}

void BrushTool::FlushStroke()
{
    if (pendingRegion.isEmpty() || !target)
        return;
    target->copyRegionFrom(workPlane, DataStorage::AllChannelsMask, pendingRegion, {0, 0});
    if (displayUpdater)
        displayUpdater->updateRegion(pendingRegion);
    for (const auto& r : pendingRegion.rects)
        strokeRegion.add(r);
    pendingRegion = DataStorage::Region();
}

void BrushTool::EndStroke()
{
    FlushStroke();
    if (!strokeRegion.isEmpty() && undoList)
        undoList->Record(beforePlane, strokeRegion);
    strokeActive = false;
}

void BrushTool::CancelStroke()
{
    if (target && !strokeRegion.isEmpty()) {
        workPlane.copyRegionFrom(beforePlane, DataStorage::AllChannelsMask, strokeRegion, {0, 0});
        target->copyRegionFrom(beforePlane, DataStorage::AllChannelsMask, strokeRegion, {0, 0});
        if (displayUpdater)
            displayUpdater->updateRegion(strokeRegion);
    }
    pendingRegion = DataStorage::Region();
    strokeActive = false;
}

// The context panel.

QWidget* BrushTool::GetContextUI()
{
    if (!panel) {
        QWidget* parentWidget = window ? static_cast<QWidget*>(window) : nullptr;
        panel = new QWidget(parentWidget, Qt::Popup | Qt::FramelessWindowHint);
        panel->setMinimumWidth(200);
        panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(6, 6, 6, 6);
        layout->setSpacing(2);
        sizeRow = new PowerParam(panel);
        sizeRow->setObjectName(QStringLiteral("sizeRow"));
        sizeRow->setRange(minSize, maxSize, 100);
        sizeRow->setCalculateDelay(200);
        sizeRow->setValue(brush.size);
        connect(sizeRow, qOverload<int>(&PowerParam::valueChanged), this, &BrushTool::setBrushSize);
        layout->addWidget(sizeRow);
        hardnessRow = new QorvaParam(panel);
        hardnessRow->setObjectName(QStringLiteral("hardnessRow"));
        hardnessRow->setRange(0, 100);
        hardnessRow->setCalculateDelay(200);
        hardnessRow->setValue(brush.hardness);
        connect(hardnessRow, qOverload<int>(&QorvaParam::valueChanged), this, &BrushTool::setInnerSize);
        layout->addWidget(hardnessRow);
        AddContextRows(layout);
        defaultButton = new QPushButton(panel);
        defaultButton->setObjectName(QStringLiteral("defaultButton"));
        connect(defaultButton, &QPushButton::clicked, this, &BrushTool::setDefaults);
        layout->addWidget(defaultButton, 0, Qt::AlignRight);
    }
    if (!panelFilter)
        panelFilter = new PanelFilter(window ? static_cast<QObject*>(window) : this);
    panel->installEventFilter(panelFilter);
    connect(panelFilter.data(), &GUI::ContextUiEvent::accept, this, &BrushTool::AcceptContextUI, Qt::UniqueConnection);
    Retranslate();
    SaveContextValues();
    return panel;
}

void BrushTool::setStrength(int n) { strengthValue = strengthFromSlot(n); }

void BrushTool::AddContextRows(QVBoxLayout* layout)
{
    strengthRow = new QorvaParam(panel);
    strengthRow->setObjectName(QStringLiteral("strengthRow"));
    strengthRow->setRange(1, 100);
    strengthRow->setValue(int(std::lround(strengthValue * 100)));
    connect(strengthRow, qOverload<int>(&QorvaParam::valueChanged), this, &BrushTool::setStrength);
    layout->addWidget(strengthRow);
}

void BrushTool::resetDefaults(float defaultStrength)
{
    brush.size = 100;
    brush.hardness = 50;
    strengthValue = defaultStrength;
    RedrawOutline();
    if (!panel)
        return;
    if (sizeRow)
        sizeRow->setValue(brush.size);
    if (hardnessRow)
        hardnessRow->setValue(brush.hardness);
    if (strengthRow)
        strengthRow->setValue(int(std::lround(strengthValue * 100)));
}

void BrushTool::retranslateRows(const char* hardnessContext, const char* strengthContext, const char* strengthHint,
                                const char* strengthHintContext)
{
    const auto text = [](const char* source, const char* disambiguation = nullptr) {
        return QCoreApplication::translate("Brushes", source, disambiguation);
    };
    if (sizeRow) {
        sizeRow->setLabelText(text("Brush size, px"));
        sizeRow->setToolTip(text("BRUSH_SIZE_PARAM_HINT"));
    }
    if (hardnessRow) {
        hardnessRow->setLabelText(text("Hardness, %", hardnessContext));
        hardnessRow->setToolTip(text("All_HINT_Hardness", hardnessContext));
    }
    if (strengthRow) {
        strengthRow->setLabelText(text("Strength, %", strengthContext));
        strengthRow->setToolTip(text(strengthHint, strengthHintContext));
    }
    if (defaultButton)
        defaultButton->setText(QCoreApplication::translate("OptionsUIClass", "Default"));
}

void BrushTool::SaveContextValues()
{
    savedSize = brush.size;
    savedHardness = brush.hardness;
    savedStrength = strengthValue;
}

void BrushTool::RestoreContextValues()
{
    brush.size = savedSize;
    brush.hardness = savedHardness;
    strengthValue = savedStrength;
}

void BrushTool::ExecContextUI()
{
    qCDebug(logWorkspace(), "ExecContextUI()");
    QWidget* p = GetContextUI();
    if (!p)
        return;
    p->setProperty("ContextUI", true);
    QPoint at = QCursor::pos() - QPoint(2, 2);
    const QSize size = p->sizeHint().expandedTo(p->size());
    if (const QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) {
        const QRect avail = screen->availableGeometry();
        if (at.x() + size.width() > avail.right())
            at.setX(avail.right() - size.width() - 1);
        if (at.y() + size.height() > avail.bottom())
            at.setY(avail.bottom() - size.height() - 1);
    }
    p->move(at);
    p->show();
    p->activateWindow();
}

void BrushTool::AcceptContextUI(bool ok)
{
    if (!ok) {
        RestoreContextValues();
        RedrawOutline();
    }
    if (panelFilter) {
        if (panel)
            panel->removeEventFilter(panelFilter);
        panelFilter->deleteLater();
        panelFilter = nullptr;
    }
    if (panel)
        panel->deleteLater();
    panel = nullptr;
    sizeRow = nullptr;
    hardnessRow = nullptr;
    strengthRow = nullptr;
    defaultButton = nullptr;
}

} // namespace Qorva
