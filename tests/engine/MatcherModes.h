// The options of a matcher test's case, as letters: I in order, O or, D
// direct order, W whole words, C ignore case.
#pragma once

#include <string>

#include "engine/api/SearchRequest.h"

namespace trovask {

inline SearchOptions OptionsFor(const std::string& mode) {
  SearchOptions o;
  o.StringsInOrder = mode.find('I') != std::string::npos;
  o.ORedStrings = mode.find('O') != std::string::npos;
  o.DirectOrder = mode.find('D') != std::string::npos;
  o.WholeWord = mode.find('W') != std::string::npos;
  o.IgnoreCase = mode.find('C') != std::string::npos;
  return o;
}

}  // namespace trovask
