#include "app/SignalsBlocker.h"

namespace Qorva {

SignalsBlocker::SignalsBlocker(QObject* object) { block(object); }

SignalsBlocker::SignalsBlocker(std::initializer_list<QObject*> objects)
{
    for (QObject* object : objects)
        block(object);
}

SignalsBlocker::SignalsBlocker(const QList<QObject*>& objects)
{
    for (QObject* object : objects)
        block(object);
}

void SignalsBlocker::block(QObject* object)
{
    if (object && !object->signalsBlocked()) {
        object->blockSignals(true);
        blocked.append(QPointer<QObject>(object));
    }
}

SignalsBlocker::~SignalsBlocker()
{
    for (const QPointer<QObject>& object : blocked) {
        if (object)
            object->blockSignals(false);
    }
}

} // namespace Qorva
