#pragma once

namespace Qorva {

// Hardware threads of the machine, capped at 16; 0 when the platform cannot tell. Set once at start-up.
extern unsigned hardwareThreadCount;

} // namespace Qorva
