#pragma once
// The view library's own pictures (tool cursors), compiled in as a resource file.

namespace Qorva::DataView {

// Makes the resources reachable; safe to call more than once.
void registerViewResources();

} // namespace Qorva::DataView
