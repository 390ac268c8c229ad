/*
 * Applies one length rule to a text or a bare length, so both are cut alike.
 */
#include "engine/api/ListingLimit.h"

namespace trovask {

std::size_t ListedLength(std::size_t length, SearchState& state) {
  if (length <= ListingLimit) return length;
  // Only ever set here, so later short texts keep it.
  state.LineCut = true;
  return ListingLimit;
}

bool CutToListingLimit(Text& text, SearchState& state) {
  const std::size_t listed = ListedLength(text.size(), state);
  if (listed == text.size()) return false;
  text.resize(listed);
  return true;
}

}  // namespace trovask
