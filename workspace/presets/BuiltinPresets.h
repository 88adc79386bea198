#pragma once
// The preset lists built into the program, one per engine.
#include <QString>

namespace Qorva {

// ":/Resources/presets.denoiseAI" for the AI engine, ":/Resources/presets.denoise" for the classic.
QString builtinPresetsPath(bool ai);

} // namespace Qorva
