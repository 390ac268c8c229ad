// The wildcard rule of file masks, shared by every FileSystem and the
// File Name Only patterns.
#pragma once

#include <string_view>

namespace trovask {

// "*" matches any run, "?" one character, a-z match without case. "*.*"
// matches every name, names without a dot included, as the walk relies on.
bool MaskMatches(std::u16string_view mask, std::u16string_view name);
// A name as bytes (see FromUtf8): the same rule, character by character.
bool MaskMatches(std::u16string_view mask, std::string_view name);

}  // namespace trovask
