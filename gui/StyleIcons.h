#pragma once
// Icons, skin pixmaps and cursors of the styles, found by name in the installed style's resource
// folder and its fallbacks, and the icon engine that follows a change of style or scale.
#include <QCursor>
#include <QIcon>
#include <QIconEngine>
#include <QLoggingCategory>
#include <QPixmap>
#include <QSize>
#include <QString>

class QAbstractButton;
class QFrame;
class QSvgRenderer;
class QWidget;

namespace Qorva::Style {

const QLoggingCategory& lcStyle();

// Shape names read by the drawing code from the property "qorvaShape".
namespace Shape {
inline constexpr const char* None = "None";
inline constexpr const char* ToolType = "ToolType";
inline constexpr const char* ToolButton = "ToolButton";
inline constexpr const char* AboutButton = "AboutButton";
inline constexpr const char* PushLeft = "PushLeft";
inline constexpr const char* PushRight = "PushRight";
inline constexpr const char* PushWrapText = "PushWrapText";
inline constexpr const char* TopBar = "TopBar";
inline constexpr const char* ToolBar = "ToolBar";
inline constexpr const char* RoundedBox = "RoundedBox";
inline constexpr const char* RoundedFill = "RoundedFill";
inline constexpr const char* RoundedFillBack = "RoundedFillBack";
inline constexpr const char* ScrollMini = "ScrollMini";
inline constexpr const char* ScrollMidi = "ScrollMidi";
inline constexpr const char* ScrollOver = "ScrollOver";
inline constexpr const char* ScrollBig = "ScrollBig";
inline constexpr const char* BorderOver = "BorderOver";
inline constexpr const char* BorderNone = "BorderNone";
inline constexpr const char* IconMenu = "IconMenu";
inline constexpr const char* SpinBoxDownArrow = "SpinBoxDownArrow";
inline constexpr const char* RectangularPushButton = "RectangularPushButton";
} // namespace Shape

// An icon that reloads itself from the installed style's folder when the style or the UI scale
// changed since it was last loaded.
class StyleIconEngine : public QIconEngine
{
public:
    StyleIconEngine(const QString& resourcePath, const QString& name, const QSize& size, double scale);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;

    const QIcon& loadedIcon() const { return icon; }
    void setLoadedIcon(const QIcon& loaded) { icon = loaded; }

private:
    void refresh();

    QString path;
    QString iconName;
    QIcon icon;
    double iconScale = 1.0;
    QSize requestedSize;
};

bool isAbsoluteIconName(const QString& name);

QIcon styleIcon(const QString& name, const QSize& size = QSize());
QIcon iconByPrefixAbs(const QString& prefix, const QSize& size, bool warn);
QIcon iconByPrefixAbsSvg(const QString& prefix, const QSize& size, bool warn);
QIcon loadIconForEngine(const QString& name, const QSize& size);
// The folders tried after a style's own, by its object name.
QStringList iconFallbackFolders(const QString& styleName);
QString iconPath(const QString& name);

bool loadPixmapFile(QPixmap& out, const QString& path, const QSize& size = QSize());
QPixmap loadScaledPixmap(const QString& path, const QSize& size, double factor);
QPixmap renderSvgPixmap(QSvgRenderer& renderer, const QSize& size, double factor);
QPixmap fadedPixmap(const QPixmap& source, double opacity);

void setIcon(QAbstractButton* button, const char* name, const char* shape, const QSize& size = QSize());
void setShape(QWidget* widget, const char* shape);
void setPlainFrame(QFrame* frame, bool ignoreScale);

QCursor loadCursor(const char* name, int hotX, int hotY, const QSize& size = QSize(-1, -1));
QPixmap appIconPixmap(int width, bool scaled);

} // namespace Qorva::Style
