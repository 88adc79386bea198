#pragma once
// Captures the messages of the colour engine's log category while a test runs.
#include "cmm/ColorMath.h"

#include <QString>
#include <QStringList>
#include <mutex>
#include <ostream>

namespace Qorva::CMM::TestSupport {

class MessageLog {
public:
    MessageLog() { s_current = this; m_previous = qInstallMessageHandler(handler); }
    ~MessageLog() { qInstallMessageHandler(m_previous); s_current = nullptr; }
    bool contains(const QString& text) const
    {
        for (const QString& m : messages)
            if (m.contains(text))
                return true;
        return false;
    }
    QString all() const { return messages.join(QLatin1Char('|')); }
    QStringList messages;

private:
    static void handler(QtMsgType, const QMessageLogContext& ctx, const QString& msg)
    {
        if (s_current && ctx.category && QByteArray(ctx.category) == "lib.cmm")
            s_current->messages << msg;
    }
    static inline MessageLog* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};

} // namespace Qorva::CMM::TestSupport

// Readable QString values in test messages.
inline std::ostream& operator<<(std::ostream& os, const QString& text) { return os << text.toStdString(); }
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
