#pragma once
// The workspace's logging category "lib.ws".
#include <QLoggingCategory>

namespace Qorva {
const QLoggingCategory& logWorkspace();
}
