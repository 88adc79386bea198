#pragma once
// Start-up registration of the colour engine with pixel storage, which does not link the engine:
// after this call planes and pyramids convert colours through the conversion entry.
namespace Qorva::CMM {

// Installs the engine's hooks into pixel storage; calling it again changes nothing.
void registerColorEngine();

} // namespace Qorva::CMM
