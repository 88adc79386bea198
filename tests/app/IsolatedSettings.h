#pragma once
// Points the native settings of both scopes into a temporary folder that lives as long as the
// test process, so that no test reads or writes the machine's or the user's real settings.
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

inline QString isolatedSettingsRoot()
{
    static QTemporaryDir root;
    static const bool once = [] {
        QDir(root.path()).mkpath("system");
        QDir(root.path()).mkpath("user");
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, root.filePath("system"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root.filePath("user"));
        return true;
    }();
    (void)once;
    return root.path();
}
