// Reading a whole file through a FileReader, in reads of a chosen size.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/file/FileSystem.h"

namespace trovask::testing {

inline std::string ReadAllIn(FileReader& reader, std::size_t block) {
  std::string all;
  std::vector<unsigned char> buffer(block);
  while (const std::size_t got = reader.Read(buffer.data(), buffer.size()))
    all.append(reinterpret_cast<const char*>(buffer.data()), got);
  return all;
}

// In small reads, so that a size limit falls inside one.
inline std::string ReadAll(FileReader& reader) { return ReadAllIn(reader, 7); }

}  // namespace trovask::testing
