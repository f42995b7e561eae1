/*
 * Checks a text as JSON in one pass, with one cursor that moves only forward and one function for
 * each grammar rule. Check starts at Value, which picks the rule from the next character, and
 * Object and Array call Value again for what they hold. A rule that matches leaves the cursor just
 * past its text. One that fails stores a message, and the false goes straight up to Check, so the
 * cursor still stands where the trouble was found when Failure adds the byte offset.
 */
#include "json_check.h"

#include <cstddef>

#include "json_text.h"

namespace {

// Recursive descent over one JSON value. Depth is bounded so that a
// malformed document cannot exhaust the stack of the checker itself.
class JsonChecker {
 public:
  explicit JsonChecker(std::string_view text) : text_(text) {}

  // Space may come before the value, but only a single newline after it: "{}\n" passes, while "{}
  // \n" gives "text after the value at byte 2".
  std::string Check() {
    SkipSpace();
    if (!Value(0)) return Failure();
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    if (pos_ != text_.size()) {
      error_ = "text after the value";
      return Failure();
    }
    return {};
  }

 private:
  // The outermost value has depth 0, so 65 nested arrays pass and the 66th, at depth 64 + 1, is
  // refused.
  static constexpr int kMaxDepth = 64;

  std::string Failure() const { return error_ + " at byte " + std::to_string(pos_); }

  bool Fail(const char* what) {
    error_ = what;
    return false;
  }

  void SkipSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\n' || text_[pos_] == '\r')) {
      ++pos_;
    }
  }

  bool Eat(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  bool Value(int depth) {
    if (depth > kMaxDepth) return Fail("nesting too deep");
    if (pos_ >= text_.size()) return Fail("value expected");
    switch (text_[pos_]) {
      case '{': return Object(depth);
      case '[': return Array(depth);
      case '"': return String();
      case 't': return Literal("true");
      case 'f': return Literal("false");
      case 'n': return Literal("null");
      default: return Number();
    }
  }

  bool Object(int depth) {
    ++pos_;
    SkipSpace();
    if (Eat('}')) return true;
    for (;;) {
      SkipSpace();
      if (pos_ >= text_.size() || text_[pos_] != '"') return Fail("member name expected");
      if (!String()) return false;
      SkipSpace();
      if (!Eat(':')) return Fail("':' expected");
      SkipSpace();
      if (!Value(depth + 1)) return false;
      SkipSpace();
      if (Eat('}')) return true;
      // After a comma the loop demands another member name, so {"a":1,} fails at the closing
      // brace.
      if (!Eat(',')) return Fail("',' or '}' expected");
    }
  }

  bool Array(int depth) {
    ++pos_;
    SkipSpace();
    if (Eat(']')) return true;
    for (;;) {
      SkipSpace();
      if (!Value(depth + 1)) return false;
      SkipSpace();
      if (Eat(']')) return true;
      if (!Eat(',')) return Fail("',' or ']' expected");
    }
  }

  bool Literal(std::string_view word) {
    // substr stops at the end of the text, so a cut-off "tru" compares unequal and nothing is read
    // past the end.
    if (text_.substr(pos_, word.size()) != word) return Fail("unknown literal");
    pos_ += word.size();
    return true;
  }

  bool Digits() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    return pos_ > start;
  }

  bool Number() {
    Eat('-');
    // A leading 0 must be the whole integer part: 0.5 and -0 pass, 01 does not.
    if (Eat('0')) {
      if (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
        return Fail("leading zero");
      }
    } else if (!Digits()) {
      return Fail("number expected");
    }
    if (Eat('.') && !Digits()) return Fail("digits expected after '.'");
    if (Eat('e') || Eat('E')) {
      // At most one sign is taken, so 1e+-5 fails for want of digits.
      if (!Eat('+')) Eat('-');
      if (!Digits()) return Fail("exponent expected");
    }
    return true;
  }

  static bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }

  // One well-formed UTF-8 sequence of two to four bytes.
  bool Utf8Sequence() {
    const std::size_t length = Utf8SequenceLength(text_.substr(pos_));
    if (length == 0) return Fail("bad or cut-off UTF-8 sequence");
    pos_ += length;
    return true;
  }

  bool String() {
    ++pos_;
    for (;;) {
      if (pos_ >= text_.size()) return Fail("string not closed");
      // Where char is signed, bytes from 0x80 up would be negative and be taken for control
      // characters below.
      const unsigned char c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) return Fail("raw control character in a string");
      if (c >= 0x80) {
        if (!Utf8Sequence()) return false;
        continue;
      }
      ++pos_;
      if (c != '\\') continue;
      if (pos_ >= text_.size()) return Fail("escape cut off");
      const char e = text_[pos_++];
      if (e == 'u') {
        for (int i = 0; i < 4; ++i, ++pos_) {
          if (pos_ >= text_.size() || !IsHex(text_[pos_])) return Fail("bad \\u escape");
        }
      } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
        return Fail("unknown escape");
      }
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string error_;
};

}  // namespace

std::string CheckJsonDocument(std::string_view text) { return JsonChecker(text).Check(); }
