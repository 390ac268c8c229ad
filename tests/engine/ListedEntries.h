// What a real file system's directory search yields, for its tests.
#pragma once

#include <string>
#include <vector>

#include "engine/file/FileSystem.h"

namespace trovask::testing {

inline std::vector<DirEntry> List(FileSystem& fs, const std::string& pattern) {
  std::vector<DirEntry> out;
  auto search = fs.FindEntries(pattern);
  while (auto e = search->Next()) out.push_back(*e);
  return out;
}

inline std::vector<std::string> Names(const std::vector<DirEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.Name);
  return names;
}

}  // namespace trovask::testing
