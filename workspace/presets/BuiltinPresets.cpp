#include "workspace/presets/BuiltinPresets.h"

#include "workspace/ProgramStart.h"

namespace Qorva {

QString builtinPresetsPath(bool ai)
{
    initWorkspaceResources();
    return ai ? QStringLiteral(":/Resources/presets.denoiseAI") : QStringLiteral(":/Resources/presets.denoise");
}

} // namespace Qorva
