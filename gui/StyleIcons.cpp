#include "gui/StyleIcons.h"

#include "gui/QorvaStyle.h"
#include "gui/StyleScale.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QPainter>
#include <QSvgRenderer>

#include <functional>

namespace Qorva::Style {

Q_LOGGING_CATEGORY(lcStyleCategory, "lib.gui")

const QLoggingCategory& lcStyle()
{
    return lcStyleCategory();
}

namespace {

QString installedResourcePath()
{
    const QStyle* style = QApplication::style();
    return style ? style->property("ResourcePath").toString() : QString();
}

QString installedStyleName()
{
    const QStyle* style = QApplication::style();
    return style ? style->objectName() : QString();
}

} // namespace

bool isAbsoluteIconName(const QString& name)
{
    if (name.isEmpty())
        return false;
    const QChar c = name.at(0);
    return c == QLatin1Char('$') || c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char('\\')
           || (name.size() > 1 && name.at(1) == QLatin1Char(':'));
}

QString iconPath(const QString& name)
{
    return isAbsoluteIconName(name) ? name : installedResourcePath() + name;
}

QPixmap fadedPixmap(const QPixmap& source, double opacity)
{
    QImage image(source.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(source.devicePixelRatioF());
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setOpacity(opacity);
    painter.drawPixmap(0, 0, source);
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap renderSvgPixmap(QSvgRenderer& renderer, const QSize& size, double factor)
{
    const QSize base = (size.width() <= 0 || size.height() <= 0) ? renderer.defaultSize() : size;
    const QSize target(static_cast<int>(base.width() * factor), static_cast<int>(base.height() * factor));
    if (target.isEmpty())
        return QPixmap();
    QImage image(target, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap loadScaledPixmap(const QString& path, const QSize& size, double factor)
{
    QPixmap pixmap(path);
    if (pixmap.isNull() || factor == 1.0)
        return pixmap;
    if (size.width() <= 0 || size.height() <= 0)
        return pixmap.scaledToHeight(static_cast<int>(pixmap.height() * factor), Qt::SmoothTransformation);
    return pixmap.scaled(static_cast<int>(size.width() * factor), static_cast<int>(size.height() * factor),
                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool loadPixmapFile(QPixmap& out, const QString& path, const QSize& size)
{
    const double factor = (size.width() >= 1 && size.height() >= 1) ? 1.0 : scale();
    if (path.right(4).compare(QLatin1String(".svg"), Qt::CaseInsensitive) == 0) {
        QSvgRenderer renderer;
        if (!renderer.load(path))
            return false;
        out = renderSvgPixmap(renderer, size, factor);
    } else {
        out = loadScaledPixmap(path, size, factor);
    }
    return !out.isNull();
}

namespace {

// The normal/checked scheme shared by SVG and state PNG icons. `load` gives the picture of a file
// suffix (null when missing); `fade` makes the missing disabled pictures from the normal ones,
// `checkedBroken` tells whether a checked file exists but cannot be read.
template <class Load>
QIcon stateSchemeIcon(Load load, bool fade, const char* ext, bool checkedBroken, const std::function<void(const char*)>& fail)
{
    const auto file = [ext](const char* stem) { return QByteArray(stem) + ext; };
    QIcon icon;
    const QPixmap normal = load(file("-normal"));
    if (normal.isNull()) {
        fail(file("-normal"));
        return QIcon();
    }
    icon.addPixmap(normal, QIcon::Normal, QIcon::Off);
    QPixmap hovered = load(file("-normal-hovered"));
    if (hovered.isNull())
        hovered = normal;
    icon.addPixmap(hovered, QIcon::Active, QIcon::Off);
    QPixmap clicked = load(file("-normal-clicked"));
    if (clicked.isNull())
        clicked = hovered;
    icon.addPixmap(clicked, QIcon::Selected, QIcon::Off);
    const QPixmap disabled = load(file("-normal-disabled"));
    if (!disabled.isNull())
        icon.addPixmap(disabled, QIcon::Disabled, QIcon::Off);
    else if (fade)
        icon.addPixmap(fadedPixmap(normal, 0.25), QIcon::Disabled, QIcon::Off);

    const QPixmap checked = load(file("-checked"));
    if (checked.isNull()) {
        if (checkedBroken)
            fail(file("-checked"));
        icon.addPixmap(clicked, QIcon::Active, QIcon::On);
        return icon;
    }
    icon.addPixmap(checked, QIcon::Normal, QIcon::On);
    QPixmap checkedHovered = load(file("-checked-hovered"));
    if (checkedHovered.isNull())
        checkedHovered = checked;
    icon.addPixmap(checkedHovered, QIcon::Active, QIcon::On);
    const QPixmap checkedClicked = load(file("-checked-clicked"));
    icon.addPixmap(checkedClicked.isNull() ? checkedHovered : checkedClicked, QIcon::Selected, QIcon::On);
    const QPixmap checkedDisabled = load(file("-checked-disabled"));
    if (!checkedDisabled.isNull())
        icon.addPixmap(checkedDisabled, QIcon::Disabled, QIcon::On);
    else if (fade)
        icon.addPixmap(fadedPixmap(checked, 0.25), QIcon::Disabled, QIcon::On);
    return icon;
}

QPixmap loadSvgState(const QString& file, const QSize& size, double factor)
{
    QSvgRenderer renderer;
    if (!QFile::exists(file) || !renderer.load(file))
        return QPixmap();
    return renderSvgPixmap(renderer, size, factor);
}

} // namespace

QIcon iconByPrefixAbsSvg(const QString& prefix, const QSize& size, bool warn)
{
    const double factor = scale();
    const QString checkedFile = prefix + QLatin1String("-checked.svg");
    const bool checkedBroken = QFile::exists(checkedFile) && !QSvgRenderer(checkedFile).isValid();
    return stateSchemeIcon(
        [&](const QByteArray& suffix) { return loadSvgState(prefix + QLatin1String(suffix), size, factor); }, true,
        ".svg", checkedBroken, [&](const char* suffix) {
            if (warn)
                qCWarning(lcStyle(), "Style::iconByPrefixAbsSvg('%s') is failed\n",
                          qUtf8Printable(prefix + QLatin1String(suffix)));
        });
}

QIcon iconByPrefixAbs(const QString& prefix, const QSize& size, bool warn)
{
    if (prefix.isEmpty())
        return QIcon();
    if (QFile::exists(prefix + QLatin1String("-normal.svg")))
        return iconByPrefixAbsSvg(prefix, size, warn);

    const double factor = scale();
    const auto load = [&](const QByteArray& suffix) {
        return loadScaledPixmap(prefix + QLatin1String(suffix), size, factor);
    };
    const QPixmap plain = load(".png");
    if (!plain.isNull()) {
        QIcon icon;
        icon.addPixmap(plain, QIcon::Normal, QIcon::Off);
        QPixmap hover = load("-hover.png");
        if (hover.isNull())
            hover = plain;
        icon.addPixmap(hover, QIcon::Active, QIcon::Off);
        const QPixmap clicked = load("-clicked.png");
        icon.addPixmap(clicked.isNull() ? hover : clicked, QIcon::Active, QIcon::On);
        const QPixmap disabled = load("-disabled.png");
        if (!disabled.isNull())
            icon.addPixmap(disabled, QIcon::Disabled, QIcon::Off);
        return icon;
    }
    return stateSchemeIcon(load, false, ".png", false, [&](const char*) {
        if (warn)
            qCWarning(lcStyle(), "Style::iconByPrefixAbs('%s') is failed\n",
                      qUtf8Printable(prefix + QLatin1String("-normal.*")));
    });
}

QStringList iconFallbackFolders(const QString& styleName)
{
    const QString gray = QStringLiteral(":/Styles/ModernGray/");
    const QString dark = QStringLiteral(":/Styles/DarkStyle/");
    const QString mid = QStringLiteral(":/Styles/MidStyle/");
    const QString base = QStringLiteral(":/Styles/QorvaStyle/");
    if (styleName == QLatin1String("ModernDarkShadow") || styleName == QLatin1String("ModernMidShadow"))
        return {gray, dark, mid, base};
    if (styleName == QLatin1String("ModernLightShadow"))
        return {QStringLiteral(":/Styles/ModernStyle/"), base};
    if (styleName == QLatin1String("ModernGray"))
        return {dark, mid, base};
    if (styleName == QLatin1String("MidStyle"))
        return {dark, base};
    if (styleName == QLatin1String("ModernStyle") || styleName == QLatin1String("DarkStyle")
        || styleName == QLatin1String("QorvaOldStyle"))
        return {base};
    return {};
}

QIcon loadIconForEngine(const QString& name, const QSize& size)
{
    QIcon icon = iconByPrefixAbs(installedResourcePath() + name, size, false);
    const QStringList folders = iconFallbackFolders(installedStyleName());
    for (int i = 0; icon.isNull() && i < folders.size(); ++i)
        icon = iconByPrefixAbs(folders[i] + name, size, false);
    if (icon.isNull())
        qCWarning(lcStyle(), "Style::loadIconForEngine('%s') is failed\n", qUtf8Printable(name));
    return icon;
}

StyleIconEngine::StyleIconEngine(const QString& resourcePath, const QString& name, const QSize& size,
                                 double scale)
    : path(resourcePath), iconName(name), iconScale(scale), requestedSize(size)
{
}

void StyleIconEngine::refresh()
{
    const QString current = installedResourcePath();
    const double currentScale = scale();
    if (current == path && currentScale == iconScale)
        return;
    path = current;
    iconScale = currentScale;
    icon = loadIconForEngine(iconName, requestedSize);
}

void StyleIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    refresh();
    icon.paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize StyleIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    refresh();
    return icon.actualSize(size, mode, state);
}

QPixmap StyleIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    refresh();
    return icon.pixmap(size, mode, state);
}

QIconEngine* StyleIconEngine::clone() const
{
    auto* copy = new StyleIconEngine(path, iconName, requestedSize, iconScale);
    copy->icon = icon;
    return copy;
}

QIcon styleIcon(const QString& name, const QSize& size)
{
    if (name.isEmpty() || isAbsoluteIconName(name))
        return iconByPrefixAbs(name, size, true);
    auto* engine = new StyleIconEngine(installedResourcePath(), name, size, scale());
    const QIcon loaded = loadIconForEngine(name, size);
    if (loaded.isNull()) {
        delete engine;
        return QIcon();
    }
    engine->setLoadedIcon(loaded);
    return QIcon(engine);
}

void setIcon(QAbstractButton* button, const char* name, const char* shape, const QSize& size)
{
    if (!button)
        return;
    button->setProperty("qorvaShape", QString::fromLatin1(shape));
    button->setProperty("qorvaIcon", QString::fromLatin1(name));
    if (size.width() > 0 && size.height() > 0)
        button->setProperty("qorvaIconSize", size);
    button->setIcon(styleIcon(QString::fromLatin1(name), size));
}

void setShape(QWidget* widget, const char* shape)
{
    if (!widget)
        return;
    widget->setProperty("qorvaShape", QString::fromLatin1(shape));
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        const QIcon icon = button->icon();
        if (!icon.isNull())
            button->setIconSize(icon.actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off));
    }
}

void setPlainFrame(QFrame* frame, bool ignoreScale)
{
    if (!frame)
        return;
    frame->setFrameShadow(QFrame::Plain);
    if (frame->frameShape() == QFrame::HLine)
        frame->setFixedHeight(1);
    else if (frame->frameShape() == QFrame::VLine)
        frame->setFixedWidth(1);
    if (ignoreScale)
        frame->setProperty("IgnoreScale", true);
}

QCursor loadCursor(const char* name, int hotX, int hotY, const QSize& size)
{
    const QSize wanted = (size.width() < 0 || size.height() < 0) ? QSize() : size;
    QPixmap pixmap;
    if (!loadPixmapFile(pixmap, QStringLiteral(":/cursors/") + QLatin1String(name), wanted))
        return QCursor(Qt::ArrowCursor);
    return QCursor(pixmap, hotX, hotY);
}

QPixmap appIconPixmap(int width, bool scaled)
{
    if (scaled)
        width = static_cast<int>(width * scale() + 0.5);
    // The application object sets the product icon as the application's window icon.
    const QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull())
        return QPixmap();
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    for (const QSize& s : sizes) {
        if (s.width() < width)
            continue;
        const QPixmap pixmap = icon.pixmap(s, QIcon::Normal, QIcon::Off);
        return s.width() == width ? pixmap : pixmap.scaledToWidth(width, Qt::SmoothTransformation);
    }
    if (sizes.isEmpty())
        return QPixmap();
    return icon.pixmap(sizes.first(), QIcon::Normal, QIcon::Off).scaledToWidth(width, Qt::SmoothTransformation);
}

} // namespace Qorva::Style
