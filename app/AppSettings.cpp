#include "app/AppSettings.h"

#include "app/Product.h"

#include <atomic>

namespace Qorva {

namespace {

ISettings* defaultStore()
{
    static QSettings settings(QSettings::NativeFormat, QSettings::UserScope, organizationName(), productName());
    static TSettings<QSettings> store(&settings);
    return &store;
}

std::atomic<ISettings*> installed{nullptr};

} // namespace

ISettings* applicationSettings()
{
    ISettings* store = installed.load();
    return store ? store : defaultStore();
}

void setApplicationSettings(ISettings* store)
{
    installed.store(store);
}

SettingsGroupRW applicationSettingsGroup(const QString& name)
{
    return SettingsGroupRW(applicationSettings(), name);
}

} // namespace Qorva
