// What kind of build the tests run in.
#pragma once

namespace trovask::testing {

// AddressSanitizer keeps freed memory in quarantine (so peak memory says
// little) and makes every allocation slow.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizerBuild = true;
#else
constexpr bool AddressSanitizerBuild = false;
#endif

}  // namespace trovask::testing
