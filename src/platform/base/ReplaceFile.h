#pragma once

#include <filesystem>
#include <string_view>

#include "platform/base/Result.h"

namespace tiedown {

/// Gives `file` the contents `bytes` so that a kill, a crash or a full disk at any moment
/// leaves either the old file whole or the new one whole, never a mix or an empty file: the
/// bytes go to a temporary file in the same folder, which is synced, renamed over `file`, and
/// the folder synced. A failure removes the temporary file and leaves `file` as it was. A
/// link is followed (the file it names is replaced, the link stays), and a replaced file keeps
/// its permissions. Something that is not a regular file (a device such as /dev/full, a pipe)
/// cannot be swapped and is written in place, every write and the close checked. The error
/// names the file and the cause: "/data/ad-consent.json: cannot be written (No space left on device)".
Result<void> ReplaceFile(const std::filesystem::path& file, std::string_view bytes);

/// Writes every byte to an open file, through short writes and interruptions; false when it
/// stops short, with errno saying why (ENOSPC for a write that took nothing).
bool WriteFully(int descriptor, std::string_view bytes);

}  // namespace tiedown
