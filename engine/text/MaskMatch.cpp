#include "engine/text/MaskMatch.h"

#include "engine/text/Text.h"

namespace trovask {

namespace {
bool SameLetter(char16_t a, char16_t b) { return UpperAZ(a) == UpperAZ(b); }
}  // namespace

bool MaskMatches(std::u16string_view mask, std::u16string_view name) {
  if (mask == u"*.*" || mask == u"*") return true;
  std::size_t m = 0, n = 0;
  std::size_t starMask = std::u16string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == u'*') {
      starMask = m++;
      starName = n;
    } else if (m < mask.size() && (mask[m] == u'?' || SameLetter(mask[m], name[n]))) {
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

}  // namespace trovask
