// What kind of build the tests run in.
#pragma once

namespace trovask::testing {

// AddressSanitizer keeps freed memory in quarantine (so peak memory says
// little) and makes every allocation slow.
// GCC says so with __SANITIZE_ADDRESS__, clang with __has_feature.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizerBuild = true;
#elif defined(__has_feature)
constexpr bool AddressSanitizerBuild = __has_feature(address_sanitizer);
#else
constexpr bool AddressSanitizerBuild = false;
#endif

}  // namespace trovask::testing
