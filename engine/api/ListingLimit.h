// The listing limit: how much of one text any sink lists.
#pragma once

#include <cstddef>

#include "engine/api/SearchState.h"
#include "engine/text/Text.h"

namespace trovask {

// At most this many characters of one text are listed. It is 308 on purpose,
// although the warnings and the help text speak of 300: both numbers stand.
constexpr std::size_t ListingLimit = 308;

// The cut, for every sink's AddResultLine: a text of 309 characters or more
// is cut after its 308th and LineCut is set; returns whether it cut.
bool CutToListingLimit(Text& text, SearchState& state);
// The same cut for a text of `length` characters: how many are listed.
std::size_t ListedLength(std::size_t length, SearchState& state);

}  // namespace trovask
