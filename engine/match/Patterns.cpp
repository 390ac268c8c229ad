/*
 * Turns search strings into compiled PCRE2 patterns and runs one of them at a time over a range of
 * bytes. Compile builds a whole set or none, and after that the set is only read, so threads can
 * share it. What a match writes to lives in a per-thread scratch object that serves whichever set
 * the thread is using. Find reduces PCRE2's result codes to found, none or undecided. A second
 * branch gives the same functions to a build without PCRE2, where only an empty set can be made.
 */
#include "engine/match/Patterns.h"

#ifndef TROVASK_NO_PCRE2
// Must come before the include: it maps the generic names to the 8-bit library, so that pcre2_code
// is the pcre2_real_code_8 declared in the header.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#endif

#include "engine/match/RequiredLiteral.h"

namespace trovask {

Text PatternErrorText(const PatternError& error) {
  Text text = u"Cannot compile the pattern \"";
  text += error.Pattern;
  text += Format(u"\" at character %d: ", static_cast<std::int64_t>(error.Offset));
  text += FromUtf8(error.Message);
  return text;
}

#ifndef TROVASK_NO_PCRE2

namespace {

// Each searching thread's match data, limits and JIT stack, made at its
// first match and kept for the thread's life: matching allocates nothing.
class MatchScratch {
 public:
  // Room for one offset pair is enough, since only the whole match is read, never its groups.
  MatchScratch()
      : data_(pcre2_match_data_create(1, nullptr)),
        context_(pcre2_match_context_create(nullptr)),
        stack_(pcre2_jit_stack_create(32 * 1024, 8 * 1024 * 1024, nullptr)) {
    pcre2_set_match_limit(context_, PatternMatchLimit);
    pcre2_set_depth_limit(context_, PatternDepthLimit);
    pcre2_set_heap_limit(context_, PatternHeapLimitKiB);
    // Without a stack of its own, JIT code falls back to a small area of the machine stack, so a
    // failed creation is tolerated.
    if (stack_) pcre2_jit_stack_assign(context_, nullptr, stack_);
  }
  ~MatchScratch() {
    pcre2_jit_stack_free(stack_);
    pcre2_match_context_free(context_);
    pcre2_match_data_free(data_);
  }
  MatchScratch(const MatchScratch&) = delete;
  MatchScratch& operator=(const MatchScratch&) = delete;

  pcre2_match_data* Data() const { return data_; }
  pcre2_match_context* Context() const { return context_; }

 private:
  pcre2_match_data* data_;
  pcre2_match_context* context_;
  pcre2_jit_stack* stack_;
};

MatchScratch& Scratch() {
  thread_local MatchScratch scratch;
  return scratch;
}

std::string ErrorMessage(int code) {
  PCRE2_UCHAR buffer[256];
  const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
  return length < 0 ? std::string("unknown error") : std::string(reinterpret_cast<const char*>(buffer), length);
}

// The characters of a UTF-8 text before byte `offset`.
std::size_t CharactersBefore(std::string_view bytes, std::size_t offset) {
  std::size_t characters = 0;
  // Counts the bytes that begin a character, skipping continuation bytes: for "é(" and offset 3,
  // C3 and "(" count but A9 does not, giving 2.
  for (std::size_t i = 0; i < offset && i < bytes.size(); ++i)
    characters += (static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80;
  return characters;
}

}  // namespace

std::shared_ptr<const PatternSet> PatternSet::Compile(const std::vector<std::string>& patterns,
                                                      const std::vector<Text>& shown, bool ignoreCase,
                                                      PatternError& error) {
  std::shared_ptr<PatternSet> set(new PatternSet());
  // Invalid UTF-8 in a line never matches, and does not make the match fail.
  const std::uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | (ignoreCase ? PCRE2_CASELESS : 0);
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    const std::string& pattern = patterns[i];
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                                         &code, &offset, nullptr);
    if (!compiled) {
      error = PatternError{i < shown.size() ? shown[i] : FromUtf8(pattern), CharactersBefore(pattern, offset),
                           ErrorMessage(code)};
      // Dropping the set here frees the patterns compiled before the failing one.
      return nullptr;
    }
    // Where there is no JIT, the interpreter matches.
    set->jitted_.push_back(pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE) == 0);
    // The set owns the code from here on. The three vectors grow together, so one index serves
    // them all.
    set->codes_.push_back(compiled);
    set->literals_.push_back(trovask::RequiredLiterals(pattern, ignoreCase));
  }
  return set;
}

PatternSet::~PatternSet() {
  for (pcre2_code* code : codes_) pcre2_code_free(code);
}

PatternOutcome PatternSet::Find(std::size_t index, const unsigned char* subject, std::size_t size, std::size_t from,
                                PatternMatch& match) const {
  // PCRE2 reports a start beyond the end as an error, which would be taken for LimitHit below. A
  // start equal to size is valid: an empty match can stand there.
  if (from > size) return PatternOutcome::None;
  const MatchScratch& scratch = Scratch();
  // The JIT's own entry skips checks that the compiled code makes itself.
  const int result = jitted_[index]
                         ? pcre2_jit_match(codes_[index], subject, size, from, 0, scratch.Data(), scratch.Context())
                         : pcre2_match(codes_[index], subject, size, from, 0, scratch.Data(), scratch.Context());
  if (result == PCRE2_ERROR_NOMATCH) return PatternOutcome::None;
  // Zero is still a match: it says that the pattern has more groups than the one pair holds, as
  // "(a)(b)" does.
  if (result < 0) return PatternOutcome::LimitHit;  // the limits, or memory: undecided
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(scratch.Data());
  match.Start = ovector[0];
  // Where \K is allowed in a lookahead, a match can start after its end. Start 2 and End 0 become
  // an empty match at 2, so End - Start cannot wrap around.
  match.End = ovector[1] < ovector[0] ? ovector[0] : ovector[1];
  return PatternOutcome::Found;
}

#else  // built without PCRE2: no pattern compiles

std::shared_ptr<const PatternSet> PatternSet::Compile(const std::vector<std::string>& patterns,
                                                      const std::vector<Text>& shown, bool,
                                                      PatternError& error) {
  // An empty list succeeds here too, as it does with PCRE2.
  if (patterns.empty()) return std::shared_ptr<PatternSet>(new PatternSet());
  error = PatternError{shown.empty() ? FromUtf8(patterns.front()) : shown.front(), 0,
                       "regular expressions are not part of this build"};
  return nullptr;
}

PatternSet::~PatternSet() = default;

PatternOutcome PatternSet::Find(std::size_t, const unsigned char*, std::size_t, std::size_t, PatternMatch&) const {
  return PatternOutcome::None;
}

#endif

bool PatternSet::Available() {
#ifdef TROVASK_NO_PCRE2
  return false;
#else
  return true;
#endif
}

}  // namespace trovask
