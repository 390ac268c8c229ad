// The last occurrence of a byte in a block: memrchr where the C library has
// it (glibc), a plain backward loop elsewhere (MinGW's has none).
#pragma once

#include <cstddef>
#include <cstring>

namespace trovask {

inline const unsigned char* FindLastByte(const unsigned char* data, unsigned char byte, std::size_t size) {
#if defined(__GLIBC__)
  return static_cast<const unsigned char*>(memrchr(data, byte, size));
#else
  for (std::size_t i = size; i > 0; --i)
    if (data[i - 1] == byte) return data + i - 1;
  return nullptr;
#endif
}

}  // namespace trovask
