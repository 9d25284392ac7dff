// The engine's platform ports on Windows: modal message boxes and the user's number format.
#pragma once

namespace fenu_com {

// Installs both adapters (once; later calls do nothing).
void InstallPlatformAdapters();

}  // namespace fenu_com
