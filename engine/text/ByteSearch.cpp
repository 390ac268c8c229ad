#include "engine/text/ByteSearch.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/text/Text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TROVASK_WIDE_SEARCH 1
#endif

namespace trovask {

namespace {

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A rough rank of how common a byte is in source code and prose: letters
// e, t, a, o, i, n, s, r and space are the most common, digits and
// punctuation less, capitals (when their case counts) and other bytes rare.
// Lower is rarer.
int Commonness(unsigned char c, bool ignoreCase) {
  static const std::string_view common = " etaoinsrhldcumfpgwybvkxjqz";
  if (!ignoreCase && c >= 'A' && c <= 'Z') return 50;
  const unsigned char lower = (c >= 'A' && c <= 'Z') ? c + 32 : c;
  const auto at = common.find(static_cast<char>(lower));
  if (at != std::string_view::npos) return 200 - static_cast<int>(at);
  if (c >= '0' && c <= '9') return 100;
  if (c < 0x80) return 60;
  return 10;
}

// The offset of the rarest byte of the needle, leaving out `skip` (npos:
// none) and, where another byte is left, the byte at `skip`: two filter
// bytes that differ let through fewer false starts.
std::size_t RarestOffset(std::string_view needle, bool ignoreCase, std::size_t skip = std::string_view::npos) {
  const auto rank = [&](std::size_t i) {
    const bool same = skip != std::string_view::npos && needle[i] == needle[skip];
    return Commonness(static_cast<unsigned char>(needle[i]), ignoreCase) + (same ? 1000 : 0);
  };
  std::size_t best = std::string_view::npos;
  for (std::size_t i = 0; i < needle.size(); ++i) {
    if (i != skip && (best == std::string_view::npos || rank(i) < rank(best))) best = i;
  }
  return best == std::string_view::npos ? 0 : best;
}

#if defined(TROVASK_WIDE_SEARCH)
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// The lanes of `lanes` summed: each counts up to 255.
__attribute__((target("avx2"))) std::size_t SumLanes(__m256i lanes) {
  const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
  return static_cast<std::size_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                                  _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
}

__attribute__((target("avx2"))) inline __m256i LineFeedsAt(const unsigned char* at) {
  return _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), _mm256_set1_epi8('\n'));
}

// Each LF subtracts -1 from its lane: 128 bytes a round add at most 4, so the
// lanes are summed every 63 rounds, before they can overflow. The last
// bytes, fewer than 32, are counted in the 32 that end the text.
__attribute__((target("avx2"))) std::size_t CountLineFeedsWide(const unsigned char* data,
                                                                std::size_t size, std::size_t& at) {
  std::size_t count = 0, i = at;  // a local: the loops keep it in a register
  while (i + 128 <= size) {
    __m256i lanes = _mm256_setzero_si256();
    for (int round = 0; round < 63 && i + 128 <= size; ++round, i += 128) {
      const __m256i pair1 = _mm256_add_epi8(LineFeedsAt(data + i), LineFeedsAt(data + i + 32));
      const __m256i pair2 = _mm256_add_epi8(LineFeedsAt(data + i + 64), LineFeedsAt(data + i + 96));
      lanes = _mm256_sub_epi8(lanes, _mm256_add_epi8(pair1, pair2));
    }
    count += SumLanes(lanes);
  }
  for (; i + 32 <= size; i += 32)
    count += static_cast<std::size_t>(std::popcount(static_cast<std::uint32_t>(_mm256_movemask_epi8(LineFeedsAt(data + i)))));
  if (i < size && size >= 32) {
    const auto last = static_cast<std::uint32_t>(_mm256_movemask_epi8(LineFeedsAt(data + size - 32)));
    count += static_cast<std::size_t>(std::popcount(last >> (32 - (size - i))));
    i = size;
  }
  at = i;
  return count;
}

// The special bytes among the 32 at `at` (see SkipPlainStrides).
__attribute__((target("avx2"))) inline __m256i Special(__m256i table, const unsigned char* at) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, v), v);
}

// Passes over 128- and 64-byte strides that hold no 0x1A, CR or zero byte, with one
// table lookup per 32 bytes: the table gives, for each low half-byte, the
// one special byte that has it (0 for the others, which no byte with that
// low half equals; a byte above 0x7F looks up 0). Leaves `i` at the first
// stride that holds one, or where fewer than 64 bytes are left.
__attribute__((target("avx2"))) void SkipPlainStrides(const unsigned char* data, std::size_t size,
                                                      std::size_t& at) {
  const __m256i table = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1A, 0, 0, '\r', 0, 0,
                                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1A, 0, 0, '\r', 0, 0);
  std::size_t i = at;  // a local: the loop keeps it in a register
  // 128 bytes a branch while none is special, then 64.
  for (; i + 128 <= size; i += 128) {
    const __m256i any = _mm256_or_si256(_mm256_or_si256(Special(table, data + i), Special(table, data + i + 32)),
                                        _mm256_or_si256(Special(table, data + i + 64), Special(table, data + i + 96)));
    if (!_mm256_testz_si256(any, any)) break;
  }
  for (; i + 64 <= size; i += 64) {
    const __m256i any = _mm256_or_si256(Special(table, data + i), Special(table, data + i + 32));
    if (!_mm256_testz_si256(any, any)) break;
  }
  at = i;
}

// Strides of 32 bytes until one holds a 0x1A; leaves `i` at that stride.
__attribute__((target("avx2"))) void FindSpecialBytesWide(const unsigned char* data, std::size_t size,
                                                          std::size_t& at, SpecialBytes& found) {
  std::size_t i = at;  // a local: the loops keep it in a register
  const __m256i eof = _mm256_set1_epi8(0x1A), cr = _mm256_set1_epi8('\r');
  const __m256i zero = _mm256_setzero_si256();
  __m256i crs = zero, zeros = zero;
  // 64 bytes a time while no 0x1A is among them; the loop below finds it.
  for (; i + 64 <= size; i += 64) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 32));
    const __m256i eofs = _mm256_or_si256(_mm256_cmpeq_epi8(v, eof), _mm256_cmpeq_epi8(w, eof));
    if (!_mm256_testz_si256(eofs, eofs)) break;
    crs = _mm256_or_si256(crs, _mm256_or_si256(_mm256_cmpeq_epi8(v, cr), _mm256_cmpeq_epi8(w, cr)));
    zeros = _mm256_or_si256(zeros, _mm256_or_si256(_mm256_cmpeq_epi8(v, zero), _mm256_cmpeq_epi8(w, zero)));
  }
  for (; i + 32 <= size; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, eof))) break;
    crs = _mm256_or_si256(crs, _mm256_cmpeq_epi8(v, cr));
    zeros = _mm256_or_si256(zeros, _mm256_cmpeq_epi8(v, zero));
  }
  found.MayHaveCr = found.MayHaveCr || _mm256_movemask_epi8(crs);
  found.MayHaveZero = found.MayHaveZero || _mm256_movemask_epi8(zeros);
  at = i;
}
#endif

}  // namespace

#if defined(TROVASK_WIDE_SEARCH)
namespace {

// Where 32 bytes equal a filter byte (see FilterByte); without folding no
// byte needs its fold bits.
template <bool Fold>
__attribute__((target("avx2"))) inline __m256i FilterHits(__m256i bytes, __m256i value, __m256i fold) {
  if constexpr (Fold) return _mm256_cmpeq_epi8(_mm256_or_si256(bytes, fold), value);
  return _mm256_cmpeq_epi8(bytes, value);
}

struct WideFilter {
  std::size_t First;  // offsets of the two filter bytes in the needle
  std::size_t Second;
  __m256i FirstValue, FirstFold, SecondValue, SecondFold;
};

// The candidate starts among the 32 from `at`: both filter bytes in place.
template <bool Fold>
__attribute__((target("avx2"))) inline __m256i Candidates(const unsigned char* at, const WideFilter& f) {
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + f.First));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + f.Second));
  return _mm256_and_si256(FilterHits<Fold>(a, f.FirstValue, f.FirstFold),
                          FilterHits<Fold>(b, f.SecondValue, f.SecondFold));
}

// The first of the candidate starts in `mask` (bit k: `at` + k) that `same`
// confirms, or npos.
template <class Mask, class Same>
std::size_t FirstConfirmed(Mask mask, std::size_t at, const Same& same) {
  while (mask) {
    const auto bit = static_cast<std::size_t>(std::countr_zero(mask));
    if (same(at + bit)) return at + bit;
    mask &= mask - 1;
  }
  return ByteSearcher::npos;
}

// The first 64-byte stride of starts from `i` on, below `end`, that holds a
// candidate; where fewer than 64 starts are left when none does. A loop of
// its own so that its few values stay in registers.
template <bool Fold>
__attribute__((target("avx2"))) std::size_t NextCandidateStride(const unsigned char* data, std::size_t i,
                                                                std::size_t end, const WideFilter& filter) {
  for (; i + 64 <= end; i += 64) {
    const __m256i any = _mm256_or_si256(Candidates<Fold>(data + i, filter), Candidates<Fold>(data + i + 32, filter));
    if (!_mm256_testz_si256(any, any)) break;
  }
  return i;
}

// Candidate starts below `end`, 64 then 32 at a time from `i` on; each is
// checked whole by `same`. Leaves `i` where it stopped.
template <bool Fold, class Same>
__attribute__((target("avx2"))) std::size_t ScanWide(const unsigned char* data, std::size_t end, std::size_t& i,
                                                     const WideFilter& filter, Same same) {
  while ((i = NextCandidateStride<Fold>(data, i, end, filter)) + 64 <= end) {
    const auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(Candidates<Fold>(data + i, filter)));
    const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(Candidates<Fold>(data + i + 32, filter)));
    if (const std::size_t hit = FirstConfirmed(low | std::uint64_t{high} << 32, i, same); hit != ByteSearcher::npos)
      return hit;
    i += 64;
  }
  for (; i + 32 <= end; i += 32) {
    const auto mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(Candidates<Fold>(data + i, filter)));
    if (const std::size_t hit = FirstConfirmed(mask, i, same); hit != ByteSearcher::npos) return hit;
  }
  return ByteSearcher::npos;
}

}  // namespace

__attribute__((target("avx2"))) std::size_t ByteSearcher::FindWide(const unsigned char* data,
                                                                    std::size_t end,
                                                                    std::size_t& i) const {
  const WideFilter filter{rare_.At,
                          second_.At,
                          _mm256_set1_epi8(static_cast<char>(rare_.Value)),
                          _mm256_set1_epi8(static_cast<char>(rare_.Fold)),
                          _mm256_set1_epi8(static_cast<char>(second_.Value)),
                          _mm256_set1_epi8(static_cast<char>(second_.Fold))};
  const auto same = [this, data](std::size_t at) { return SameAt(data + at); };
  return ignoreCase_ ? ScanWide<true>(data, end, i, filter, same) : ScanWide<false>(data, end, i, filter, same);
}
#else
std::size_t ByteSearcher::FindWide(const unsigned char*, std::size_t, std::size_t&) const {
  return npos;
}
#endif

ByteSearcher::ByteSearcher(std::string_view needle, bool ignoreCase)
    : needle_(needle),
      ignoreCase_(ignoreCase),
      rare_(FilterAt(RarestOffset(needle, ignoreCase))),
      second_(FilterAt(RarestOffset(needle, ignoreCase, rare_.At))) {}

ByteSearcher::FilterByte ByteSearcher::FilterAt(std::size_t at) const {
  if (needle_.empty()) return {};
  const auto byte = static_cast<unsigned char>(needle_[at]);
  const unsigned char fold = (ignoreCase_ && IsLetter(byte)) ? 0x20 : 0;
  return {at, static_cast<unsigned char>(byte | fold), fold};
}

bool ByteSearcher::SameAt(const unsigned char* at) const {
  if (!ignoreCase_) return std::memcmp(at, needle_.data(), needle_.size()) == 0;
  for (std::size_t i = 0; i < needle_.size(); ++i) {
    if (UpperAZ(at[i]) != static_cast<unsigned char>(needle_[i])) return false;
  }
  return true;
}

std::size_t ByteSearcher::FindScalar(const unsigned char* data, std::size_t size) const {
  const std::size_t n = needle_.size();
  for (std::size_t i = 0; i + n <= size; ++i) {
    // The rarest filter byte first: most starts fail there, without a whole compare.
    if ((data[i + rare_.At] | rare_.Fold) == rare_.Value && SameAt(data + i)) return i;
  }
  return npos;
}

#if defined(__SSE2__)
// Filters 16 positions at a time on the two filter bytes (as FilterByte
// compares them), then compares the survivors whole.
std::size_t ByteSearcher::Find(const unsigned char* data, std::size_t size) const {
  const std::size_t n = needle_.size();
  if (n == 0) return 0;
  if (size < n) return npos;
  const auto lane = [](unsigned char byte) { return _mm_set1_epi8(static_cast<char>(byte)); };
  const __m128i firstValue = lane(rare_.Value), firstFold = lane(rare_.Fold);
  const __m128i secondValue = lane(second_.Value), secondFold = lane(second_.Fold);
  const std::size_t end = size - n + 1;  // candidate starts are below this
  std::size_t i = 0;
#if defined(TROVASK_WIDE_SEARCH)
  // A short text, such as a line the matcher looks at, is not worth the wide loop's setting up.
  if (end >= 64 && HasAvx2()) {
    const std::size_t wide = FindWide(data, end, i);
    if (wide != npos) return wide;
  }
#endif
  for (; i + 16 <= end; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + rare_.At));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + second_.At));
    const __m128i hitA = _mm_cmpeq_epi8(_mm_or_si128(a, firstFold), firstValue);
    const __m128i hitB = _mm_cmpeq_epi8(_mm_or_si128(b, secondFold), secondValue);
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(hitA, hitB)));
    while (mask) {
      const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
      if (SameAt(data + i + bit)) return i + bit;
      mask &= mask - 1;
    }
  }
  const std::size_t rest = FindScalar(data + i, size - i);
  return rest == npos ? npos : i + rest;
}

// Each matching byte subtracts -1 from its lane; every 255 blocks the lanes
// are summed before they can overflow.
std::size_t CountLineFeeds(const unsigned char* data, std::size_t size) {
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  std::size_t count = 0, i = 0;
#if defined(TROVASK_WIDE_SEARCH)
  if (HasAvx2()) count = CountLineFeedsWide(data, size, i);
#endif
  while (i + 16 <= size) {
    __m128i lanes = zero;
    for (int round = 0; round < 255 && i + 16 <= size; ++round, i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, lf));
    }
    const __m128i sums = _mm_sad_epu8(lanes, zero);
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
  }
  for (; i < size; ++i) count += data[i] == '\n';
  return count;
}
#else
std::size_t ByteSearcher::Find(const unsigned char* data, std::size_t size) const {
  if (needle_.empty()) return 0;
  return FindScalar(data, size);
}

std::size_t CountLineFeeds(const unsigned char* data, std::size_t size) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < size; ++i) count += data[i] == '\n';
  return count;
}
#endif

SpecialBytes FindSpecialBytes(const unsigned char* data, std::size_t size) {
  SpecialBytes found;
  std::size_t i = 0;
#if defined(TROVASK_WIDE_SEARCH)
  if (HasAvx2()) {
    // Plain text has none: the strides before the first special byte are
    // passed over, and only from there is each kind told apart.
    SkipPlainStrides(data, size, i);
    FindSpecialBytesWide(data, size, i, found);
  }
#endif
  for (; i < size; ++i) {
    const unsigned char c = data[i];
    if (c == 0x1A) break;
    found.MayHaveCr = found.MayHaveCr || c == '\r';
    found.MayHaveZero = found.MayHaveZero || c == 0;
  }
  found.EndOfFile = i;
  return found;
}

}  // namespace trovask
