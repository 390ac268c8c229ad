// The search strings as regular expressions: each one a PCRE2 pattern in UTF
// mode (JIT-compiled where the processor allows), matched within limits so
// that no pattern can hang a search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/Text.h"

struct pcre2_real_code_8;

namespace trovask {

// A pattern that does not compile: which one, where, and PCRE2's reason.
struct PatternError {
  Text Pattern;
  std::size_t Offset = 0;  // characters of the pattern before the error's place
  std::string Message;
};

// "Cannot compile the pattern "a(b" at character 3: missing closing parenthesis".
Text PatternErrorText(const PatternError& error);

enum class PatternOutcome : std::uint8_t { Found, None, LimitHit };

struct PatternMatch {
  std::size_t Start = 0;  // byte offsets into the subject
  std::size_t End = 0;
};

// One run's compiled patterns; shared read-only by every searching thread
// (each thread matches with match data of its own).
class PatternSet {
 public:
  // Compiles each pattern (UTF-8 bytes) with caseless matching when
  // ignoreCase; nullptr with `error` set for the first that fails.
  static std::shared_ptr<const PatternSet> Compile(const std::vector<std::string>& patterns,
                                                   const std::vector<Text>& shown, bool ignoreCase,
                                                   PatternError& error);
  ~PatternSet();
  // False in a build without PCRE2 (for Windows), where no pattern compiles.
  static bool Available();
  PatternSet(const PatternSet&) = delete;
  PatternSet& operator=(const PatternSet&) = delete;

  std::size_t Size() const { return codes_.size(); }
  // The leftmost match of pattern `index` that starts at or after `from` in
  // [subject, subject + size); LimitHit when a match, depth or heap limit
  // ended the attempt undecided.
  PatternOutcome Find(std::size_t index, const unsigned char* subject, std::size_t size, std::size_t from,
                      PatternMatch& match) const;
  // Literals of which every match of pattern `index` holds one (upper-cased
  // a-z under Ignore Case; one per alternative at its top), none when
  // that is not known.
  const std::vector<std::string>& RequiredLiterals(std::size_t index) const { return literals_[index]; }

 private:
  PatternSet() = default;
  std::vector<pcre2_real_code_8*> codes_;
  std::vector<bool> jitted_;
  std::vector<std::vector<std::string>> literals_;
};

// The limits every match runs under.
inline constexpr std::uint32_t PatternMatchLimit = 10'000'000;
inline constexpr std::uint32_t PatternDepthLimit = 10'000'000;
inline constexpr std::uint32_t PatternHeapLimitKiB = 32 * 1024;

}  // namespace trovask
