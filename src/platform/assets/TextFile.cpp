#include "platform/assets/TextFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace tiedown {
namespace {

// Builds the document as the parser reads it, knowing at every moment where in the document
// it is, so that a failure can name the place, and refusing nesting beyond the bound before
// anything deeper exists.
class DocumentBuilder {
 public:
  bool null() { return Put(nullptr); }
  bool boolean(bool value) { return Put(value); }
  bool number_integer(Json::number_integer_t value) { return Put(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return Put(value); }
  bool number_float(Json::number_float_t value, const std::string&) { return Put(value); }
  bool string(std::string& value) { return Put(std::move(value)); }
  // JSON text has no binary values; the parser's interface asks for the hook all the same.
  bool binary(Json::binary_t& value) { return Put(Json::binary(std::move(value))); }
  bool start_object(std::size_t) { return Enter(Json::object()); }
  bool start_array(std::size_t) { return Enter(Json::array()); }
  bool key(std::string& name) {
    open_.back().key = std::move(name);
    return true;
  }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    // what() reads "[json.exception.parse_error.101] parse error at line 3, column 5: ...".
    std::string what = e.what();
    if (what.starts_with("[json.exception.")) {
      auto close = what.find("] ");
      if (close != std::string::npos) what.erase(0, close + 2);
    }
    error_ = std::move(what);
    return false;
  }

  Json TakeDocument() { return std::move(document_); }
  const std::string& ErrorText() const { return error_; }

  /// JSON pointer of the value being read: the next element of an open array, the value of
  /// the last key of an open object.
  std::string Pointer() const {
    if (open_.empty()) return "/";
    std::string out;
    for (const OpenContainer& o : open_) {
      out += '/';
      if (o.value->is_array()) {
        // An outer list already holds the open list inside it as its last element.
        const bool innermost = &o == &open_.back();
        out += std::to_string(o.value->size() - (innermost ? 0 : 1));
        continue;
      }
      for (char c : o.key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
      }
    }
    return out;
  }

 private:
  struct OpenContainer {
    Json* value;
    std::string key;
  };

  Json* Place(Json value) {
    if (open_.empty()) {
      document_ = std::move(value);
      return &document_;
    }
    OpenContainer& top = open_.back();
    if (top.value->is_array()) {
      top.value->push_back(std::move(value));
      return &top.value->back();
    }
    // A repeated key keeps its last value, as the library's own parser does.
    Json& slot = (*top.value)[top.key];
    slot = std::move(value);
    return &slot;
  }
  bool Put(Json value) {
    Place(std::move(value));
    return true;
  }
  bool Enter(Json container) {
    if (open_.size() >= kMaxJsonDepth) {
      error_ = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
      return false;
    }
    // Elements are only ever added to the innermost open container, so the pointers to the
    // outer ones stay valid.
    Json* placed = Place(std::move(container));
    open_.push_back({placed, {}});
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  Json document_;
  std::vector<OpenContainer> open_;
  std::string error_;
};

}  // namespace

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
  DocumentBuilder builder;
  bool parsed = false;
  try {
    parsed = Json::sax_parse(text, &builder);
  } catch (const Json::exception& e) {
    // The parser reports its failures through the builder; this is only a second net.
    return Error{displayName + ": " + builder.Pointer() + ": invalid JSON: " + e.what()};
  }
  if (!parsed) return Error{displayName + ": " + builder.Pointer() + ": invalid JSON: " + builder.ErrorText()};
  return builder.TakeDocument();
}

Result<Json> ReadJsonFile(const std::filesystem::path& path, const std::string& displayName) {
  auto text = ReadTextFile(path, displayName);
  if (!text) return Error{text.ErrorMessage()};
  return ParseJson(text.Value(), displayName);
}

}  // namespace tiedown
