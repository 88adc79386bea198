#include "gui/StylePalette.h"

#include "gui/StyleIcons.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <QWidget>

#include <stdexcept>

namespace Qorva::Style {

namespace {

const char* const kExtendedRoleNames[] = {
    "None",
    "ToolButtonHighlight", "MenuItemHighlight", "Button1", "Button2", "Splitter1", "ChartPen", "ChartGrid",
    "Layers1", "Layers2", "Layers3", "ColorComponent1", "RangeGradientSlider1", "RangeGradientSlider2",
    "ColorWidget2Pen", "ColorPalette1", "ColorPalette2", "ColorPaletteDelimiter", "ColorPaletteInnerFrame",
    "ColorPaletteGradient0", "ColorPaletteGradient1", "ColorPaletteGradient2", "ColorBasketDark",
    "ColorBasketLight", "ColorBasketSelected", "ColorBasketNormal", "ColorButton1", "ColorButton2",
    "ColorButton3", "ColorButton4", "ColorButton5", "ComponentDark", "ComponentLight", "ViewportTilteScheme",
    "ZipViewUiBase", "ZipViewUiHighlight", "ZipViewUiText", "OverlayEdge", "OverlayTransparent",
    "SwatchesLine", "HintText", "HintBackground", "SepartingLines", "TabLineHighlight", "TabLineShadow",
    "TabShadow", "TabBorder", "WindowTitle", "WindowBorder", "RulersBackground", "RulersMarks",
    "RulersMouseMark", "NavigatorTicks", "RollupHeaderColor", "IndicatorArrowBase", "IndicatorArrowShadow",
    "IndicatorArrowHidhlight", "IndicatorArrowDisabled", "SliderFrame", "SliderArrow", "TopBarBackground",
    "ProgressBarBackground", "ProgressBarItem", "ShowCaseCheckedItem", "WindowBase", "WindowAlternateBase",
    "ViewportBackground", "DualSliderMiddleArea", "ViewportSplitterLine", "ViewportSplitterLineDisabled",
    "ActiveTabHeaderColor", "TabSelectedTextColor", "ButtonNormalColor", "ButtonHoveredColor",
    "ButtonClickedColor", "ButtonCheckedColor", "ButtonDisabledColor", "TooLButtonBorder",
    "RollupHeaderTextColor", "RollupTableInnerBorderColor", "DockingUnderTabTitleLineColor",
    "DockingWindowBorderColor", "DockingFilterFooterSeparatorColor", "SpinBoxBackgroundColor",
    "ScrollAreaDelimeter", "ShadowEffectColor", "ComboBoxFrameColor", "NavigatorImageFrameColor",
    "SliderHandleColor", "SliderLeftColor", "SpinBoxFrameColor", "RGBSliderHandleColor",
    "BrushPresetHoveredColor", "NewDockPresetClickedColor", "NewDockPresetHoveredColor",
    "NewDockPresetCheskedColor", "HistoryDefaultColor", "FileInfoDefaultColor", "FileInfoAlternativeColor",
    "BrushPresetUncheckedColor", "SliderHandleFrameColor", "ImageWindowCentralWidgetColor",
    "MenuAndComboboxSplittersColor", "FloatingDockFrameColor", "DoubleSliderHandsArea",
    "SliderDisableHandleFrameColor", "SliderDisableHandleColor", "PicturePresetComboBackSelectColor",
    "PicturePresetComboBackHoverColor", "PicturePresetComboFrameNormalColor",
    "PicturePresetComboFrameSelectColor", "NotificationsNewsItemBackgroundColor", "ProductModeHoveredColor",
    "ProductModeSelectedColor", "ProductModeActiveColor", "OnKeyBoardFocusColor", "HighLightDecorationColor",
    "ScrollSliderColor", "TabBackgroundColor", "TabRealBackgroundColor", "ToolBarBackground",
    "SpinBoxShadowColor", "ButtonHoveredFrame", "ButtonClickedFrame", "ToolButtonBG", "ComboboxNormalColor",
    "ComboboxHoveredColor", "ComboboxClickedColor", "SliderRightColor"};
static_assert(std::size(kExtendedRoleNames) == 129);

struct StandardRole
{
    const char* name;
    QPalette::ColorRole role;
};
const StandardRole kStandardRoles[] = {
    {"WindowText", QPalette::WindowText}, {"Button", QPalette::Button},
    {"Light", QPalette::Light},           {"Midlight", QPalette::Midlight},
    {"Dark", QPalette::Dark},             {"Mid", QPalette::Mid},
    {"Text", QPalette::Text},             {"BrightText", QPalette::BrightText},
    {"ButtonText", QPalette::ButtonText}, {"Base", QPalette::Base},
    {"Window", QPalette::Window},         {"Shadow", QPalette::Shadow},
    {"Highlight", QPalette::Highlight},   {"HighlightedText", QPalette::HighlightedText},
    {"Link", QPalette::Link},             {"LinkVisited", QPalette::LinkVisited},
    {"AlternateBase", QPalette::AlternateBase}, {"ToolTipBase", QPalette::ToolTipBase},
    {"ToolTipText", QPalette::ToolTipText}};

// The numbers of a colour attribute: separated by ';', empty parts skipped, text that is no
// number counting as 0.
QList<int> colorParts(QStringView text)
{
    QList<int> parts;
    for (QStringView part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (parts.size() > 8) // no colour has that many; keeps a hostile attribute cheap
            break;
        parts << part.toString().toInt();
    }
    return parts;
}

QColor rgbColor(const QList<int>& parts)
{
    return QColor(parts[0], parts[1], parts[2]);
}

// Walks the document; `onColor` is called for every "color" start element.
template <class OnColor>
bool readPalette(QXmlStreamReader& reader, OnColor onColor)
{
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Invalid)
            return false;
        if (token == QXmlStreamReader::DTD && reader.dtdName() != QLatin1String("palette"))
            throw std::runtime_error("Type of document is not a palette");
        if (token == QXmlStreamReader::StartElement && reader.name() == QLatin1String("color"))
            onColor(reader.attributes());
    }
    return !reader.hasError();
}

} // namespace

QPalette::ColorRole standardRoleByName(const QString& name)
{
    for (const StandardRole& r : kStandardRoles)
        if (name == QLatin1String(r.name))
            return r.role;
    return QPalette::NoRole;
}

int extendedRoleByName(const QString& name)
{
    static const QHash<QString, int> roles = [] {
        QHash<QString, int> h;
        for (int i = 1; i < static_cast<int>(std::size(kExtendedRoleNames)); ++i)
            h.insert(QLatin1String(kExtendedRoleNames[i]), i);
        return h;
    }();
    return roles.value(name, 0);
}

QString extendedRoleName(int role)
{
    if (role < 0 || role >= static_cast<int>(std::size(kExtendedRoleNames)))
        return QString();
    return QLatin1String(kExtendedRoleNames[role]);
}

QPalette readStandardPalette(QXmlStreamReader& reader, const QPalette& base)
{
    QPalette result = base;
    const bool ok = readPalette(reader, [&result](const QXmlStreamAttributes& attrs) {
        const QPalette::ColorRole role = standardRoleByName(attrs.value(QLatin1String("name")).trimmed().toString());
        if (role == QPalette::NoRole)
            return;
        const std::pair<const char*, QPalette::ColorGroup> groups[] = {
            {"active", QPalette::Active}, {"inactive", QPalette::Inactive}, {"disabled", QPalette::Disabled}};
        for (const auto& [attr, group] : groups) {
            // A missing attribute or one short of three numbers keeps the base colour.
            const QList<int> parts = colorParts(attrs.value(QLatin1String(attr)));
            if (parts.size() >= 3)
                result.setBrush(group, role, QBrush(rgbColor(parts)));
        }
    });
    return ok ? result : base;
}

ExtendedPalette readExtendedPalette(QXmlStreamReader& reader, const ExtendedPalette& base)
{
    ExtendedPalette result = base;
    const bool ok = readPalette(reader, [&result](const QXmlStreamAttributes& attrs) {
        const int role = extendedRoleByName(attrs.value(QLatin1String("name")).trimmed().toString());
        if (role == 0)
            return;
        const QList<int> parts = colorParts(attrs.value(QLatin1String("active")));
        QColor color;
        if (parts.size() == 3)
            color = rgbColor(parts);
        else if (parts.size() == 4)
            color = QColor(parts[0], parts[1], parts[2], parts[3]);
        else
            return;
        // A number outside 0..255 leaves the colour invalid: stored as opaque black.
        result.insert(role, color.isValid() ? color.rgba() : qRgba(0, 0, 0, 255));
    });
    return ok ? result : base;
}

QColor extendedPaletteColor(const ExtendedPalette& map, int role, const QColor& fallback)
{
    const auto it = map.constFind(role);
    return it != map.constEnd() ? QColor::fromRgba(*it) : fallback;
}

QColor extendedColor(int role, const QColor& fallback)
{
    const auto* style = qobject_cast<const QorvaStyle*>(QApplication::style());
    if (!style)
        return fallback;
    return extendedPaletteColor(style->extendedPalette(), role, fallback);
}

QColor extendedColor(const char* roleName, const QColor& fallback)
{
    return extendedColor(extendedRoleByName(QLatin1String(roleName)), fallback);
}

// Reads one palette file of the style into `into`; both files are small resources of the
// program, and a file past the limit is not read.
template <class Result, class Read>
void readPaletteFile(const QString& path, const char* kind, Result& into, Read read)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || file.size() > kMaxPaletteFileBytes) {
        qCWarning(lcStyle()) << qPrintable(QStringLiteral("Can not find %1 palette file:").arg(QLatin1String(kind))) << path;
        return;
    }
    QXmlStreamReader reader(&file);
    try {
        into = read(reader);
    } catch (const std::exception&) {
        qCWarning(lcStyle()) << qPrintable(QStringLiteral("Can not parse %1 palette file:").arg(QLatin1String(kind))) << path;
    }
}

QPalette readStandardPaletteFile(const QString& path)
{
    QPalette palette;
    readPaletteFile(path, "standard", palette,
                    [](QXmlStreamReader& reader) { return readStandardPalette(reader, QPalette()); });
    return palette;
}

QPalette QorvaStyle::standardPalette() const
{
    if (!m_standardPalette)
        m_standardPalette = new QPalette(readStandardPaletteFile(resourcePath() + QLatin1String("Standard.palette")));
    return *m_standardPalette;
}

const ExtendedPalette& QorvaStyle::extendedPalette() const
{
    if (!m_extendedPalette) {
        m_extendedPalette = new ExtendedPalette;
        readPaletteFile(resourcePath() + QLatin1String("Extended.palette"), "extended", *m_extendedPalette,
                        [](QXmlStreamReader& reader) { return readExtendedPalette(reader, ExtendedPalette()); });
    }
    return *m_extendedPalette;
}

namespace {

QPalette installedStandardPalette()
{
    return QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
}

void applyFakePalette(QWidget* widget, const QPalette& pal, bool recursive)
{
    if (widget->testAttribute(Qt::WA_SetPalette))
        return;
    if (widget->property("FakeDisabled").isValid()) {
        widget->setPalette(pal);
        widget->setProperty("FakePalette", 1);
    } else if (widget->testAttribute(Qt::WA_ForceDisabled)) {
        widget->setPalette(installedStandardPalette());
        widget->setProperty("FakePalette", 1);
        return;
    }
    if (!recursive)
        return;
    const QObjectList children = widget->children();
    for (QObject* child : children)
        if (child->isWidgetType())
            applyFakePalette(static_cast<QWidget*>(child), pal, true);
}

void restoreFakePalette(QWidget* widget, bool recursive)
{
    if (widget->property("FakePalette").isValid()) {
        widget->setPalette(QPalette());
        widget->setProperty("FakePalette", QVariant());
    }
    if (!recursive)
        return;
    const QObjectList children = widget->children();
    for (QObject* child : children)
        if (child->isWidgetType())
            restoreFakePalette(static_cast<QWidget*>(child), true);
}

} // namespace

void setFakeDisabled(QWidget* widget, int state, bool recursive)
{
    if (!widget)
        return;
    if (state == 1) {
        widget->setProperty("FakeDisabled", 1);
        QPalette pal = installedStandardPalette();
        for (int r = 0; r <= QPalette::ToolTipText; ++r) {
            const auto role = static_cast<QPalette::ColorRole>(r);
            pal.setBrush(QPalette::Disabled, role, QBrush(pal.color(QPalette::Active, role)));
        }
        applyFakePalette(widget, pal, recursive);
    } else if (state == -1) {
        widget->setProperty("FakeDisabled", QVariant());
        restoreFakePalette(widget, recursive);
    }
}

bool isFakeDisabled(const QWidget* widget)
{
    bool fake = false;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const bool marked = w->property("FakeDisabled").isValid();
        if (w->testAttribute(Qt::WA_ForceDisabled) && !marked)
            return false;
        if (marked)
            fake = true;
        if (w->isWindow())
            break;
    }
    return fake;
}

} // namespace Qorva::Style
