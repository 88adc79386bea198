#pragma once
// The application's settings store as the libraries reach it. The application object installs its
// own store; until it does (and in programs and tests without one) a store over the user-scope
// native settings of the organisation and the product serves.
#include "app/ISettings.h"
#include "app/SettingsGroup.h"

namespace Qorva {

ISettings* applicationSettings();
// Installs the store the application owns; null goes back to the default store. The store must
// outlive every later use.
void setApplicationSettings(ISettings* store);
// A read-write scope over the application's store for the group `name` (several levels may be
// given, separated by '/').
SettingsGroupRW applicationSettingsGroup(const QString& name);

} // namespace Qorva
