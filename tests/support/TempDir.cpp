/*
 * Gives tests a unique scratch folder and whole-file binary reads and writes, with cleanup tied to
 * the TempDir object's lifetime.
 */
#include "TempDir.h"

#include <fstream>
#include <cstdlib>
#include <stdexcept>

namespace tiedown::test {

TempDir::TempDir() {
  // mkdtemp replaces the six X's in place, so it needs a writable buffer and leaves the final path
  // there.
  std::string pattern = (std::filesystem::temp_directory_path() / "tiedown-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code, a failed removal is ignored instead of throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(const std::string& relative, const std::string& text) const {
  auto file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

void WriteFile(const std::filesystem::path& file, const std::string& content) {
  std::ofstream(file, std::ios::binary) << content;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return {};
  std::string bytes(size, '\0');
  std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(size));
  return bytes;
}

}  // namespace tiedown::test
