#include "document/base/Scriptable.h"

#include <QLoggingCategory>

namespace Qorva::Document {

Scriptable::Scriptable() = default;

Scriptable::Scriptable(const Scriptable& other) : QObject(other.parent()), RefCounted(other), Tagged(other)
{
    setObjectName(other.objectName());
}

Scriptable::~Scriptable() = default;

BaseAutomationUI* Scriptable::CreateUI()
{
    return nullptr;
}

void Scriptable::WriteSettings(SettingsGroupRO&) const {}

void Scriptable::ReadSettings(SettingsGroupRO&) {}

const QLoggingCategory& logCategoryDoc()
{
    static const QLoggingCategory category("lib.doc");
    return category;
}

} // namespace Qorva::Document
