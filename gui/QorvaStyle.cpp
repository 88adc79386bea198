#include "gui/QorvaStyle.h"

#include "gui/StyleDrawing.h"
#include "gui/StyleIcons.h"
#include "gui/StylePalette.h"
#include "gui/StyleScale.h"
#include "gui/WindowFrame.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmapCache>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSlider>
#include <QSplitterHandle>
#include <QTabBar>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>

#include <algorithm>

static void initStyleResources()
{
    Q_INIT_RESOURCE(styles);
    Q_INIT_RESOURCE(oldstyle);
    Q_INIT_RESOURCE(gui_generated);
}

namespace Qorva::Style {

void registerStyleResources()
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        initStyleResources();
    }
}

QorvaStyle::QorvaStyle()
{
    setObjectName(QStringLiteral("QorvaStyle"));
    setProperty("ResourcePath", QStringLiteral(":/Styles/QorvaStyle/"));
    registerStyleResources();
}

QorvaStyle::~QorvaStyle()
{
    delete m_extendedPalette;
    delete m_standardPalette;
}

#define QORVA_STYLE_CTOR(Class, Base)                                                                          \
    Class::Class()                                                                                             \
    {                                                                                                          \
        setObjectName(QStringLiteral(#Class));                                                                 \
        setProperty("ResourcePath", QStringLiteral(":/Styles/" #Class "/"));                                   \
    }
QORVA_STYLE_CTOR(DarkStyle, QorvaStyle)
QORVA_STYLE_CTOR(MidStyle, QorvaStyle)
QORVA_STYLE_CTOR(ModernStyle, QorvaStyle)
QORVA_STYLE_CTOR(ModernGray, ModernStyle)
QORVA_STYLE_CTOR(ModernLightShadow, ModernDarkShadow)
QORVA_STYLE_CTOR(ModernMidShadow, ModernDarkShadow)
#undef QORVA_STYLE_CTOR

ModernDarkShadow::ModernDarkShadow()
{
    setObjectName(QStringLiteral("ModernDarkShadow"));
    setProperty("ResourcePath", QStringLiteral(":/Styles/ModernDarkShadow/"));
    // Group box titles sit a pixel closer to the side.
    m_groupBoxMargin = 7;
}

QorvaOldStyle::QorvaOldStyle()
{
    setObjectName(QStringLiteral("QorvaOldStyle"));
    setProperty("ResourcePath", QStringLiteral(":/OldStyle/"));
    registerStyleResources();
}


QString QorvaStyle::resourcePath() const
{
    return property("ResourcePath").toString();
}

bool QorvaStyle::loadStylePixmap(const char* name, QPixmap& out) const
{
    const QString key = resourcePath() + QLatin1String(name);
    if (QPixmapCache::find(key, &out))
        return true;
    bool found = loadPixmapFile(out, key);
    if (!found) {
        const QString current = QApplication::style() ? QApplication::style()->objectName() : QString();
        if (current == QLatin1String("ModernGray") || current == QLatin1String("MidStyle")
            || current == QLatin1String("ModernDarkShadow"))
            found = loadPixmapFile(out, QStringLiteral(":/Styles/DarkStyle/") + QLatin1String(name));
        if (!found)
            found = loadPixmapFile(out, QStringLiteral(":/Styles/QorvaStyle/") + QLatin1String(name));
    }
    if (!found)
        return false;
    QPixmapCache::insert(key, out);
    return true;
}

QPixmap QorvaStyle::emptyPattern(int cell) const
{
    const QString key = resourcePath() + QLatin1String("emptyPattern_") + QString::number(cell);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    if (cell < 1)
        cell = static_cast<int>(3 * m_scale + 0.5);
    QImage image(2 * cell, 2 * cell, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (((y / cell) & 1) ^ ((x / cell) & 1)) ? qRgb(204, 204, 204) : qRgb(255, 255, 255));
    pixmap = QPixmap::fromImage(image);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}


// ---- polish ---------------------------------------------------------------------------------------

namespace {

bool takesHover(const QWidget* w, bool withToolButtons)
{
    return qobject_cast<const QPushButton*>(w) || qobject_cast<const QComboBox*>(w)
           || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QGroupBox*>(w)
           || qobject_cast<const QSplitterHandle*>(w) || qobject_cast<const QTabBar*>(w)
           || qobject_cast<const QScrollBar*>(w) || qobject_cast<const QSlider*>(w)
           || qobject_cast<const QSizeGrip*>(w) || qobject_cast<const QCheckBox*>(w)
           || qobject_cast<const QRadioButton*>(w) || (withToolButtons && qobject_cast<const QToolButton*>(w))
           || w->inherits("QWorkspaceTitleBar") || w->inherits("QDockSeparator")
           || w->inherits("QDockWidgetSeparator") || w->inherits("Q3DockWindowResizeHandle");
}

bool isFramedWindow(const QWidget* w)
{
    if (qobject_cast<const QMainWindow*>(w) || w->inherits("Qorva::GUI::QorvaMainWindow"))
        return true;
    if (qobject_cast<const QDialog*>(w)) {
        const Qt::WindowFlags f = w->windowFlags();
        return !(f.testFlag(Qt::FramelessWindowHint) && !f.testFlag(Qt::WindowTitleHint));
    }
    return false;
}

} // namespace

void QorvaStyle::polish(QApplication* app)
{
    // This platform has no theme library: the theme entry points stay null.
    installFrameFilter(app);
    app->installEventFilter(this);
    scaleWidgetFont(app);
    QCommonStyle::polish(app);
}

void QorvaStyle::unpolish(QApplication* app)
{
    app->removeEventFilter(this);
    removeFrameFilter(app);
    QCommonStyle::unpolish(app);
}

void QorvaStyle::polish(QWidget* widget)
{
    const QString shape = widget->property("qorvaShape").toString();
    if (shape == QLatin1String(Shape::TopBar)) {
        widget->setContentsMargins(0, 0, 0, 0);
        if (auto* frame = qobject_cast<QFrame*>(widget))
            frame->setFrameStyle(int(QFrame::NoFrame) | int(QFrame::Plain));
        QPalette pal = widget->palette();
        const QColor back = extendedPaletteColor(extendedPalette(), extendedRoleByName(QStringLiteral("TopBarBackground")),
                                                 pal.color(QPalette::Window));
        pal.setColor(QPalette::Window, back);
        pal.setColor(QPalette::WindowText, Qt::white);
        widget->setPalette(pal);
        widget->setAutoFillBackground(true);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        const QString name = button->property("qorvaIcon").toString();
        if (!name.isEmpty()) {
            const QSize size = button->property("qorvaIconSize").toSize();
            if (button->icon().isNull())
                button->setIcon(styleIcon(name, size));
            if (!button->icon().isNull() && !shape.isEmpty())
                button->setIconSize(size.width() >= 1 && size.height() >= 1
                                        ? size
                                        : button->icon().actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off));
        }
    }
    if (takesHover(widget, true))
        widget->setAttribute(Qt::WA_Hover, true);
    if (qobject_cast<QMenuBar*>(widget) || qobject_cast<QToolBar*>(widget)
        || qobject_cast<QToolBar*>(widget->parentWidget()))
        widget->setBackgroundRole(QPalette::Window);
    if (qobject_cast<QProgressBar*>(widget))
        widget->installEventFilter(this);
    if (widget->isWindow())
        widget->installEventFilter(this);
}

void QorvaStyle::unpolish(QWidget* widget)
{
    if (takesHover(widget, false))
        widget->setAttribute(Qt::WA_Hover, false);
    if (qobject_cast<QMenuBar*>(widget) || qobject_cast<QToolBox*>(widget) || qobject_cast<QToolBar*>(widget)
        || qobject_cast<QToolBar*>(widget->parentWidget()))
        widget->setBackgroundRole(QPalette::Button);
    if (qobject_cast<QProgressBar*>(widget))
        widget->removeEventFilter(this);
    if (isFramedWindow(widget))
        widget->removeEventFilter(this);
}

// ---- spin-box slider mode -------------------------------------------------------------------------

namespace {

struct SliderMode
{
    QCursor sliderCursor{Qt::PointingHandCursor};
    double cursorScale = -1;
    QCursor textCursor{Qt::IBeamCursor};
    bool modeOn = false;
    bool buttonDown = false;
    QPointer<QAbstractSpinBox> dragTarget;
    QPoint lastPos;
};

SliderMode& sliderMode()
{
    static SliderMode mode;
    return mode;
}

bool sliderModeDisabled(const QObject* spinBox)
{
    return spinBox->property("GlobalSliderModeDisable").toBool();
}

// Ctrl + drag on the text field of any spin box steps its value by the pixels moved.
bool sliderModeFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Leave:
        break;
    default:
        return false;
    }
    SliderMode& m = sliderMode();
    if (m.cursorScale != scale()) {
        m.cursorScale = scale();
        m.sliderCursor = loadCursor("slider_cursor.svg", 18, 6);
    }
    const bool dragging = m.dragTarget != nullptr;

    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* spin = qobject_cast<QAbstractSpinBox*>(watched);
        if (key->key() != Qt::Key_Control || key->isAutoRepeat() || !spin || sliderModeDisabled(spin))
            return false;
        QLineEdit* edit = spin->findChild<QLineEdit*>();
        if (!edit || !edit->rect().contains(edit->mapFromGlobal(QCursor::pos())))
            return false;
        m.modeOn = event->type() == QEvent::KeyPress;
        if (!dragging)
            edit->setCursor(m.modeOn ? m.sliderCursor : m.textCursor);
        return false;
    }

    auto* edit = qobject_cast<QLineEdit*>(watched);
    auto* spin = edit ? qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) : nullptr;
    if (!spin || sliderModeDisabled(spin))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            m.buttonDown = true;
            if (m.modeOn) {
                m.dragTarget = spin;
                m.lastPos = mouse->globalPos();
            }
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            m.buttonDown = false;
            m.dragTarget = nullptr;
            if (!m.modeOn)
                edit->setCursor(m.textCursor);
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (m.buttonDown && m.dragTarget) {
            const QPoint pos = mouse->globalPos();
            if (pos.x() == m.lastPos.x())
                return false;
            const int steps = pos.x() - m.lastPos.x();
            m.lastPos = pos;
            m.dragTarget->stepBy(steps);
            return true;
        }
        if (!m.buttonDown) {
            const bool on = mouse->modifiers().testFlag(Qt::ControlModifier);
            if (on != m.modeOn) {
                m.modeOn = on;
                edit->setCursor(on ? m.sliderCursor : m.textCursor);
            }
        }
        return false;
    }
    case QEvent::Enter:
        if (QApplication::keyboardModifiers().testFlag(Qt::ControlModifier)) {
            m.modeOn = true;
            if (!dragging)
                edit->setCursor(m.sliderCursor);
        }
        return false;
    case QEvent::Leave:
        if (m.modeOn) {
            m.modeOn = false;
            if (!dragging)
                edit->setCursor(m.textCursor);
        }
        return false;
    default:
        return false;
    }
}

} // namespace

bool QorvaStyle::eventFilter(QObject* watched, QEvent* event)
{
    if (sliderModeFilter(watched, event))
        return true;
    switch (event->type()) {
    case QEvent::Destroy:
    case QEvent::Hide: {
        const bool hadBars = !m_animatedBars.isEmpty();
        // Compared as objects: the watched one may be no progress bar, or one being destroyed.
        m_animatedBars.erase(std::remove_if(m_animatedBars.begin(), m_animatedBars.end(),
                                            [watched](QProgressBar* bar) { return static_cast<QObject*>(bar) == watched; }),
                             m_animatedBars.end());
        if (hadBars && m_animatedBars.isEmpty() && m_animationTimer) {
            killTimer(m_animationTimer);
            m_animationTimer = 0;
        }
        break;
    }
    case QEvent::Show:
        if (auto* bar = qobject_cast<QProgressBar*>(watched)) {
            m_animatedBars.append(bar);
            if (m_animatedBars.size() == 1) {
                m_animationStart.start();
                m_animationTimer = startTimer(40, Qt::CoarseTimer);
            }
        }
        break;
    case QEvent::StyleChange:
    case QEvent::WindowStateChange:
    case QEvent::WinIdChange:
        initFrameMetrics();
        [[fallthrough]];
    case QEvent::ApplicationPaletteChange:
        // The frame records and their painting have no counterpart on this platform.
        break;
    default:
        break;
    }
    return false;
}

void QorvaStyle::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_animationTimer && m_animationTimer) {
        m_animationStep = static_cast<int>(m_animationStart.elapsed() / 40);
        for (QProgressBar* bar : qAsConst(m_animatedBars))
            if (bar->minimum() == 0 && bar->maximum() == 0)
                bar->update();
    }
    event->ignore();
}

} // namespace Qorva::Style
