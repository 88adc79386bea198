#pragma once

#include "storage/core/RefCounted.h"

#include <QLoggingCategory>
#include <QObject>

namespace Qorva {
class SettingsGroupRO;
}

namespace Qorva::Document {

class BaseAutomationUI;

// Base of every document object: a Qt object identity, an atomic reference count so that objects
// are shared through SharedPtr and copied on write, and a serial tag that a new object (a copy
// included) takes from one process-wide counter, so that caches can tell versions apart.
class Scriptable : public QObject, public RefCounted<MultiThreadedLocks>, public Tagged
{
    Q_OBJECT

public:
    Scriptable();
    // A copy: the source's parent and object name, a count of 0 and a fresh tag.
    Scriptable(const Scriptable& other);
    ~Scriptable() override;

    // A new heap object of the same class, made by its copy constructor.
    virtual Scriptable* Clone() const = 0;
    // The object's parameter panel; none by default.
    virtual BaseAutomationUI* CreateUI();
    // Write and read the parameters in a sub-group of the class's own inside parent.
    virtual void WriteSettings(SettingsGroupRO& parent) const;
    virtual void ReadSettings(SettingsGroupRO& parent);

    // For SharedPtr's clone policy.
    Scriptable* clone() const { return Clone(); }
};

// The pointer that document objects are held by: detach clones through Clone.
template <typename T>
using ScriptablePtr = SharedPtr<T, CloneViaClone<T>>;

// The document model's logging category "lib.doc".
const QLoggingCategory& logCategoryDoc();

} // namespace Qorva::Document
