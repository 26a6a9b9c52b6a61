/*
 * Finds the byte offsets of values in JSON text and splices new text in at them. Document gives
 * the first span, Member and Elements go down from a span by starting a new Scanner at its begin,
 * and SetJsonMember uses Member to choose between replacing and appending. Offsets count from the
 * start of the whole text, so after an edit the spans at or beyond it must be found again.
 */
#include "JsonSpan.h"

#include <cctype>

namespace tiedown {
namespace {

// A scanner that only finds where values start and end; nlohmann has checked the document.
class Scanner {
 public:
  explicit Scanner(std::string_view text, std::size_t at = 0) : text_(text), at_(at) {}

  std::size_t At() const { return at_; }
  // Greater is possible too: String steps two bytes over an escape, which can pass the end when
  // the text stops at a backslash.
  bool Done() const { return at_ >= text_.size(); }
  char Peek() {
    SkipSpace();
    return Done() ? '\0' : text_[at_];
  }
  void Expect(char c) {
    if (Peek() == c) ++at_;
    else failed_ = true;
  }
  bool Failed() const { return failed_; }

  // Skips one value and returns its span.
  JsonSpan Value() {
    SkipSpace();
    const std::size_t begin = at_;
    const char c = Peek();
    if (c == '{' || c == '[') {
      const char close = c == '{' ? '}' : ']';
      ++at_;
      if (Peek() == close) {
        ++at_;
      } else {
        while (!failed_ && !Done()) {
          if (c == '{') {
            String();
            Expect(':');
          }
          Value();
          if (Peek() == ',') {
            ++at_;
            continue;
          }
          Expect(close);
          break;
        }
      }
    } else if (c == '"') {
      String();
    } else {
      // Takes a number, true, false or null as one run without checking its grammar, so -1.5e+3 is
      // seven characters. An empty run, as at a stray bracket, fails.
      while (!Done() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '-' ||
                         text_[at_] == '+' || text_[at_] == '.'))
        ++at_;
      if (at_ == begin) failed_ = true;
    }
    return {begin, at_};
  }

  // Skips a string and returns its raw contents (escapes left as they are).
  std::string_view String() {
    if (Peek() != '"') {
      failed_ = true;
      return {};
    }
    const std::size_t begin = ++at_;
    while (!Done() && text_[at_] != '"') at_ += text_[at_] == '\\' ? 2 : 1;
    if (Done()) {
      failed_ = true;
      return {};
    }
    // The length is taken before the step past the closing quote: for "ab" at 0, begin is 1, at_
    // goes from 3 to 4 and the length is 2.
    return text_.substr(begin, at_++ - begin);
  }

 private:
  void SkipSpace() {
    while (!Done() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }

  std::string_view text_;
  std::size_t at_;
  bool failed_ = false;
};

}  // namespace

std::optional<JsonSpan> JsonSpan::Document(std::string_view text) {
  Scanner s(text);
  const JsonSpan span = s.Value();
  if (s.Failed() || s.Peek() != '\0') return std::nullopt;
  return span;
}

std::optional<JsonSpan> JsonSpan::Member(std::string_view text, std::string_view key) const {
  Scanner s(text, begin);
  if (s.Peek() != '{') return std::nullopt;
  s.Expect('{');
  if (s.Peek() == '}') return std::nullopt;
  while (!s.Failed() && s.At() < end) {
    const std::string_view name = s.String();
    s.Expect(':');
    const JsonSpan value = s.Value();
    if (s.Failed()) return std::nullopt;
    // Raw text is compared, so a key written with escapes matches only the same spelling; of
    // duplicates, the first is returned.
    if (name == key) return value;
    if (s.Peek() != ',') return std::nullopt;
    s.Expect(',');
  }
  return std::nullopt;
}

std::vector<JsonSpan> JsonSpan::Elements(std::string_view text) const {
  std::vector<JsonSpan> out;
  Scanner s(text, begin);
  if (s.Peek() != '[') return out;
  s.Expect('[');
  if (s.Peek() == ']') return out;
  while (!s.Failed() && s.At() < end) {
    out.push_back(s.Value());
    if (s.Peek() != ',') break;
    s.Expect(',');
  }
  if (s.Failed()) out.clear();
  return out;
}

// The key and value go in as they are, so the caller must have escaped the key already.
std::string SetJsonMember(std::string_view text, JsonSpan object, std::string_view key, std::string_view value) {
  std::string out(text);
  if (auto old = object.Member(text, key)) return out.replace(old->begin, old->end - old->begin, value);
  // Before the closing brace, after the last member (or straight after "{").
  std::size_t last = object.end - 1;
  while (last > object.begin + 1 && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  // For {"a": 1 } at 0, last goes back from 8 to 7, so the new member follows the 1 and the space
  // stays before the brace. For { } it stops at 1 and no comma is written.
  const bool empty = last == object.begin + 1;
  const std::string member = std::string(empty ? "" : ", ") + "\"" + std::string(key) + "\": " + std::string(value);
  return out.insert(last, member);
}

}  // namespace tiedown
