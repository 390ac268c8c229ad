#include "engine/match/RequiredLiteral.h"

#include <cctype>

#include "engine/text/Text.h"

namespace trovask {

namespace {

bool IsAsciiAlnum(unsigned char c) { return c < 0x80 && std::isalnum(c); }
bool IsHex(unsigned char c) { return c < 0x80 && std::isxdigit(c); }
unsigned HexValue(unsigned char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// The run being read and the longest one so far.
class Runs {
 public:
  explicit Runs(bool caseless) : caseless_(caseless) {}

  void Add(std::string_view character) {
    const auto c = static_cast<unsigned char>(character[0]);
    if (caseless_ && (c >= 0x80 || c == 'k' || c == 'K' || c == 's' || c == 'S')) return End();
    lastStart_ = run_.size();
    if (caseless_) run_ += static_cast<char>(UpperAZ(c));  // one ASCII byte: the rest ended the run
    else run_ += character;
  }
  // A quantifier that may repeat the last character zero times takes it out.
  void DropLast() {
    if (lastStart_ != std::string::npos) run_.resize(lastStart_);
    End();
  }
  void End() {
    if (run_.size() > best_.size()) best_ = run_;
    run_.clear();
    lastStart_ = std::string::npos;
  }
  std::string Best() {
    End();
    return best_;
  }

 private:
  bool caseless_;
  std::string run_, best_;
  std::size_t lastStart_ = std::string::npos;
};

class Reader {
 public:
  Reader(std::string_view pattern, bool caseless) : p_(pattern), caseless_(caseless), runs_(caseless) {}

  std::vector<std::string> Read() {
    std::vector<std::string> alternatives;
    while (i_ < p_.size()) {
      if (At(i_) == '|') {  // the next alternative at the top
        if (!Keep(alternatives)) return {};
        runs_ = Runs(caseless_);
        ++i_;
        continue;
      }
      if (!Step()) return {};
    }
    if (!Keep(alternatives)) return {};
    return alternatives;
  }

 private:
  unsigned char At(std::size_t i) const { return i < p_.size() ? static_cast<unsigned char>(p_[i]) : 0; }

  // An alternative without a literal lets a match hold none of them.
  bool Keep(std::vector<std::string>& alternatives) {
    std::string best = runs_.Best();
    if (best.empty()) return false;
    alternatives.push_back(std::move(best));
    return true;
  }

  bool Step() {
    const unsigned char c = At(i_);
    switch (c) {
      case '\\': return Escape();
      case '[': runs_.End(); return SkipClass();
      case '(':
        if (At(i_ + 1) == '?' && At(i_ + 2) == '#') return SkipComment();  // as if not there
        runs_.End();
        return SkipGroup();
      case ')': return false;
      case '*': case '?': runs_.DropLast(); return AfterQuantifier(i_ + 1);
      case '+': runs_.End(); return AfterQuantifier(i_ + 1);
      case '{': return Braces();
      case '.': case '^': case '$': runs_.End(); ++i_; return true;
      default: break;
    }
    std::size_t length = 1;
    if (c >= 0x80) {
      while (length < 4 && (At(i_ + length) & 0xC0) == 0x80) ++length;
    }
    runs_.Add(p_.substr(i_, length));
    i_ += length;
    return true;
  }

  // A possessive or lazy mark after a quantifier.
  bool AfterQuantifier(std::size_t next) {
    i_ = next;
    if (At(i_) == '+' || At(i_) == '?') ++i_;
    return true;
  }

  // {n}, {n,}, {n,m}: a minimum of 0 makes the last character optional.
  // Anything else is left to PCRE2's reading, and this one gives up.
  bool Braces() {
    std::size_t j = i_ + 1;
    std::size_t minimum = 0, digits = 0;
    while (At(j) >= '0' && At(j) <= '9') minimum = minimum * 10 + (At(j++) - '0'), ++digits;
    if (digits == 0) return false;
    if (At(j) == ',') {
      ++j;
      while (At(j) >= '0' && At(j) <= '9') ++j;
    }
    if (At(j) != '}') return false;
    if (minimum == 0) runs_.DropLast();
    else runs_.End();
    return AfterQuantifier(j + 1);
  }

  bool Escape() {
    const unsigned char next = At(i_ + 1);
    if (next == 0 || next >= 0x80) return false;
    if (!IsAsciiAlnum(next)) {  // an escaped punctuation character stands for itself
      runs_.Add(p_.substr(i_ + 1, 1));
      i_ += 2;
      return true;
    }
    if (next == 'Q' || next == 'E') return false;
    if (next == 'x') return HexEscape();
    runs_.End();
    i_ += 2;
    if (next == 'c') ++i_;  // \cX: a control character
    // What \p{..}, \N{..}, \o{..} and \g{..}, \g<..>, \g'..', \k.. name stands
    // in their brackets; a \p without them names a one-letter property.
    const unsigned char open = At(i_);
    const bool named = (next == 'g' || next == 'k') ? (open == '{' || open == '<' || open == '\'')
                       : (next == 'p' || next == 'P' || next == 'N' || next == 'o') && open == '{';
    if (named) {
      const char close = open == '{' ? '}' : open == '<' ? '>' : '\'';
      const std::size_t end = p_.find(close, i_ + 1);
      if (end == std::string_view::npos) return false;
      i_ = end + 1;
    } else if (next == 'p' || next == 'P') {
      ++i_;
    }
    // The digits of a reference or an octal character (\g-1, \12, \012) belong
    // to it; taking them as no literal is the careful reading.
    while ((At(i_) >= '0' && At(i_) <= '9') || ((At(i_) == '-' || At(i_) == '+') && next == 'g')) ++i_;
    return true;
  }

  // \xhh or \x{hhh}: an ASCII character is a literal one.
  bool HexEscape() {
    std::size_t j = i_ + 2;
    unsigned value = 0;
    std::size_t digits = 0;
    if (At(j) == '{') {
      ++j;
      while (IsHex(At(j)) && digits < 8) value = value * 16 + HexValue(At(j++)), ++digits;
      if (At(j) != '}') return false;
      ++j;
    } else {
      while (IsHex(At(j)) && digits < 2) value = value * 16 + HexValue(At(j++)), ++digits;
    }
    i_ = j;
    if (value == 0 || value >= 0x80) {
      runs_.End();
      return true;
    }
    const char character = static_cast<char>(value);
    runs_.Add(std::string_view(&character, 1));
    return true;
  }

  // [...]: a class is one character of several, never a literal. One that
  // holds a "[" ([:alpha:], or a "[" of its own) ends the reading: where
  // such a class ends is PCRE2's to say.
  bool SkipClass() {
    std::size_t j = i_ + 1;
    if (At(j) == '^') ++j;
    if (At(j) == ']') ++j;
    while (j < p_.size() && At(j) != ']') {
      if (At(j) == '[') return false;
      if (At(j) == '\\') ++j;
      ++j;
    }
    if (j >= p_.size()) return false;
    i_ = j + 1;
    return true;
  }

  // (?#...): nothing, so a quantifier after it takes the character before it.
  bool SkipComment() {
    const std::size_t end = p_.find(')', i_);
    if (end == std::string_view::npos) return false;
    i_ = end + 1;
    return true;
  }

  // A group, skipped whole; (?i) and the like change how the rest reads,
  // and (*VERB) what a match is, so those end the reading.
  bool SkipGroup() {
    const unsigned char kind = At(i_ + 1);
    if (kind == '*') return false;
    if (kind == '?') {
      const unsigned char what = At(i_ + 2);
      static constexpr std::string_view Known = ":=!<>|P'#";
      if (what == 0 || Known.find(static_cast<char>(what)) == std::string_view::npos) return false;
    }
    int depth = 0;
    for (std::size_t j = i_; j < p_.size(); ++j) {
      const unsigned char c = At(j);
      if (c == '\\') {
        if (At(j + 1) == 'Q') return false;
        ++j;
      } else if (c == '[') {
        const std::size_t saved = i_;
        i_ = j;
        if (!SkipClass()) return false;
        j = i_ - 1;
        i_ = saved;
      } else if (c == '(') {
        if (At(j + 1) == '*') return false;  // (*ACCEPT) in a group may end the match there
        ++depth;
      } else if (c == ')' && --depth == 0) {
        i_ = j + 1;
        return true;
      }
    }
    return false;
  }

  std::string_view p_;
  bool caseless_;
  std::size_t i_ = 0;
  Runs runs_;
};

}  // namespace

std::vector<std::string> RequiredLiterals(std::string_view pattern, bool caseless) {
  return Reader(pattern, caseless).Read();
}

}  // namespace trovask
