// The object names of the nine option boxes, in the order of the options.
#pragma once

#include "ui/main/OptionRules.h"

inline constexpr const char* OptionBoxNames[trovask::OptionBoxCount] = {
    "IgnoreCaseBox",  "LineNumbersBox",  "SearchSubsBox",  "StringsInOrderBox", "ORedStringsBox",
    "WholeWordBox",   "FileNameOnlyBox", "DirectOrderBox", "IgnoreAtBox",
};
