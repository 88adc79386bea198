#include "gui/ColorWidget.h"

#include "cmm/DragAndDropColorExchange.h"
#include "gui/ColorDialogHooks.h"
#include "gui/QorvaStyle.h"
#include "gui/StylePalette.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLinearGradient>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWindow>

namespace Qorva::GUI {

namespace {

// The empty-colour pattern of the style, or the same checkerboard drawn here for other styles.
QBrush emptyPatternBrush(const QStyle* style)
{
    const QStyle* base = style;
    if (auto* proxy = qobject_cast<const QProxyStyle*>(style))
        base = proxy->baseStyle();
    if (auto* own = dynamic_cast<const Style::BaseStyle*>(base))
        return QBrush(own->emptyPattern(0));
    QImage image(6, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            image.setPixel(x, y, (((y / 3) & 1) ^ ((x / 3) & 1)) ? qRgb(204, 204, 204) : qRgb(255, 255, 255));
    return QBrush(image);
}

// Fills the rectangle with the swatch's content: the image at its top-left corner, or the brush.
void fillContent(QPainter* p, const QRectF& r, const QBrush& fill, const QImage* content)
{
    if (content)
        p->drawImage(r.topLeft(), *content);
    else
        p->fillRect(r, fill);
}

} // namespace

SwatchFrame defaultSwatchFrame()
{
    return SwatchFrame { QColor(131, 130, 129, 255), 1, 0, false, true };
}

QRgb swatchGrey(QRgb c)
{
    const int g = (11 * qRed(c) + 16 * qGreen(c) + 5 * qBlue(c)) / 32;
    return qRgba(g, g, g, qAlpha(c));
}

StyleOptionColorSwatch swatchOption(const QWidget* widget, const QColor& colour, const SwatchFrame& frame)
{
    StyleOptionColorSwatch option;
    option.initFrom(widget);
    option.color = colour;
    option.enabled = widget->isEnabled();
    option.frameColor = frame.color;
    option.frameWidth = frame.width;
    option.frameRadius = frame.radius;
    option.bevel = frame.bevel;
    option.innerLine = frame.innerLine;
    return option;
}

void drawColorSwatch(const QStyle* style, const StyleOptionColorSwatch& option, QPainter* p, const QImage* content)
{
    QColor colour = option.color;
    if (!option.enabled)
        colour = QColor::fromRgba(swatchGrey(colour.rgba()));
    const QBrush fill = colour.alpha() == 0 ? emptyPatternBrush(style) : QBrush(colour);
    const int w = option.frameWidth;
    const int radius = option.frameRadius;
    QRect r = option.rect;

    p->save();
    if (w <= 0) {
        fillContent(p, r, fill, content);
        p->restore();
        return;
    }
    QPen framePen(QBrush(option.frameColor), w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    if (radius <= 0) {
        const int h = w / 2;
        const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
        if (option.bevel) {
            p->setPen(QPen(Style::extendedColor("ColorPalette1", QColor(0, 0, 0, 100)), 1));
            p->drawLine(x1 + h, y1 + h, x2 - h - 1, y1 + h);
            p->drawLine(x1 + h, y1 + h + 1, x1 + h, y2 - h - 1);
            p->setPen(QPen(Style::extendedColor("ColorPalette2", QColor(255, 255, 255, 155)), 1));
            p->drawLine(x2 - h, y1 + h, x2 - h, y2 - h);
            p->drawLine(x1 + h, y2 - h, x2 - h - 1, y2 - h);
        } else {
            p->setPen(framePen);
            p->setBrush(Qt::NoBrush);
            p->drawRect(QRect(QPoint(x1 + h, y1 + h), QPoint(x2 - h - 1, y2 - h - 1)));
        }
        r.adjust(w, w, -w, -w);
        if (option.innerLine) {
            p->setPen(QPen(option.palette.color(QPalette::Window), 1));
            p->setBrush(Qt::NoBrush);
            p->drawRect(r.adjusted(0, 0, -1, -1));
            r.adjust(1, 1, -1, -1);
        }
        fillContent(p, r, fill, content);
        p->restore();
        return;
    }

    p->setRenderHint(QPainter::Antialiasing);
    const QRectF whole(option.rect);
    if (option.bevel) {
        p->setPen(QPen(Style::extendedColor("ColorPaletteInnerFrame", QColor(217, 217, 217)), 1));
        p->setBrush(option.innerLine ? QBrush(Qt::NoBrush) : fill);
        p->drawRoundedRect(whole.adjusted(w - 0.5, w + 0.5, -(w - 0.5), -(w + 0.5)), radius, radius);
        QLinearGradient gradient(whole.topLeft(), whole.bottomLeft());
        const double stop = whole.height() > 0 ? radius / whole.height() : 0.0;
        gradient.setColorAt(0, Style::extendedColor("ColorPaletteGradient0", QColor(119, 119, 119)));
        gradient.setColorAt(std::clamp(stop, 0.0, 1.0), Style::extendedColor("ColorPaletteGradient1", QColor(185, 185, 185)));
        gradient.setColorAt(std::clamp(1.0 - stop, 0.0, 1.0),
                            Style::extendedColor("ColorPaletteGradient1", QColor(185, 185, 185)));
        gradient.setColorAt(1, Style::extendedColor("ColorPaletteGradient2", QColor(255, 255, 255)));
        framePen.setBrush(gradient);
    }
    p->setPen(framePen);
    p->setBrush(!option.bevel && !option.innerLine ? fill : QBrush(Qt::NoBrush));
    p->drawRoundedRect(whole.adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0), radius, radius);
    QRectF inner = whole.adjusted(w, w, -w, -w);
    if (option.bevel)
        inner.adjust(0, 1, 0, -1);
    if (option.innerLine) {
        p->setPen(QPen(Style::extendedColor("ColorPaletteDelimiter", QColor(Qt::white)), 1));
        p->setBrush(content ? QBrush(Qt::NoBrush) : fill);
        p->drawRoundedRect(inner.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        if (content) {
            QPainterPath clip;
            clip.addRoundedRect(inner.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
            p->setClipPath(clip);
            fillContent(p, inner, fill, content);
        }
    } else if (content) {
        fillContent(p, inner, fill, content);
    }
    p->restore();
}

ColorWidget::ColorWidget(QWidget* parent)
    : QWidget(parent)
    , m_color(QColor(Qt::transparent))
    , frame(defaultSwatchFrame())
{
    DataStorage::ColorExchange::metaTypeId();
    setMouseTracking(true);
    setAcceptDrops(true);
}

ColorWidget::~ColorWidget() = default;

void ColorWidget::takeColor(const DataStorage::ColorExchange& c)
{
    m_color = c;
    m_displayColor = screenColor(this, m_color.toQColor());
}

void ColorWidget::setColor(Qorva::DataStorage::ColorExchange c)
{
    if (!m_color.equals(c, true) || m_displayColor.alpha() == 0) {
        takeColor(c);
        emit colorChanged(m_color);
        if (m_id >= 0)
            emit changed(m_id);
    }
    update();
}

void ColorWidget::clearColor()
{
    if (m_displayColor.alpha() == 0)
        return;
    m_displayColor.setAlpha(0);
    update();
    emit colorDropped();
    if (m_id >= 0)
        emit changed(m_id);
}

void ColorWidget::setFrameStyle(const SwatchFrame& f)
{
    frame = f;
    if (frame.color.alpha() == 0)
        frame.width = 0;
    update();
}

void ColorWidget::callColorDlg()
{
    colorWidgetDialogHook(m_color, this, QCoreApplication::translate("ColorDialog", "Select Color"));
}

void ColorWidget::onColorSelected(Qorva::DataStorage::ColorExchange c)
{
    if (c.equals(transparentColorExchange(), false))
        return;
    takeColor(c);
    update();
    emit colorSelected(m_color);
    emit colorChanged(m_color);
    if (m_id >= 0)
        emit changed(m_id);
}

bool ColorWidget::colorAt(int, int, DataStorage::ColorExchange& out)
{
    out = m_color;
    return true;
}

bool ColorWidget::event(QEvent* e)
{
    if (e->type() == QEvent::ContextMenu && isEnabled() && m_clearable)
        return true;
    return QWidget::event(e);
}

void ColorWidget::mousePressEvent(QMouseEvent* e)
{
    if (isEnabled() && e->button() == Qt::LeftButton && m_clickMode != 0 && m_displayColor.alpha() != 0)
        emit colorSelected(m_color);
    QWidget::mousePressEvent(e);
}

void ColorWidget::mouseReleaseEvent(QMouseEvent* e)
{
    if (isEnabled()) {
        if (e->button() == Qt::LeftButton && m_clickMode == 0)
            QTimer::singleShot(0, this, &ColorWidget::callColorDlg);
        else if (e->button() == Qt::RightButton && m_clearable && rect().contains(e->localPos().toPoint()))
            clearColor();
    }
    QWidget::mouseReleaseEvent(e);
}

void ColorWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The base class would take the double click for a second press.
    if (isEnabled() && e->button() == Qt::LeftButton && m_clickMode == 1)
        QTimer::singleShot(0, this, &ColorWidget::callColorDlg);
}

void ColorWidget::enterEvent(QEvent* e)
{
    if (isEnabled())
        emit colorHoverEnter(m_color);
    QWidget::enterEvent(e);
}

void ColorWidget::leaveEvent(QEvent* e)
{
    if (isEnabled())
        emit colorHoverLeave();
    QWidget::leaveEvent(e);
}

void ColorWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const StyleOptionColorSwatch option = swatchOption(this, m_displayColor, frame);
    style()->drawControl(Style::ce(Style::CE_ColorSwatch), &option, &painter, this);
}

// Qt hands no drag events to a disabled widget, so a disabled swatch takes the drags of its
// window that end over it from the window itself.
void ColorWidget::watchWindowDrops()
{
    if (QWindow* handle = window()->windowHandle()) {
        handle->removeEventFilter(this);
        handle->installEventFilter(this);
    }
}

void ColorWidget::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::ParentChange)
        watchWindowDrops();
}

void ColorWidget::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    watchWindowDrops();
}

bool ColorWidget::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (isEnabled() || !acceptDrops() || !isVisible() || watched != window()->windowHandle()
        || (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop))
        return QWidget::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    if (!rect().contains(mapFrom(window(), drop->pos())))
        return false;
    if (type == QEvent::Drop) {
        dropEvent(drop);
    } else {
        drop->setAccepted(offersColour(drop->mimeData()));
        if (drop->isAccepted())
            static_cast<QDragMoveEvent*>(event)->accept(rect().translated(mapTo(window(), QPoint())));
    }
    return drop->isAccepted();
}

bool ColorWidget::offersColour(const QMimeData* data)
{
    return data && data->hasFormat(QString::fromLatin1(DataStorage::DragAndDropColorExchange::MimeType));
}

void ColorWidget::dragEnterEvent(QDragEnterEvent* e)
{
    e->setAccepted(offersColour(e->mimeData()));
}

void ColorWidget::dropEvent(QDropEvent* e)
{
    if (const DataStorage::ColorExchange* dropped = DataStorage::DragAndDropColorExchange::colorOf(e->mimeData())) {
        setColor(*dropped);
        e->accept();
    }
}

} // namespace Qorva::GUI
