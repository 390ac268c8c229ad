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

// ThreadSanitizer keeps shadow memory and a history per thread, so that
// the peak memory of a run of many threads says little of the program's.
#if defined(__SANITIZE_THREAD__)
constexpr bool ThreadSanitizerBuild = true;
#elif defined(__has_feature)
constexpr bool ThreadSanitizerBuild = __has_feature(thread_sanitizer);
#else
constexpr bool ThreadSanitizerBuild = false;
#endif

}  // namespace trovask::testing
