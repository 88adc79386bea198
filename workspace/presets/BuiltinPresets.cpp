#include "workspace/presets/BuiltinPresets.h"

#include <QDir>

static void initResources()
{
    Q_INIT_RESOURCE(workspace);
    Q_INIT_RESOURCE(workspace_generated);
}

namespace Qorva {

void initWorkspaceResources()
{
    static const bool done = [] {
        initResources();
        return true;
    }();
    (void)done;
}

QString builtinPresetsPath(bool ai)
{
    initWorkspaceResources();
    return ai ? QStringLiteral(":/Resources/presets.denoiseAI") : QStringLiteral(":/Resources/presets.denoise");
}

} // namespace Qorva
