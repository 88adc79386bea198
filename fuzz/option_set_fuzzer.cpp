// Reads arbitrary text as an option set; a set that reads is copied pair by pair through the
// setters, looked up id by id and written and read again: every name and value comes back.
#include "app/OptionSet.h"

#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false"));
        return true;
    }();
    (void)quiet;
    if (size > (1u << 20))
        return 0;
    Qorva::OptionSet set;
    if (!set.fromString(QString::fromUtf8(reinterpret_cast<const char*>(data), int(size))))
        return 0;
    Qorva::OptionSet copy;
    copy.name = set.name;
    for (const auto& option : set.options) {
        copy.setText(option.first, option.second);
        (void)set.intValue(option.first);
        (void)set.boolValue(option.first);
    }
    Qorva::OptionSet back;
    if (!back.fromString(copy.toString()) || back.name != copy.name || back.options != copy.options)
        std::abort();
    return 0;
}
