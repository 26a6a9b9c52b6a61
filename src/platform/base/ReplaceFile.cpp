#include "platform/base/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace tiedown {
namespace {

namespace fs = std::filesystem;

Error Failed(const fs::path& file, int error) {
  return Error{file.string() + ": cannot be written (" + std::strerror(error) + ")"};
}

// `target` is what `file` names once links are followed; messages name `file`, as asked for.
Result<void> WriteInPlace(const fs::path& target, const fs::path& file, std::string_view bytes) {
  const int descriptor = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (descriptor < 0) return Failed(file, errno);
  const bool written = WriteFully(descriptor, bytes);
  const int writeError = errno;
  const bool closed = ::close(descriptor) == 0;
  if (!written) return Failed(file, writeError);
  if (!closed) return Failed(file, errno);
  return {};
}

// Syncs the folder, so that the rename itself survives a power cut. Some file systems refuse
// to sync a folder (EINVAL); the rename has happened all the same.
void SyncFolder(const fs::path& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

}  // namespace

bool WriteFully(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

Result<void> ReplaceFile(const fs::path& file, std::string_view bytes) {
  fs::path target = file;
  std::error_code ec;
  if (fs::is_symlink(file, ec)) {
    if (fs::path resolved = fs::canonical(file, ec); !ec) target = resolved;
  }
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) return WriteInPlace(target, file, bytes);

  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // Named by the process, so two processes never share one; a kill leaves at most this hidden
  // file behind, and nothing reads it.
  // Appended, not prepended to a temporary: GCC 12 at -O3 flags the latter (-Wrestrict).
  std::string name = ".";
  name.append(target.filename().string()).append(".").append(std::to_string(::getpid())).append(".tmp");
  const fs::path temporary = folder / name;
  const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0) return Failed(file, errno);
  bool ok = (!exists || ::fchmod(descriptor, existing.st_mode & 07777) == 0) && WriteFully(descriptor, bytes) &&
            ::fsync(descriptor) == 0;
  int error = errno;
  if (::close(descriptor) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return Failed(file, error);
  }
  SyncFolder(folder);
  return {};
}

}  // namespace tiedown
