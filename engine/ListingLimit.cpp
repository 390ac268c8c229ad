/*
 * Shortens an overlong text in place and records the cut in LineCut.
 */
#include "engine/ListingLimit.h"

namespace trovask {

bool CutToListingLimit(Text& text, SearchState& state) {
  if (text.size() <= ListingLimit) return false;
  text.resize(ListingLimit);
  state.LineCut = true;
  return true;
}

}  // namespace trovask
