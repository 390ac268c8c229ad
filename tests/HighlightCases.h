// Where the hits of a line are shown, one table for every printer that
// highlights them: the window's pane, grep lines with --color and JSON
// submatches. Each case gives a line's bytes (without its LF), the search
// strings and options, and the line with each run of hits (overlapping or
// touching occurrences together) in square brackets.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trovask_tests {

struct HighlightCase {
  const char* Name;
  std::string_view Line;
  const char16_t* Strings;
  bool IgnoreCase;
  bool WholeWords;
  std::string_view Marked;
};

inline const std::vector<HighlightCase>& HighlightCases() {
  static const std::vector<HighlightCase> cases{
      {"every occurrence", "foo foobar xfoo foo, foo", u"foo", false, false, "[foo] [foo]bar x[foo] [foo], [foo]"},
      {"whole words: word start before, word end after", "foo foobar xfoo foo, foo", u"foo", false, true,
       "[foo] foobar xfoo foo, [foo]"},
      {"whole words: at the line's end", "x foo", u"foo", false, true, "x [foo]"},
      {"whole words: before CR, not after it", "a foo\rfoo b", u"foo", false, true, "a [foo]\rfoo b"},
      {"whole words: not before a comma", "foo, foo", u"foo", false, true, "foo, [foo]"},
      {"whole words: not before a tab", "foo\tbar foo", u"foo", false, true, "foo\tbar [foo]"},
      {"whole words: not after a tab", "a\tfoo foo", u"foo", false, true, "a\tfoo [foo]"},
      {"whole words: ignoring case", "Foo FOO foox", u"foo", true, true, "[Foo] [FOO] foox"},
      {"whole words: several strings", "cd ab abc", u"ab cd", false, true, "[cd] [ab] abc"},
      {"whole words: overlapping candidates", "aa aaa aa", u"aa", false, true, "[aa] aaa [aa]"},
      {"overlapping occurrences are one run", "xaaaax", u"aa aaa", false, false, "x[aaaa]x"},
      {"whole words after a UTF-8 character", "\xC3\xA9" "foo foo", u"foo", false, true, "\xC3\xA9" "foo [foo]"},
      {"case counts", "a needle and Needle", u"Needle", false, false, "a needle and [Needle]"},
  };
  return cases;
}

// The line with the runs of [start, end) byte ranges, sorted by start,
// merged where they overlap or touch, in square brackets.
inline std::string MarkRuns(std::string_view line, const std::vector<std::pair<std::size_t, std::size_t>>& ranges) {
  std::string marked;
  std::size_t done = 0;
  for (std::size_t i = 0; i < ranges.size();) {
    const std::size_t start = std::max(ranges[i].first, done);
    std::size_t end = ranges[i].second;
    for (++i; i < ranges.size() && ranges[i].first <= end; ++i) end = std::max(end, ranges[i].second);
    if (end <= start) continue;
    marked.append(line.substr(done, start - done)).append("[").append(line.substr(start, end - start)).append("]");
    done = end;
  }
  return marked.append(line.substr(done));
}

}  // namespace trovask_tests
