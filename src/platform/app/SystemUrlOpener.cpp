/*
 * Supplies the desktop opener, which starts a program for each accepted address.
 */
#include "platform/app/SystemUrlOpener.h"

#include "platform/app/SpawnUrlOpener.h"

namespace tiedown {

std::unique_ptr<IUrlOpener> MakeSystemUrlOpener(Log& log) { return std::make_unique<SpawnUrlOpener>(log); }

}  // namespace tiedown
