#include "platform/assets/TextFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tiedown {

Result<std::string> ReadTextFile(const std::filesystem::path& path, const std::string& displayName) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    return Error{displayName + ": cannot open: " + (std::filesystem::exists(path, ec) ? "not a file" : "no such file")};
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error{displayName + ": cannot open: " + std::strerror(errno)};
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return Error{displayName + ": read failed"};
  return text.str();
}

Result<Json> ParseJson(const std::string& text, const std::string& displayName) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    // e.what() reads "[json.exception.parse_error.101] parse error at line 3, column 5: ...".
    std::string what = e.what();
    auto at = what.find("parse error");
    return Error{displayName + ": invalid JSON: " + (at == std::string::npos ? what : what.substr(at))};
  }
}

}  // namespace tiedown
