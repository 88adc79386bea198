// Feeds arbitrary bytes as the settings file that the colour controls read: the shared colour set,
// a strip of recent colours, the split panel and the colour dialog's history and custom cells.
#include "app/AppSettings.h"
#include "app/ISettings.h"
#include "gui/ColorDialog.h"
#include "gui/ColorPalette.h"
#include "gui/ColorSet.h"
#include "gui/SplitPanel.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QSettings>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Settings files of the program are small; a larger one is no settings file of ours.
    if (size > (64u << 10))
        return 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "colour_settings_fuzzer";
    static char* argv[] = { name, nullptr };
    // Kept for the whole run and never destroyed, so that no thread storage outlives it at exit.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    static QTemporaryDir dir;

    const QString path = dir.filePath(QStringLiteral("colours.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QSettings qsettings(path, QSettings::IniFormat);
    Qorva::TSettings<QSettings> store(&qsettings);
    Qorva::setApplicationSettings(&store);
    {
        const auto set = Qorva::GUI::ColorSet::instance();
        for (int i = 0; i < Qorva::GUI::ColorSet::CustomCount; ++i)
            (void)set->custom(i).color.toQColor();

        Qorva::GUI::RecentColors recent(nullptr, 5);
        recent.loadSettings(Qorva::applicationSettingsGroup(QString()));

        QWidget toolBar;
        new QHBoxLayout(&toolBar);
        Qorva::GUI::SplitPanel split;
        split.setup(&toolBar, nullptr, QString());
        split.loadSettings();

        Qorva::GUI::ColorDialog dialog;
        (void)dialog.historyLabel(1)->color().toQColor();
    }
    Qorva::setApplicationSettings(nullptr);
    return 0;
}
