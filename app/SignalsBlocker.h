#pragma once
// Silences the signals of a few objects for the life of the scope; objects that were already
// silenced stay as they were.
#include <QList>
#include <QObject>
#include <QPointer>

#include <initializer_list>

namespace Qorva {

class SignalsBlocker
{
public:
    explicit SignalsBlocker(QObject* object);
    explicit SignalsBlocker(std::initializer_list<QObject*> objects);
    explicit SignalsBlocker(const QList<QObject*>& objects);
    SignalsBlocker(const SignalsBlocker&) = delete;
    SignalsBlocker& operator=(const SignalsBlocker&) = delete;
    ~SignalsBlocker();

private:
    void block(QObject* object);

    QList<QPointer<QObject>> blocked;
};

} // namespace Qorva
