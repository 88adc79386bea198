#pragma once
// The application's settings groups and language signal as the kit's widgets reach them: through
// the application object when the program runs one, else through the libraries' settings store.
#include "app/AppSettings.h"
#include "app/QorvaApplication.h"

#include <QObject>

namespace Qorva::GUI {

inline SettingsGroupRW kitSettingsGroup(const QString& name)
{
    if (QorvaApplication* app = QorvaApplication::instance())
        return app->settingsGroup(name);
    return applicationSettingsGroup(name);
}

// Calls fn on the receiver after every switch of the interface language.
template <class Fn>
void onLanguageChanged(QObject* receiver, Fn fn)
{
    if (QorvaApplication* app = QorvaApplication::instance())
        QObject::connect(app, &QorvaApplication::languageChanged, receiver, fn);
}

} // namespace Qorva::GUI
