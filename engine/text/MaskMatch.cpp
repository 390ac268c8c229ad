#include "engine/text/MaskMatch.h"

#include <span>

#include "engine/text/Text.h"

namespace trovask {

namespace {

bool SameLetter(char16_t a, char16_t b) { return UpperAZ(a) == UpperAZ(b); }

// Name: 16-bit text, or ASCII bytes (each byte one character).
template <typename Name>
bool MatchesName(std::u16string_view mask, Name name) {
  std::size_t m = 0, n = 0;
  std::size_t starMask = std::u16string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == u'*') {
      starMask = m++;
      starName = n;
    } else if (m < mask.size() && (mask[m] == u'?' || SameLetter(mask[m], char16_t(name[n])))) {
      ++m;
      ++n;
    } else if (starMask != std::u16string_view::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == u'*') ++m;
  return m == mask.size();
}

bool MatchesEveryName(std::u16string_view mask) { return mask == u"*.*" || mask == u"*"; }

}  // namespace

bool MaskMatches(std::u16string_view mask, std::u16string_view name) {
  return MatchesEveryName(mask) || MatchesName(mask, name);
}

// An ASCII name is matched as it is; any other as its text, so that "?"
// stands for one character of the text whatever its bytes.
bool MaskMatches(std::u16string_view mask, std::string_view name) {
  if (MatchesEveryName(mask)) return true;
  const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
  if (IsAscii(bytes, name.size())) return MatchesName(mask, std::span<const unsigned char>(bytes, name.size()));
  return MatchesName(mask, std::u16string_view(FromUtf8(name)));
}

}  // namespace trovask
