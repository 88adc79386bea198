#include "gui/ColorPalette.h"

#include "app/SettingsGroup.h"
#include "gui/ColorDialogHooks.h"
#include "gui/QorvaStyle.h"
#include "gui/StylePalette.h"
#include "gui/StyleScale.h"
#include "storage/image/QImageConversion.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Qorva::GUI {

namespace {

QCursor eyedropperCursor()
{
    Style::registerStyleResources();
    return DataStorage::loadCursor("EyeDrop_32x32.png", 2, 15);
}

const QString kRecentGroup = QStringLiteral("Gradient/RecentColors");

} // namespace

// ---- ColorPalette ---------------------------------------------------------------------------------

ColorPalette::ColorPalette(QWidget* parent)
    : QWidget(parent)
    , eyedropper(eyedropperCursor())
    , frame(defaultSwatchFrame())
    , m_current(DataStorage::ColorModelRGB)
{
    setMouseTracking(true);
    relayout();
}

void ColorPalette::relayout()
{
    double s = Style::scale();
    if (s == 0)
        s = Style::autoScale();
    cellSize = int(std::lround(11 * s));
    setMinimumHeight(cellSize);
    imageRect = QRect();
    update();
}

int ColorPalette::marginH() const
{
    if (frame.width < 1)
        return 0;
    return frame.innerLine ? frame.width + 1 : frame.width;
}

int ColorPalette::marginV() const
{
    return marginH() + (frame.radius > 0 && frame.bevel ? 1 : 0);
}

QRgb ColorPalette::spectrumColor(int x, int y, int w, int h)
{
    QColor c;
    c.setHslF(w > 1 ? double(x) / (w - 1) : 0.0, 1.0, h > 1 ? 1.0 - double(y) / (h - 1) : 1.0, 1.0);
    return c.rgba();
}

void ColorPalette::rebuildImages()
{
    const int w = std::max(0, width() - 2 * marginH());
    const int h = std::max(0, height() - 2 * marginV());
    colourImage = QImage(w, h, QImage::Format_ARGB32);
    greyImage = QImage(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(colourImage.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = spectrumColor(x, y, w, h);
    }
    imageToScreen(this, colourImage);
    for (int y = 0; y < h; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(colourImage.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(greyImage.scanLine(y));
        for (int x = 0; x < w; ++x)
            to[x] = swatchGrey(from[x]);
    }
    imageRect = rect();
}

bool ColorPalette::colorAt(int x, int y, DataStorage::ColorExchange& out) const
{
    const int w = width() - 2 * marginH();
    const int h = height() - 2 * marginV();
    if (x < 0 || y < 0 || x >= w || y >= h)
        return false;
    out = DataStorage::ColorExchange(QColor::fromRgba(spectrumColor(x, y, w, h)));
    return true;
}

bool ColorPalette::pickAt(const QPoint& pos, DataStorage::ColorExchange& out) const
{
    const int mh = marginH();
    const int mv = marginV();
    if (pos.x() < mh || pos.y() < mv || pos.x() > width() - 1 - mh || pos.y() > height() - 1 - mv)
        return false;
    return colorAt(pos.x() - mh, pos.y() - mv, out);
}

bool ColorPalette::event(QEvent* e)
{
    if (e->type() == QEvent::StyleChange)
        relayout();
    return QWidget::event(e);
}

void ColorPalette::mousePressEvent(QMouseEvent* e)
{
    QWidget::mousePressEvent(e);
    if (!isEnabled() || e->button() != Qt::LeftButton)
        return;
    DataStorage::ColorExchange picked;
    if (pickAt(e->localPos().toPoint(), picked)) {
        m_current = picked;
        emit colorSelected(m_current);
    }
}

void ColorPalette::mouseMoveEvent(QMouseEvent* e)
{
    QWidget::mouseMoveEvent(e);
    if (!isEnabled())
        return;
    DataStorage::ColorExchange picked;
    if (!pickAt(e->localPos().toPoint(), picked))
        return;
    emit colorHoverEnter(picked);
    if (e->buttons() & Qt::LeftButton) {
        m_current = picked;
        emit colorSelected(m_current);
    }
}

void ColorPalette::mouseReleaseEvent(QMouseEvent* e)
{
    QWidget::mouseReleaseEvent(e);
    if (isEnabled() && e->button() == Qt::LeftButton)
        emit colorFinished(m_current);
}

void ColorPalette::enterEvent(QEvent* e)
{
    QWidget::enterEvent(e);
    if (isEnabled())
        setCursor(eyedropper);
}

void ColorPalette::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    if (!isEnabled())
        return;
    unsetCursor();
    emit colorHoverLeave();
}

void ColorPalette::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    imageRect = QRect();
}

void ColorPalette::paintEvent(QPaintEvent*)
{
    if (imageRect != rect())
        rebuildImages();
    QPainter painter(this);
    const StyleOptionColorSwatch option = swatchOption(this, Qt::black, frame);
    drawColorSwatch(style(), option, &painter, isEnabled() ? &colourImage : &greyImage);
}

// ---- RecentColors ---------------------------------------------------------------------------------

RecentColors::RecentColors(QWidget* parent)
    : QWidget(parent)
{
}

RecentColors::RecentColors(QWidget* parent, int count)
    : QWidget(parent)
{
    buildSwatches(count);
}

void RecentColors::buildSwatches(int count)
{
    if (layout())
        return;
    auto* outer = new QHBoxLayout;
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    setCursor(eyedropperCursor());

    container = new QWidget(this);
    container->setMaximumHeight(17);
    container->setMaximumWidth(145);
    auto* line = new QHBoxLayout(container);
    line->setSpacing(1);
    line->setContentsMargins(1, 1, 1, 1);
    QPalette black = container->palette();
    for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        black.setBrush(group, QPalette::Window, QBrush(Qt::black));
    container->setPalette(black);
    container->setAutoFillBackground(true);
    outer->addWidget(container);

    SwatchFrame swatchFrame;
    swatchFrame.color = Style::extendedColor("ColorComponent1");
    for (int i = 0; i < count; ++i) {
        auto* swatch = new ColorWidget(container);
        QPalette grey = swatch->palette();
        for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
            grey.setBrush(group, QPalette::Window, QBrush(QColor(180, 180, 180)));
        swatch->setPalette(grey);
        swatch->setAutoFillBackground(true);
        swatch->setFrameStyle(swatchFrame);
        swatch->setId(i + 1);
        swatch->setClickMode(2);
        swatch->setFixedSize(15, 15);
        m_swatches.push_back(swatch);
        line->addWidget(swatch);
        connect(swatch, &ColorWidget::colorSelected, this, &RecentColors::ColorSelected);
    }
    container->installEventFilter(this);
    setLayout(outer);
}

bool RecentColors::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != container || event->type() != QEvent::Resize)
        return false;
    // Sized by the second swatch; a strip of fewer than two swatches reads none that is missing.
    const QWidget* sample = m_swatches.size() > 1 ? m_swatches[1] : (m_swatches.empty() ? nullptr : m_swatches[0]);
    if (sample) {
        const int n = int(m_swatches.size());
        container->setMaximumHeight(sample->height() + 2);
        container->setMaximumWidth((sample->width() + 1) * n + 1);
    }
    if (QLayout* line = container->layout()) {
        line->setContentsMargins(1, 1, 1, 1);
        line->setSpacing(1);
    }
    return true;
}

void RecentColors::PushColor(Qorva::DataStorage::ColorExchange v)
{
    const int n = int(m_swatches.size());
    if (n < 1)
        return;
    if (m_used > 0 && m_swatches[0]->color().equals(v, false))
        return;
    m_modified = true;
    int k = -1;
    for (int i = 0; i < m_used; ++i) {
        if (m_swatches[std::size_t(i)]->isEmpty() || m_swatches[std::size_t(i)]->color().equals(v, false)) {
            k = i;
            break;
        }
    }
    if (k < 0)
        k = m_used < n ? m_used : n - 1;
    for (int i = k; i >= 1; --i)
        if (!m_swatches[std::size_t(i - 1)]->isEmpty())
            m_swatches[std::size_t(i)]->setColor(m_swatches[std::size_t(i - 1)]->color());
    m_swatches[0]->setColor(v);
    if (k == m_used)
        m_used = std::min(n, m_used + 1);
}

void RecentColors::loadSettings(const SettingsGroupRO& scope)
{
    const QString name = scope.groupName().isEmpty() ? kRecentGroup : scope.groupName();
    const SettingsGroupRO group(scope.store(), name);
    const int n = int(m_swatches.size());
    // A stored count below 0 counts as none; above the number of swatches, as that number.
    m_used = std::clamp(group.value(QStringLiteral("Count"), 0).toInt(), 0, n);
    for (int i = 0; i < m_used; ++i) {
        const SettingsGroupRO point(group, QStringLiteral("Point_%1").arg(i));
        ColorWidget* swatch = m_swatches[std::size_t(i)];
        if (point.value(QStringLiteral("Empty"), false).toBool())
            swatch->clearColor();
        else
            swatch->setColor(DataStorage::readColorExchange(point, "Color", DataStorage::ColorExchange(DataStorage::ColorModelRGB)));
    }
}

void RecentColors::saveSettings(const SettingsGroupRO& scope)
{
    const QString name = scope.groupName().isEmpty() ? kRecentGroup : scope.groupName();
    SettingsGroupRW group(scope.store(), name);
    group.setValue(QStringLiteral("Count"), m_used);
    for (int i = 0; i < m_used; ++i) {
        SettingsGroupRW point(group, QStringLiteral("Point_%1").arg(i));
        const ColorWidget* swatch = m_swatches[std::size_t(i)];
        point.setValue(QStringLiteral("Empty"), swatch->isEmpty());
        if (!swatch->isEmpty())
            DataStorage::writeColorExchange(point, "Color", swatch->color());
    }
    m_modified = false;
}

} // namespace Qorva::GUI
