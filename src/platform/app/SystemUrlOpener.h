#pragma once

#include <memory>

#include "platform/app/IUrlOpener.h"

namespace tiedown {

class Log;

/// The opener a game with real outputs uses: on the desktop the system's browser
/// (`SpawnUrlOpener`), in the browser a new tab. Either refuses what `CheckWebAddress` refuses,
/// with a warning. The log must outlive it.
std::unique_ptr<IUrlOpener> MakeSystemUrlOpener(Log& log);

}  // namespace tiedown
