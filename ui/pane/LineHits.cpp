#include "ui/pane/LineHits.h"

#include <algorithm>

#include "engine/match/Submatches.h"
#include "engine/text/Text.h"

namespace {

// Calls visit(byteOffset, sequenceLength, charactersBefore) for each UTF-8
// sequence or undecodable byte, and returns the characters of the pane's
// text that the bytes make (a sequence above U+FFFF is a surrogate pair).
template <typename Visit>
qsizetype WalkCharacters(std::string_view bytes, Visit visit) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  qsizetype characters = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = std::max<std::size_t>(1, trovask::Utf8SequenceLength(data + at, bytes.size() - at));
    visit(at, length, characters);
    characters += length == 4 ? 2 : 1;
    at += length;
  }
  return characters;
}

// The characters that the bytes before each byte offset make, for every
// offset from 0 to the end.
std::vector<std::uint32_t> CharacterOffsets(std::string_view bytes) {
  std::vector<std::uint32_t> offsets(bytes.size() + 1);
  offsets[bytes.size()] = std::uint32_t(WalkCharacters(bytes, [&](std::size_t at, std::size_t length, qsizetype before) {
    std::fill_n(offsets.begin() + std::ptrdiff_t(at), length, std::uint32_t(before));
  }));
  return offsets;
}

qsizetype CharacterCount(std::string_view bytes) {
  return WalkCharacters(bytes, [](std::size_t, std::size_t, qsizetype) {});
}

bool IsAscii(std::string_view bytes) {
  return trovask::IsAscii(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// The bytes that make the line's first `characters` characters of the pane's
// text, a character above U+FFFF whose first half shows included: the
// occurrences that start in them are the ones that can show.
std::size_t ShownBytes(std::string_view bytes, qsizetype characters, bool ascii) {
  if (ascii) return std::min(bytes.size(), std::size_t(characters));
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t at = 0;
  for (qsizetype before = 0; at < bytes.size() && before < characters;) {
    const std::size_t length = std::max<std::size_t>(1, trovask::Utf8SequenceLength(data + at, bytes.size() - at));
    before += length == 4 ? 2 : 1;
    at += length;
  }
  return at;
}

std::size_t ShownBytes(const HitSource& source) {
  return ShownBytes(source.Bytes, std::max<qsizetype>(0, source.ShownLength - source.Prefix), source.Ascii);
}

}  // namespace

HitSource HitSourceOf(std::string_view bytes, const trovask::SubmatchFinder& finder, qsizetype listedLength,
                      qsizetype shownLength) {
  // Most lines are ASCII, where a byte is a character: the line is looked at once for that.
  const bool ascii = IsAscii(bytes);
  const qsizetype textLength = ascii ? qsizetype(bytes.size()) : CharacterCount(bytes);
  const qsizetype prefix = listedLength - textLength;
  if (prefix < 0) return {{}, -1, shownLength};  // not the text of these bytes
  const HitSource whole{bytes, prefix, shownLength, ascii};
  return {bytes.substr(0, finder.BytesDeciding(ShownBytes(whole))), prefix, shownLength, ascii};
}

std::size_t AppendHitsIn(const HitSource& source, const trovask::SubmatchFinder& finder,
                         std::vector<HitRange>& hits) {
  std::vector<trovask::Submatch> found;
  return AppendHitsIn(source, finder, hits, found);
}

std::size_t AppendHitsIn(const HitSource& source, const trovask::SubmatchFinder& finder,
                         std::vector<HitRange>& hits, std::vector<trovask::Submatch>& found) {
  if (source.Prefix < 0) return 0;  // not the text of these bytes
  // Only occurrences that start in the shown text are looked for.
  finder.Find(source.Bytes, ShownBytes(source), found);
  if (found.empty()) return 0;
  const bool ascii = source.Ascii;
  const std::vector<std::uint32_t> offsets = ascii ? std::vector<std::uint32_t>() : CharacterOffsets(source.Bytes);
  const auto characters = [&](std::size_t byte) { return ascii ? qsizetype(byte) : qsizetype(offsets[byte]); };
  const qsizetype prefix = source.Prefix;
  const qsizetype shownLength = source.ShownLength;
  const std::size_t first = hits.size();
  for (const trovask::Submatch& match : found) {
    const qsizetype start = prefix + characters(match.Start);
    const qsizetype end = std::min(shownLength, prefix + characters(match.End));
    if (start >= end) continue;  // cut off by the listing limit
    if (hits.size() > first && start <= hits.back().Start + hits.back().Length) {
      const qsizetype merged = std::max<qsizetype>(hits.back().Start + hits.back().Length, end);
      hits.back().Length = std::uint16_t(merged - hits.back().Start);
    } else {
      hits.push_back({std::uint16_t(start), std::uint16_t(end - start)});
    }
  }
  return hits.size() - first;
}

std::vector<HitRange> HitsIn(const HitSource& source, const trovask::SubmatchFinder& finder) {
  std::vector<HitRange> hits;
  AppendHitsIn(source, finder, hits);
  return hits;
}

std::vector<HitRange> HitsInListedLine(std::string_view bytes, const trovask::SubmatchFinder& finder,
                                       qsizetype listedLength, qsizetype shownLength) {
  return HitsIn(HitSourceOf(bytes, finder, listedLength, shownLength), finder);
}

qsizetype PlainLinePrefix(std::string_view bytes, qsizetype listedLength, qsizetype shownLength) {
  const auto size = qsizetype(bytes.size());
  if (listedLength != shownLength || size > listedLength || !IsAscii(bytes)) return -1;
  return listedLength - size;
}

void TLineHits::AddPlain(qsizetype line, const std::shared_ptr<const trovask::SubmatchFinder>& finder,
                         qsizetype prefix) {
  AddPlainRun({std::uint32_t(line), 1, 0, std::uint32_t(prefix)}, finder);
}

// A run that goes on from the last one (the next line, the same strings and
// prefix) lengthens it.
void TLineHits::AddPlainRun(const PlainRun& run, const std::shared_ptr<const trovask::SubmatchFinder>& finder) {
  if (finders_.empty() || finders_.back() != finder) finders_.push_back(finder);
  const auto index = std::uint32_t(finders_.size() - 1);
  if (!plain_.empty()) {
    PlainRun& last = plain_.back();
    const bool next = last.First + last.Count == run.First;
    if (next && last.Finder == index && last.Prefix == run.Prefix) {
      last.Count += run.Count;
      return;
    }
  }
  plain_.push_back({run.First, run.Count, index, run.Prefix});
}

void TLineHits::Append(const TLineHits& more, qsizetype first) {
  const auto offset = std::uint32_t(first);
  const auto rangeBase = std::uint32_t(ranges_.size());
  for (std::uint32_t line : more.lines_) lines_.push_back(offset + line);
  for (std::uint32_t at : more.firsts_) firsts_.push_back(rangeBase + at);
  ranges_.insert(ranges_.end(), more.ranges_.begin(), more.ranges_.end());
  for (const PlainRun& run : more.plain_)
    AddPlainRun({offset + run.First, run.Count, 0, run.Prefix}, more.finders_[run.Finder]);
}

const TLineHits::PlainRun* TLineHits::PlainRunOf(qsizetype line) const {
  const auto after = std::upper_bound(plain_.begin(), plain_.end(), std::uint32_t(line),
                                      [](std::uint32_t l, const PlainRun& run) { return l < run.First; });
  if (after == plain_.begin()) return nullptr;
  const PlainRun& run = *(after - 1);
  return std::uint32_t(line) < run.First + run.Count ? &run : nullptr;
}

void TLineHits::Add(qsizetype line, std::span<const HitRange> hits) {
  if (hits.empty()) return;
  lines_.push_back(std::uint32_t(line));
  firsts_.push_back(std::uint32_t(ranges_.size()));
  ranges_.insert(ranges_.end(), hits.begin(), hits.end());
}

void TLineHits::Clear() {
  lines_.clear();
  firsts_.clear();
  ranges_.clear();
  plain_.clear();
  finders_.clear();
}

// A plain line's hits are found as a run's relay would find them in its
// bytes, which are the text after the prefix.
std::vector<HitRange> TLineHits::At(qsizetype line, std::string_view text) const {
  std::vector<HitRange> hits;
  if (const PlainRun* run = PlainRunOf(line)) {
    const auto prefix = qsizetype(run->Prefix);
    if (prefix > qsizetype(text.size())) return hits;
    const HitSource source{text.substr(std::size_t(prefix)), prefix, qsizetype(text.size()), true};
    AppendHitsIn(source, *finders_[run->Finder], hits);
    return hits;
  }
  const auto found = std::lower_bound(lines_.begin(), lines_.end(), std::uint32_t(line));
  if (found == lines_.end() || *found != std::uint32_t(line)) return hits;
  const std::size_t index = std::size_t(found - lines_.begin());
  const std::size_t end = index + 1 < firsts_.size() ? firsts_[index + 1] : ranges_.size();
  hits.assign(ranges_.begin() + std::ptrdiff_t(firsts_[index]), ranges_.begin() + std::ptrdiff_t(end));
  return hits;
}

qsizetype TLineHits::BytesHeld() const {
  return qsizetype((lines_.capacity() + firsts_.capacity()) * sizeof(std::uint32_t) +
                   ranges_.capacity() * sizeof(HitRange) + plain_.capacity() * sizeof(PlainRun) +
                   finders_.capacity() * sizeof(finders_[0]));
}
