#include "workspace/WorkspaceLog.h"

namespace Qorva {
Q_LOGGING_CATEGORY(logWorkspaceCategory, "lib.ws")

const QLoggingCategory& logWorkspace()
{
    return logWorkspaceCategory();
}
} // namespace Qorva
