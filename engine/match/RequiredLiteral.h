// A literal that every match of a regular expression must hold, so that a
// block search can skip the lines without it.
#pragma once

#include <string>
#include <string_view>

namespace trovask {

// The longest run of literal characters that stands at the pattern's top
// level (outside groups, classes and alternatives) and is not made optional
// by a quantifier; empty when there is none or the pattern uses what this
// reading does not follow (inline options, verbs, \Q...\E, alternatives at
// the top). Under `caseless` only ASCII characters that fold as a-z do
// (not k and s, which also match the Kelvin sign and long s) take part,
// with a-z upper-cased.
std::string RequiredLiteral(std::string_view pattern, bool caseless);

}  // namespace trovask
