#pragma once
// The preset lists built into the program, one per engine, and the workspace's embedded resources
// (those lists and the English catalogue of the interface texts).
#include <QString>

namespace Qorva {

// Registers the workspace's resources; referenced so that a static link keeps them.
void initWorkspaceResources();
// ":/Resources/presets.denoiseAI" for the AI engine, ":/Resources/presets.denoise" for the classic.
QString builtinPresetsPath(bool ai);

} // namespace Qorva
