// The application tests run inside a QorvaApplication, which a process can build only once.
// Start-ups that need other settings or another environment run this binary again with
// "--probe": it builds the application and prints what it chose.
#include "app/ApplicationHooks.h"
#include "app/QorvaApplication.h"

#include "../IsolatedSettings.h"

#include <QComboBox>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>

// What the style step of the start-up saw (the style library fills the hook in the program).
int styleStepCalls = 0;
QString styleStepStored;
bool styleStepHadLanguage = false;

namespace {

int probe(int argc, char** argv)
{
    const QString root = qEnvironmentVariable("QORVA_PROBE_SETTINGS");
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, root + QStringLiteral("/system"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root + QStringLiteral("/user"));
    QorvaApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("QORVA_PROBE_SWITCH"))
        app.switchLanguage(qEnvironmentVariable("QORVA_PROBE_SWITCH"));
    QComboBox box;
    app.fillLanguageCombo(&box);
    std::cout << "lang=" << app.currentLanguage.toStdString() << "\n";
    std::cout << "stored=" << app.settings.value("LangNo").toString().toStdString() << "\n";
    // A watcher that was never given a task watches a cancelled future.
    std::cout << "tls=" << (app.tlsWatcher.isCanceled() ? 0 : 1) << "\n";
    std::cout << "noInternet=" << (app.noInternet ? 1 : 0) << "\n";
    std::cout << "enabled=" << (box.isEnabled() ? 1 : 0) << "\n";
    for (int i = 0; i < box.count(); ++i)
        std::cout << "item=" << box.itemText(i).toStdString() << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--probe") == 0)
            return probe(argc, argv);
    }
    // The stored language of an older version: a digit.
    isolatedSettingsRoot();
    QSettings stored(QSettings::NativeFormat, QSettings::UserScope, "QORVA", "Hushwright");
    stored.setValue("LangNo", "3");
    stored.setValue("Style", "ModernLightShadow");
    stored.sync();
    Qorva::ApplicationHooks hooks;
    hooks.applyStyle = [](QorvaApplication& app) {
        ++styleStepCalls;
        styleStepStored = app.settingsGroup(QString()).value("Style").toString();
        styleStepHadLanguage = !app.currentLanguage.isEmpty();
    };
    Qorva::setApplicationHooks(hooks);
    qunsetenv("QORVA_PROBE_SETTINGS");
    QorvaApplication app(argc, argv);
    Qorva::setApplicationHooks({});
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
