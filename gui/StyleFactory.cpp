#include "gui/StyleFactory.h"

#include "app/AppSettings.h"
#include "app/ApplicationHooks.h"
#include "app/QorvaApplication.h"
#include "gui/QorvaStyle.h"
#include "gui/StyleScale.h"

#include <QApplication>
#include <QComboBox>

#include <algorithm>

namespace Qorva::Style {

QStyle* createStyle(const QString& name)
{
    if (name == QLatin1String("QorvaStyle"))
        return new QorvaStyle;
    if (name == QLatin1String("MidStyle"))
        return new MidStyle;
    if (name == QLatin1String("DarkStyle"))
        return new DarkStyle;
    if (name == QLatin1String("QorvaOldStyle"))
        return new QorvaOldStyle;
    if (name == QLatin1String("ModernStyle"))
        return new ModernStyle;
    if (name == QLatin1String("ModernGray"))
        return new ModernGray;
    if (name == QLatin1String("ModernDarkShadow"))
        return new ModernDarkShadow;
    if (name == QLatin1String("ModernLightShadow"))
        return new ModernLightShadow;
    if (name == QLatin1String("ModernMidShadow"))
        return new ModernMidShadow;
    return new QorvaStyle;
}

QStringList styleNames()
{
    return {QStringLiteral("QorvaStyle"),       QStringLiteral("MidStyle"),
            QStringLiteral("DarkStyle"),        QStringLiteral("ModernStyle"),
            QStringLiteral("ModernGray"),       QStringLiteral("ModernDarkShadow"),
            QStringLiteral("ModernLightShadow"), QStringLiteral("ModernMidShadow")};
}

bool productUsesDarkLook()
{
    return true;
}

QString defaultStyleName()
{
    return productUsesDarkLook() ? QStringLiteral("ModernDarkShadow") : QStringLiteral("ModernGray");
}

bool showOldStyles()
{
    return applicationSettingsGroup(QString()).value(QStringLiteral("Preferences/ShowOldStyle"), false).toBool();
}

bool isSelectableStyle(const QString& name)
{
    if (name.isEmpty() || !styleNames().contains(name))
        return false;
    if (productUsesDarkLook())
        return name.endsWith(QLatin1String("Shadow"));
    if (name.startsWith(QLatin1String("Modern")))
        return true;
    return showOldStyles();
}

QStyle* applyStoredStyle(const QString& storedName, double storedScale)
{
    QStyle* style = createStyle(normalizeStyleName(storedName));
    if (auto* qorva = qobject_cast<QorvaStyle*>(style))
        qorva->setScale(storedScale);
    else
        installStyle(style, storedScale);
    return style;
}

void installApplicationStyleHook()
{
    ApplicationHooks hooks = applicationHooks();
    hooks.applyStyle = [](QorvaApplication& app) {
        const SettingsGroupRW root = app.settingsGroup(QString());
        applyStoredStyle(root.value(QStringLiteral("Style"), QString()).toString(),
                         root.value(QStringLiteral("UIScale"), autoScale()).toDouble());
    };
    setApplicationHooks(hooks);
}

QString normalizeStyleName(const QString& name)
{
    if (name.isEmpty() || !styleNames().contains(name))
        return defaultStyleName();
    if (isSelectableStyle(name))
        return name;
    if (productUsesDarkLook()) {
        if (name.contains(QLatin1String("Gray")) || name.contains(QLatin1String("Dark")))
            return QStringLiteral("ModernDarkShadow");
        if (name.contains(QLatin1String("Mid")))
            return QStringLiteral("ModernMidShadow");
        return QStringLiteral("ModernLightShadow");
    }
    if (name.contains(QLatin1String("Dark")) || name.contains(QLatin1String("Mid")))
        return QStringLiteral("ModernGray");
    return QStringLiteral("ModernStyle");
}

// The installed style as a member of the family, or null.
static const BaseStyle* installedBaseStyle()
{
    // BaseStyle has no meta-object: every member of it is a QorvaStyle.
    return qobject_cast<const QorvaStyle*>(QApplication::style());
}

bool isModern()
{
    const BaseStyle* style = installedBaseStyle();
    return style && style->styleGeneration() == 1;
}

bool isDarkShadow()
{
    return installedBaseStyle() && qobject_cast<const ModernDarkShadow*>(QApplication::style())
           && productUsesDarkLook();
}

Qt::WindowFlags dialogWindowFlags()
{
    return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
}

void fillStyleCombo(QComboBox* combo)
{
    if (!combo)
        return;
    combo->clear();
    QString current = QApplication::style() ? QApplication::style()->objectName() : QString();
    if (!isSelectableStyle(current))
        current = normalizeStyleName(current);

    QStringList names = styleNames();
    if (!showOldStyles())
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [](const QString& n) { return !n.contains(QLatin1String("Modern")); }),
                    names.end());
    const QStringList shadows{QStringLiteral("ModernDarkShadow"), QStringLiteral("ModernLightShadow"),
                              QStringLiteral("ModernMidShadow")};
    if (productUsesDarkLook())
        names = shadows;
    else
        for (const QString& s : shadows)
            names.removeAll(s);

    for (const QString& name : names) {
        const QByteArray key = name.toLatin1();
        combo->addItem(QCoreApplication::translate("StyleName", key.constData()), name);
    }
    const int index = combo->findData(current);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

void fillScaleCombo(QComboBox* combo)
{
    if (combo)
        fillScaleCombo(combo, maxScale());
}

void fillScaleCombo(QComboBox* combo, double maximum)
{
    if (!combo)
        return;
    combo->clear();
    const double stored =
        applicationSettingsGroup(QString()).value(QStringLiteral("UIScale"), 0.0).toDouble();
    combo->addItem(QApplication::translate("QApplication", "Auto"), 0.0);
    combo->insertSeparator(1);
    double x = 1.0;
    const auto add = [combo](double value) {
        combo->addItem(QString::number(static_cast<int>(value * 100)) + QLatin1Char('%'), value);
    };
    for (int i = 0; i < 4 && x <= maximum; ++i, x += 0.25)
        add(x);
    for (int i = 0; i < 3 && x <= maximum; ++i, x += 0.5)
        add(x);
    int index = 0;
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant data = combo->itemData(i);
        if (data.isValid() && !data.isNull() && data.toDouble() == stored) {
            index = i;
            break;
        }
    }
    combo->setCurrentIndex(index);
}

void setComboEditable(QComboBox* combo, bool editable)
{
    if (combo)
        combo->setEditable(editable);
}

} // namespace Qorva::Style
