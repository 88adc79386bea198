#include "view/FastViewport.h"

#include "cmm/cManagerCMM_Profile.h"
#include "gui/StylePalette.h"
#include "storage/ops/GaussianBlur.h"
#include "storage/image/QImageConversion.h"
#include "storage/core/StorageLog.h"
#include "view/D3D.h"
#include "view/GPUWidget.h"
#include "view/ViewLog.h"
#include "view/VirtualImage.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>

namespace Qorva::GPU {

using namespace Qorva::DataStorage;
using Qorva::DataView::lcDataView;

int displayModeRank(int mode)
{
    return (mode >= 3 && mode <= 6) ? 3 : mode;
}

FastViewport::FastViewport()
{
    qRegisterMetaType<Qorva::DPoint>("Qorva::DPoint");
    qRegisterMetaType<Qorva::ISize>("Qorva::ISize");
    setObjectName(QStringLiteral("FastViewport"));
    backgroundColor = Qorva::Style::extendedColor(66, QColor(136, 136, 136));
    captionStyle.alignment = Qt::AlignHCenter | Qt::AlignTop;
    captionStyle.marginX = 10;
    captionStyle.marginY = 2;
    captionStyle.colour = Qorva::Style::extendedColor(33, QColor(255, 255, 255, 160));
    captionStyle.font = QFont(QStringLiteral("Verdana"));
    captionStyle.font.setWeight(75);
    captionStyle.font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferQuality | QFont::PreferAntialias));
    captionStyle.font.setPixelSize(30);
    selection.scheme = {Qt::white, Qt::black, 4};
    overlay.scheme = {QColor(240, 240, 200), QColor(15, 15, 15), 4};
    effect.scheme = {QColor(214, 214, 214), Qt::white, 8};
    caption.Reset(2, 1.0f, false, 1);
    const PixelPlane empty;
    caption.AddImage(&empty, {}, {0, 0}, true, 1);
    caption.UpdateBounds();
    if (auto* manager = cManagerCMM_Profile::instance())
        connect(manager, &cManagerCMM_Profile::ProfileChanged, this, &FastViewport::MonitorProfileChanged);
}

FastViewport::~FastViewport()
{
    killTimerIfAny();
    if (IsConnected(&caption)) {
        decorations.erase(std::find(decorations.begin(), decorations.end(), &caption));
        QObject::disconnect(&caption, nullptr, this, nullptr);
        caption.SetConnected(false);
    }
    for (DrawItemWO* item : sources) {
        QObject::disconnect(item->Source(), nullptr, this, nullptr);
        delete item;
    }
    sources.clear();
    for (Decoration* d : decorations)
        QObject::disconnect(d, nullptr, this, nullptr);
}

void FastViewport::repaintAll()
{
    fullRepaint = true;
    Repaint(1);
}

// ---- widget and geometry ----

void FastViewport::SetGPUWidget(GPUWidget* w)
{
    if (w == widget)
        return;
    if (widget) {
        QObject::disconnect(widget, nullptr, this, nullptr);
        if (widget->IsDeviceReady()) {
            if (widget->BeginGPU() && widget->IsDeviceReady()) {
                for (DrawItemWO* item : sources)
                    item->ReleaseGPU(this);
                for (Decoration* d : decorations)
                    d->ReleaseGPU(this);
                releaseSchemes();
            }
            widget->EndGPU();
        }
        monitorProfile = CMM::cProfile::ptr_t();
    }
    widget = w;
    if (!widget)
        return;
    connect(widget, &GPUWidget::ScreenChanged, this, &FastViewport::OnScreenChanged);
    connect(widget, &GPUWidget::VisibleChanged, this, &FastViewport::OnVisibleChanged);
    connect(widget, &GPUWidget::CleanupGPU, this, &FastViewport::OnCleanupGPU);
    connect(widget, &GPUWidget::TestPaintGPU, this, &FastViewport::OnTestPaintGPU);
    connect(widget, &GPUWidget::PaintGPU, this, &FastViewport::OnPaintGPU);
    CMM::cProfile::ptr_t screen;
    if (auto* manager = cManagerCMM_Profile::instance())
        screen = manager->getProfile(cManagerCMM_Profile::screenProfileName(widget));
    MonitorProfileChanged(screen, monitorProfile);
    widget->RequestUpdate();
}

void FastViewport::SetViewportRect(const IRect& rect)
{
    if (rect == viewportRect)
        return;
    fullRepaint = true;
    viewportRect = rect;
    PlaceCaption();
    if (fitState > 0) {
        fitState = 0;
        ApplyRequestedView();
        fitState = 1;
        emit ViewportSized({rect.width(), rect.height()});
    }
}

IPoint FastViewport::WidgetToViewport(const IPoint& g) const
{
    QPoint p(g.x, g.y);
    if (widget)
        p = widget->mapFromGlobal(p);
    return {p.x() - viewportRect.x1, p.y() - viewportRect.y1};
}

bool FastViewport::IsDrawable() const
{
    return widget && widget->testAttribute(Qt::WA_WState_Visible) && visible;
}

D3D* FastViewport::GetContext() const
{
    return widget ? widget->currentContext : nullptr;
}

GPUCaps* FastViewport::GetCaps() const
{
    return widget ? widget->currentCaps : nullptr;
}

void FastViewport::SetCursor(const QCursor& cursor)
{
    if (widget)
        widget->SetCursor(cursor);
}

void FastViewport::SetBlankCursor()
{
    if (widget)
        widget->SetBlankCursor();
}

// ---- sources ----

int FastViewport::findSource(const DataPyramid* source) const
{
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (sources[i]->Source() == source)
            return int(i);
    return -1;
}

DrawItemWO* FastViewport::ItemOf(const DataPyramid* source) const
{
    const int i = findSource(source);
    return i < 0 ? nullptr : sources[std::size_t(i)];
}

bool FastViewport::IsConnected(DataPyramid* source) const
{
    if (!source) {
        qCWarning(lcDataView, "FastViewport::IsConnected(DataPyramid==nullptr)\n");
        return false;
    }
    return findSource(source) >= 0;
}

DrawItemWO* FastViewport::GetBaseItem() const
{
    for (DrawItemWO* item : sources)
        if (item->Mode() == 0 && item->IsVisible())
            return item;
    return nullptr;
}

bool FastViewport::HasBaseImage() const
{
    const DrawItemWO* base = GetBaseItem();
    if (!base || base->Source()->levels.empty())
        return false;
    const QSize s = base->Source()->levels.front().size;
    return s.width() >= 1 && s.height() >= 1;
}

ISize FastViewport::GetImageSize() const
{
    const DrawItemWO* base = GetBaseItem();
    if (!base || base->Source()->levels.empty())
        return {0, 0};
    const QSize s = base->Source()->levels.front().size;
    return {s.width(), s.height()};
}

DPoint FastViewport::GetScaledImageSize() const
{
    const ISize s = GetImageSize();
    return {s.width * scale.x, s.height * scale.y};
}

int FastViewport::insertPosition(int rank, int where) const
{
    const int bound = where == 1 ? rank + 1 : rank;
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (displayModeRank(sources[i]->Mode()) >= bound)
            return int(i);
    return int(sources.size());
}

DrawItemWO* FastViewport::makeItem(DataPyramid* source, const DPoint& o, int mode, float opacity)
{
    if (mode == 8)
        return new SelectionDI(this, source, o);
    return new VirtualImage(this, source, o, mode, opacity);
}

void FastViewport::connectSource(DataPyramid* source)
{
    connect(source, &DataPyramid::Updated, this, &FastViewport::SourceUpdated);
    connect(source, &DataPyramid::Recreated, this, &FastViewport::SourceRecreated);
    connect(source, &DataPyramid::PaletteChanged, this, &FastViewport::SourceFullRepaint);
    connect(source, &DataPyramid::ProfileChanged, this, &FastViewport::SourceFullRepaint);
    connect(source, &QObject::destroyed, this, &FastViewport::SourceDestroyed);
}

void FastViewport::disconnectSource(DataPyramid* source)
{
    QObject::disconnect(source, nullptr, this, nullptr);
}

void FastViewport::releaseItem(DrawItemGPU* item)
{
    if (!item->HoldsGPUResources() || !widget)
        return;
    if (widget->BeginGPU())
        item->ReleaseGPU(this);
    widget->EndGPU();
}

void FastViewport::showFirstBase(const DrawItemWO* except)
{
    for (DrawItemWO* item : sources)
        if (item != except && item->Mode() == 0) {
            item->SetVisible(true);
            return;
        }
}

void FastViewport::Connect(DataPyramid* source, const DPoint& o, int mode, float opacity, int where,
                           DataPyramid* relativeTo)
{
    if (!source) {
        qCWarning(lcDataView, "FastViewport::IsConnected(DataPyramid==nullptr)\n");
        return;
    }
    if (findSource(source) >= 0) {
        qCWarning(lcDataView, "Attempt connect data source twice\n");
        return;
    }
    const bool hideNew = mode == 0 && GetBaseItem() != nullptr;
    const int r = displayModeRank(mode);
    int pos = -1;
    if (relativeTo) {
        const int ref = findSource(relativeTo);
        if (ref >= 0) {
            const int refRank = displayModeRank(sources[std::size_t(ref)]->Mode());
            if (refRank == r)
                pos = where != 1 ? ref : ref + 1;
            else
                where = r < refRank ? 1 : 0;
        }
    }
    if (pos < 0)
        pos = insertPosition(r, where);
    DrawItemWO* item = makeItem(source, o, mode, opacity);
    if (hideNew)
        item->SetVisible(false);
    sources.insert(sources.begin() + pos, item);
    connectSource(source);
    if (mode == 0 && !hideNew)
        UpdateBaseImage();
    if (item->IsVisible()) {
        repaintAll();
    }
}

void FastViewport::Disconnect(DataPyramid* source)
{
    const int i = source ? findSource(source) : -1;
    if (i < 0) {
        qCWarning(lcDataView, "Data source not connected to this viewport\n");
        return;
    }
    DrawItemWO* item = sources[std::size_t(i)];
    const bool wasVisible = item->IsVisible();
    const bool wasBase = item->Mode() == 0;
    if (wasVisible && wasBase) {
        fullRepaint = true;
        item->SetVisible(false);
        showFirstBase(item);
    }
    disconnectSource(source);
    sources.erase(sources.begin() + i);
    releaseItem(item);
    if (!wasVisible) {
        delete item;
        return;
    }
    if (wasBase)
        UpdateBaseImage();
    delete item;
    repaintAll();
}

void FastViewport::DisconnectAll()
{
    bool anyGPU = false;
    for (DrawItemWO* item : sources)
        anyGPU = anyGPU || item->HoldsGPUResources();
    for (Decoration* d : decorations)
        anyGPU = anyGPU || d->HoldsGPUResources();
    if (anyGPU && widget)
        widget->BeginGPU();
    bool baseRemoved = false;
    for (DrawItemWO* item : sources) {
        disconnectSource(item->Source());
        if (item->HoldsGPUResources())
            item->ReleaseGPU(this);
        baseRemoved = baseRemoved || (item->IsVisible() && item->Mode() == 0);
        delete item;
    }
    sources.clear();
    int captionState = 0;
    for (Decoration* d : decorations) {
        if (d == &caption)
            captionState = caption.IsVisible() ? 2 : 1;
        QObject::disconnect(d, nullptr, this, nullptr);
        if (d->HoldsGPUResources())
            d->ReleaseGPU(this);
        d->SetConnected(false);
    }
    decorations.clear();
    if (anyGPU && widget)
        widget->EndGPU();
    if (captionState != 0) {
        decorations.push_back(&caption);
        connectDecoration(&caption);
        caption.SetVisible(captionState == 2);
        caption.SetConnected(true);
    }
    repaintAll();
    if (baseRemoved)
        UpdateBaseImage();
}

void FastViewport::SetSourceVisible(DataPyramid* source, bool show, bool repaint)
{
    DrawItemWO* item = ItemOf(source);
    if (!item)
        return;
    bool baseChanged = false;
    if (show) {
        if (item->IsVisible())
            return;
        if (item->Mode() == 0)
            if (DrawItemWO* base = GetBaseItem())
                base->SetVisible(false);
        fullRepaint = true;
        item->SetVisible(true);
        baseChanged = item->Mode() == 0;
    } else {
        if (!item->IsVisible())
            return;
        fullRepaint = true;
        item->SetVisible(false);
        if (item->Mode() == 0) {
            showFirstBase(item);
            baseChanged = true;
        }
    }
    if (repaint) {
        if (baseChanged)
            UpdateBaseImage();
        Repaint(1);
    }
}

void FastViewport::SetSourceMode(DataPyramid* source, int mode, bool repaint)
{
    const int i = source ? findSource(source) : -1;
    if (i < 0)
        return;
    DrawItemWO* item = sources[std::size_t(i)];
    const int oldMode = item->Mode();
    if (oldMode == mode)
        return;
    if (displayModeRank(oldMode) == displayModeRank(mode)) {
        item->SetMode(mode);
    } else {
        sources.erase(sources.begin() + i);
        const bool wasVisible = item->IsVisible();
        bool baseShown = false;
        if (wasVisible && oldMode == 0) {
            for (DrawItemWO* other : sources)
                if (other->Mode() == 0) {
                    other->SetVisible(true);
                    baseShown = true;
                    break;
                }
        }
        const bool hideNew = mode == 0 && GetBaseItem() != nullptr;
        const int pos = insertPosition(displayModeRank(mode), 1);
        if (oldMode == 8 || mode == 8) {
            releaseItem(item);
            const DPoint keptOffset = item->Offset();
            const float keptOpacity = item->Opacity();
            delete item;
            item = makeItem(source, keptOffset, mode, keptOpacity);
        } else {
            item->SetMode(mode);
        }
        item->SetVisible(!(hideNew || !wasVisible));
        sources.insert(sources.begin() + pos, item);
        if (baseShown || (mode == 0 && !hideNew))
            UpdateBaseImage();
    }
    if (item->IsVisible()) {
        fullRepaint = true;
        if (repaint)
            Repaint(1);
    }
}

void FastViewport::SetSourceChannels(DataPyramid* source, unsigned mask, bool repaint)
{
    if (!source || source->levels.empty())
        return;
    DrawItemWO* item = ItemOf(source);
    if (!item || mask == item->Channels())
        return;
    item->SetChannels(mask);
    item->InvalidateAll(0);
    if (item->IsVisible()) {
        fullRepaint = true;
        if (repaint)
            Repaint(1);
    }
}

DRect FastViewport::GetSelectionBounds() const
{
    DRect u;
    for (const DrawItemWO* item : sources) {
        if (item->Mode() != 8 || !item->IsVisible())
            continue;
        const DRect b = static_cast<const SelectionDI*>(item)->Outline().Bounds();
        if (b.isEmpty())
            continue;
        const DPoint o = item->Offset();
        const DRect moved(b.x1 + o.x, b.y1 + o.y, b.x2 + o.x, b.y2 + o.y);
        if (u.isEmpty())
            u = moved;
        else
            u.unite(moved);
    }
    if (u.isEmpty())
        return u;
    const ISize s = GetImageSize();
    if (s.width <= 0 || s.height <= 0)
        return {};
    u.intersect(DRect(0, 0, s.width, s.height));
    return u;
}

// ---- source slots ----

void FastViewport::SourceUpdated(int transaction)
{
    auto* source = qobject_cast<DataPyramid*>(sender());
    DrawItemWO* item = source ? ItemOf(source) : nullptr;
    if (!item) {
        qCWarning(lcDataView, "Can't determine updated source sender\n");
        return;
    }
    item->InvalidateChanged(transaction);
    if (item->IsVisible())
        Repaint(objectName() == QLatin1String("NavigatorViewport") ? 500 : 1);
}

void FastViewport::SourceRecreated(int transaction)
{
    auto* source = qobject_cast<DataPyramid*>(sender());
    DrawItemWO* item = source ? ItemOf(source) : nullptr;
    if (!item) {
        qCWarning(lcDataView, "Can't determine recreated source sender\n");
        return;
    }
    item->InvalidateAll(transaction);
    if (item->IsVisible()) {
        fullRepaint = true;
        if (item->Mode() == 0)
            UpdateBaseImage();
        Repaint(1);
    }
}

void FastViewport::SourceFullRepaint(int transaction)
{
    auto* source = qobject_cast<DataPyramid*>(sender());
    if (!source) {
        qCWarning(lcDataView, "Can't determine recreated source sender\n");
        return;
    }
    DrawItemWO* item = ItemOf(source);
    if (!item) {
        qCWarning(Qorva::DataStorage::logCategoryDs, "Data source not connected to this viewport\n");
        return;
    }
    item->InvalidateAll(transaction);
    if (item->IsVisible()) {
        repaintAll();
    }
}

void FastViewport::SourceDestroyed(QObject* object)
{
    for (DrawItemWO* item : sources)
        if (static_cast<QObject*>(item->Source()) == object)
            qFatal("Data source destroyed before disconnect from viewport\n");
}

// ---- decorations ----

void FastViewport::connectDecoration(Decoration* d)
{
    connect(d, &QObject::destroyed, this, &FastViewport::DecorationDestroyed);
    connect(d, &Decoration::Repaint, this, &FastViewport::DecorationUpdated);
}

bool FastViewport::IsConnected(Decoration* d) const
{
    if (!d) {
        qCWarning(lcDataView, "FastViewport::IsConnected(Decoration==nullptr)\n");
        return false;
    }
    return (d->Flags() & Decoration::Connected) && std::find(decorations.begin(), decorations.end(), d) != decorations.end();
}

void FastViewport::Connect(Decoration* d, int where, Decoration* relativeTo)
{
    if (!d) {
        qCWarning(lcDataView, "FastViewport::IsConnected(Decoration==nullptr)\n");
        return;
    }
    if (std::find(decorations.begin(), decorations.end(), d) != decorations.end()) {
        qCWarning(lcDataView, "Attempt connect decoration twice\n");
        return;
    }
    auto pos = relativeTo ? std::find(decorations.begin(), decorations.end(), relativeTo) : decorations.end();
    if (where == 1 && pos != decorations.end())
        ++pos;
    const int z = d->ZOrder();
    if (!(pos != decorations.end() && (*pos)->ZOrder() == z)) {
        if (pos != decorations.end())
            where = z < (*pos)->ZOrder() ? 1 : 0;
        const int bound = where == 1 ? z + 1 : z;
        pos = std::find_if(decorations.begin(), decorations.end(), [&](Decoration* x) { return x->ZOrder() >= bound; });
    }
    decorations.insert(pos, d);
    connectDecoration(d);
    d->SetConnected(true);
    if (d->HasVisibleShapes()) {
        repaintAll();
    }
}

void FastViewport::Disconnect(Decoration* d)
{
    const auto it = d ? std::find(decorations.begin(), decorations.end(), d) : decorations.end();
    if (it == decorations.end()) {
        qCWarning(lcDataView, "Decoration not connected to this viewport\n");
        return;
    }
    decorations.erase(it);
    QObject::disconnect(d, nullptr, this, nullptr);
    releaseItem(d);
    d->SetConnected(false);
    if (d->HasVisibleShapes()) {
        repaintAll();
    }
}

void FastViewport::DecorationDestroyed(QObject* object)
{
    for (Decoration* d : decorations)
        if (static_cast<QObject*>(d) == object)
            qFatal("Decoration destroyed before disconnect from viewport\n");
}

void FastViewport::DecorationUpdated(bool full)
{
    if (full)
        repaintAll();
}

// ---- appearance ----

void FastViewport::SetBackgroundColor(const QColor& c)
{
    if (c == backgroundColor)
        return;
    backgroundColor = c;
    if (IsDrawable()) {
        repaintAll();
    }
    emit EffectSchemeChanged(0);
}

void FastViewport::SetEffectColor(const QColor& c)
{
    if (c == effectColor)
        return;
    effectColor = c;
    if (IsDrawable()) {
        repaintAll();
    }
    emit EffectSchemeChanged(3);
}

void FastViewport::setScheme(Scheme& s, const EffectScheme& v, int signal)
{
    if (s.scheme.first == v.first && s.scheme.second == v.second && s.scheme.size == v.size)
        return;
    s.scheme = v;
    s.valid = false;
    if (IsDrawable()) {
        repaintAll();
    }
    emit EffectSchemeChanged(signal);
}

void FastViewport::SetEffectScheme(const EffectScheme& s)
{
    setScheme(effect, s, 1);
}

void FastViewport::SetOverlayScheme(const EffectScheme& s)
{
    setScheme(overlay, s, 2);
}

void FastViewport::SetSelectionScheme(const EffectScheme& s)
{
    setScheme(selection, s, 4);
}

void FastViewport::fillScheme(Scheme& s, Fill fill)
{
    constexpr int Side = 256;
    if (!s.texture.IsCreated() || s.texture.width != Side)
        s.texture.Init(Side, Side, FormatA8R8G8B8, 0, false, 0, 0);
    sTextureLock lock;
    if (!s.texture.Lock(lock, false))
        return;
    int p = 1;
    while (p * 2 <= s.scheme.size)
        p *= 2;
    const std::uint32_t c1 = s.scheme.first.rgba(), c2 = s.scheme.second.rgba();
    const int cell = std::min(p, 128), step = std::min(p, 64);
    for (int y = 0; y < lock.rows; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(lock.data + std::ptrdiff_t(y) * lock.pitch);
        for (int x = 0; x < Side; ++x) {
            const bool second = fill == Fill::Checker ? (((x & cell) != 0) == ((y & cell) != 0))
                                                      : (((y + 255 - x) & step) != 0);
            row[x] = second ? c2 : c1;
        }
    }
    s.texture.Unlock(lock);
    s.valid = true;
}

void FastViewport::releaseSchemes()
{
    for (Scheme* s : {&selection, &overlay, &effect}) {
        s->texture.Release();
        s->valid = false;
    }
}

// ---- visibility and profile ----

void FastViewport::setVisible(bool show)
{
    if (show) {
        if (visible)
            return;
        visible = true;
        if (!widget || !widget->testAttribute(Qt::WA_WState_Visible))
            return;
        fullRepaint = true;
        if (fitState < 0)
            UpdateBaseImage();
        Repaint(1);
    } else {
        if (!visible)
            return;
        visible = false;
        if (widget)
            widget->RequestUpdate();
    }
}

void FastViewport::MonitorProfileChanged(const CMM::cProfile::ptr_t& newProfile, const CMM::cProfile::ptr_t& oldProfile)
{
    if (monitorProfile != oldProfile || monitorProfile == newProfile)
        return;
    monitorProfile = newProfile;
    int count = 0;
    for (DrawItemWO* item : sources)
        if (!item->IsProfileIndependent()) {
            item->InvalidateAll(0);
            if (item->IsVisible())
                ++count;
        }
    for (Decoration* d : decorations)
        if (d->RefreshTextures() && d->HasVisibleShapes())
            ++count;
    if (count != 0) {
        repaintAll();
    }
}

// ---- caption ----

void FastViewport::SetCaption(const QString& text)
{
    if (text == captionText && text.isNull() == captionText.isNull())
        return;
    captionText = text;
    RenderCaption();
    PlaceCaption();
}

void FastViewport::SetCaptionStyle(const CaptionStyle& s)
{
    const bool onlyAlignment = s.marginX == captionStyle.marginX && s.marginY == captionStyle.marginY &&
                               s.colour == captionStyle.colour && s.font == captionStyle.font;
    if (onlyAlignment && s.alignment == captionStyle.alignment)
        return;
    captionStyle = s;
    if (captionText.isNull())
        return;
    if (!onlyAlignment)
        RenderCaption();
    PlaceCaption();
}

void FastViewport::RenderCaption()
{
    if (captionText.isNull()) {
        caption.SetVisible(false);
        return;
    }
    const QFontMetrics metrics(captionStyle.font);
    const QSize size = metrics.size(0, captionText);
    if (size.width() == 0 && size.height() == 0) {
        caption.SetVisible(false);
        return;
    }
    const int w = size.width() + 4, h = size.height() + 4;
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(0);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::TextAntialiasing | QPainter::Antialiasing);
        QColor pen = captionStyle.colour;
        pen.setAlphaF(1.0);
        painter.setPen(pen);
        painter.setFont(captionStyle.font);
        painter.drawText(2, metrics.ascent() + 2, captionText);
    }
    // The soft dark glow: the glyphs' alpha blurred, the text recomposed over black by it.
    std::vector<std::uint8_t> alpha(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[std::size_t(y) * std::size_t(w) + std::size_t(x)] = std::uint8_t(qAlpha(row[x]));
    }
    gaussianBlurBytes(alpha.data(), w, h, w, 1.5f, 1.5f);
    const double tr = captionStyle.colour.redF(), tg = captionStyle.colour.greenF(), tb = captionStyle.colour.blueF();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double g = alpha[std::size_t(y) * std::size_t(w) + std::size_t(x)] / 255.0;
            if (g == 0)
                continue;
            const double t = qAlpha(row[x]) / 255.0;
            const double a = g + t - g * t;
            // Shadow black contributes nothing to the colour; only the text's share remains.
            const auto channel = [&](double text) { return int((0.0 * g * (1 - t) + text * t) / a * 255 + 0.5); };
            row[x] = qRgba(channel(tr), channel(tg), channel(tb), int(a * 255 + 0.5));
        }
    }
    PixelPlane plane;
    fromQImage(plane, image);
    caption.BeginUpdate();
    caption.ModifyShapeOpacity(1, float(captionStyle.colour.alphaF()));
    caption.ModifyImage(1, &plane, {0, 0, plane.width, plane.height}, {0, 0});
    caption.EndUpdate();
    if (!IsConnected(&caption))
        Connect(&caption, 1, nullptr);
    caption.SetVisible(true);
}

void FastViewport::PlaceCaption()
{
    if (!caption.IsVisible())
        return;
    const DRect b = caption.Shapes().empty() ? DRect() : caption.Shapes().front()->Bounds();
    const int cw = int(b.width()), ch = int(b.height());
    const int width = viewportRect.width(), height = viewportRect.height();
    const std::uint32_t a = captionStyle.alignment;
    int tx, ty;
    if (a & Qt::AlignLeft)
        tx = captionStyle.marginX;
    else if (a & Qt::AlignRight)
        tx = (width - captionStyle.marginX) - cw;
    else
        tx = width / 2 - cw / 2;
    if (a & Qt::AlignTop)
        ty = captionStyle.marginY;
    else if (a & Qt::AlignBottom)
        ty = (height - captionStyle.marginY) - ch;
    else
        ty = height / 2 - ch / 2;
    caption.SetTransform(DAffineTransform::translation(tx, ty));
}

} // namespace Qorva::GPU
