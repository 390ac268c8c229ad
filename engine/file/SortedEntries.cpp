#include "engine/file/SortedEntries.h"

#include <algorithm>

namespace trovask {

namespace {

// The names' texts (see FromUtf8) in 16-bit order, a-z folded to upper
// case, ties broken by the text itself.
bool TextComesBefore(const Text& a, const Text& b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (a[i] == b[i]) continue;  // names of a folder often share a long start
    const char16_t x = UpperAZ(a[i]), y = UpperAZ(b[i]);
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

bool IsAsciiByte(char c) { return static_cast<unsigned char>(c) < 0x80; }

}  // namespace

// The order of the names' texts, found on their bytes: up to the first
// non-ASCII byte that decides it, bytes and characters agree; from there
// on the texts are compared.
bool ComesBefore(const DirEntry& a, const DirEntry& b) {
  const std::string& x = a.Name;
  const std::string& y = b.Name;
  const std::size_t common = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (x[i] == y[i]) continue;
    if (!IsAsciiByte(x[i]) || !IsAsciiByte(y[i])) return TextComesBefore(FromUtf8(x), FromUtf8(y));
    const char16_t upperX = UpperAZ(char16_t(x[i])), upperY = UpperAZ(char16_t(y[i]));
    if (upperX != upperY) return upperX < upperY;
  }
  if (x.size() != y.size()) {
    const std::string& shorter = x.size() < y.size() ? x : y;
    if (!shorter.empty() && !IsAsciiByte(shorter.back())) return TextComesBefore(FromUtf8(x), FromUtf8(y));
    return x.size() < y.size();
  }
  return x < y;
}

}  // namespace trovask
