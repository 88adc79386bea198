#pragma once
// The application's settings for a test: an INI file of its own in a temporary folder, installed
// as the libraries' store for the test's lifetime.
#include "app/AppSettings.h"
#include "app/ISettings.h"

#include <QSettings>
#include <QTemporaryDir>

namespace GuiTest {

class KitTestSettings
{
public:
    KitTestSettings() : qsettings(dir.filePath("kit.ini"), QSettings::IniFormat), store(&qsettings)
    {
        Qorva::setApplicationSettings(&store);
    }
    ~KitTestSettings() { Qorva::setApplicationSettings(nullptr); }

    QVariant value(const QString& key) const { return qsettings.value(key); }
    void setValue(const QString& key, const QVariant& v) { qsettings.setValue(key, v); }
    QStringList keys(const QString& group)
    {
        qsettings.beginGroup(group);
        QStringList list = qsettings.allKeys();
        qsettings.endGroup();
        return list;
    }

    QTemporaryDir dir;
    QSettings qsettings;
    Qorva::TSettings<QSettings> store;
};

} // namespace GuiTest
