// A literal that every match of a regular expression must hold, so that a
// block search can skip the lines without it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trovask {

// The literals of which every match holds one: for each alternative at the
// pattern's top level, the longest run of literal characters that stands
// there (outside groups and classes) and is not made optional by a
// quantifier. None when an alternative has no such run or the pattern uses
// what this reading does not follow (inline options, verbs, \Q...\E). Under
// `caseless` only ASCII characters that fold as a-z do (not k and s, which
// also match the Kelvin sign and long s) take part, with a-z upper-cased.
std::vector<std::string> RequiredLiterals(std::string_view pattern, bool caseless);

}  // namespace trovask
