/*
 * Checks how a request's raw text becomes what a search works with: path and mask joined and split
 * again under Windows or POSIX rules, and the search text broken into strings or compiled as a
 * pattern. The path tests are tables run through one shared helper, with the path style as the
 * only difference. The string tests look at both forms kept for each string, its 16-bit characters
 * and its UTF-8 bytes, which have to stay in step.
 */
#include <gtest/gtest.h>

#include "engine/match/SearchTerms.h"

namespace trovask {
namespace {

// The path and file are the input; the other three are the expected results.
struct PathCase {
  const char16_t* path;
  const char16_t* file;
  const char16_t* searchPath;
  const char16_t* folder;
  const char16_t* mask;
};

template <std::size_t N>
void ExpectComposed(const PathCase (&cases)[N], PathStyle style) {
  for (const auto& c : cases) {
    const ComposedPath p = ComposeSearchPath(c.path, c.file, style);
    EXPECT_EQ(p.SearchPath, c.searchPath);
    EXPECT_EQ(p.FolderPath, c.folder);
    EXPECT_EQ(p.FileMask, c.mask);
    // Compared with the same column as FileMask, since composing a path gives both masks the same
    // value.
    EXPECT_EQ(p.WalkMask, c.mask);
  }
}

TEST(ComposeSearchPath, WindowsStyleExamples) {
  // A separator is added only where the path doesn't end in one, and a doubled one is kept. The
  // mask starts after the last backslash or colon, so "a:b" leaves "b" as the mask while the
  // search path keeps the whole name.
  const PathCase cases[] = {
      {u"C:\\Users\\Guest", u"*.txt", u"C:\\Users\\Guest\\*.txt", u"C:\\Users\\Guest\\", u"*.txt"},
      {u"C:\\Users\\Guest\\", u"*.txt", u"C:\\Users\\Guest\\*.txt", u"C:\\Users\\Guest\\", u"*.txt"},
      {u"C:\\", u"*.txt", u"C:\\*.txt", u"C:\\", u"*.txt"},
      {u"C:", u"*.txt", u"C:\\*.txt", u"C:\\", u"*.txt"},
      {u"C:\\dir\\\\", u"*.txt", u"C:\\dir\\\\*.txt", u"C:\\dir\\\\", u"*.txt"},
      {u"C:\\dir", u"sub\\*.txt", u"C:\\dir\\sub\\*.txt", u"C:\\dir\\sub\\", u"*.txt"},
      {u"C:\\dir", u"a:b", u"C:\\dir\\a:b", u"C:\\dir\\", u"b"},
      {u"C:\\dir", u"", u"C:\\dir\\", u"C:\\dir\\", u""},
      {u"", u"x", u"\\x", u"\\", u"x"},
  };
  ExpectComposed(cases, WindowsPathStyle);
}

TEST(ComposeSearchPath, PosixStyleKeepsColonsInNames) {
  // Only the slash separates here, so "a:b" and "C:\x" stay whole as masks.
  const PathCase cases[] = {
      {u"/home/guest", u"*.txt", u"/home/guest/*.txt", u"/home/guest/", u"*.txt"},
      {u"/home/guest/", u"*.txt", u"/home/guest/*.txt", u"/home/guest/", u"*.txt"},
      {u"/", u"*.txt", u"/*.txt", u"/", u"*.txt"},
      {u"/srv", u"a:b", u"/srv/a:b", u"/srv/", u"a:b"},
      {u"/srv", u"C:\\x", u"/srv/C:\\x", u"/srv/", u"C:\\x"},
      {u"rel", u"sub/*.c", u"rel/sub/*.c", u"rel/sub/", u"*.c"},
  };
  ExpectComposed(cases, PosixPathStyle);
}

// Where the build has PCRE2 a pattern compiles; where it has none (Windows),
// asking for one is the pattern's error, and literal text is unchanged.
TEST(MakeSearchTerms, PatternsCompileWhereTheBuildHasThem) {
  SearchRequest request;
  request.SearchText = u"ab+c";
  request.Regex = true;
  SearchTerms terms;
  const auto error = MakeSearchTerms(request, terms);
  EXPECT_EQ(error.has_value(), !PatternSet::Available());
  EXPECT_EQ(terms.Patterns != nullptr, PatternSet::Available());
  if (error) {
    EXPECT_EQ(error->Message, "regular expressions are not part of this build");
  }
  // Uses the same terms again on purpose: a literal request has to clear the patterns left by the
  // earlier call.
  request.Regex = false;
  EXPECT_FALSE(MakeSearchTerms(request, terms).has_value());
  EXPECT_EQ(terms.Patterns, nullptr);
}

TEST(SplitSearchText, SplitsAtSpacesOnly) {
  // Leading, trailing and repeated spaces produce no empty strings.
  const SearchTerms t = SplitSearchText(u"  alpha   beta gamma ");
  ASSERT_EQ(t.Count, 3);
  EXPECT_EQ(t.Strings[0].Chars, u"alpha");
  EXPECT_EQ(t.Strings[1].Chars, u"beta");
  EXPECT_EQ(t.Strings[2].Chars, u"gamma");
  EXPECT_EQ(t.Longest, 5);

  // Equal strings are kept apart, not merged.
  EXPECT_EQ(SplitSearchText(u"x x").Count, 2);
  EXPECT_EQ(SplitSearchText(u" ").Count, 0);
  EXPECT_EQ(SplitSearchText(u" ").Longest, 0);
  EXPECT_EQ(SplitSearchText(u"").Count, 0);
  const SearchTerms tab = SplitSearchText(u"a\tb");
  ASSERT_EQ(tab.Count, 1);
  EXPECT_EQ(tab.Strings[0].Chars, u"a\tb");
}

TEST(SplitSearchText, TakesTheMostStringsA500CharacterTextHolds) {
  Text text;
  for (int i = 0; i < 250; ++i) text += u"x ";
  const SearchTerms t = SplitSearchText(text);
  EXPECT_EQ(t.Count, 250);
  EXPECT_EQ(t.Longest, 1);
}

TEST(SplitSearchText, StringsAreMatchedAsTheirUtf8BytesWithEscapedBytesRaw) {
  using namespace std::string_view_literals;
  // The sv suffix carries the text past its zero character; as a plain literal it would end there,
  // and the "b" that has to be ignored would never reach the function.
  const SearchTerms t = SplitSearchText(u"caf\u00e9 \u20acuro \u65e5\U0001F600 x\xDCE9y a\0b"sv);
  ASSERT_EQ(t.Count, 5);
  EXPECT_EQ(t.Strings[0].Bytes, "caf\xC3\xA9");
  EXPECT_EQ(t.Strings[1].Bytes, "\xE2\x82\xAC" "uro");
  EXPECT_EQ(t.Strings[2].Bytes, "\xE6\x97\xA5\xF0\x9F\x98\x80");
  EXPECT_EQ(t.Strings[3].Bytes, "x\xE9y") << "U+DCE9 stands for the raw byte 0xE9";
  EXPECT_EQ(t.Strings[4].Bytes, "a") << "compared up to its first zero character";
  // The first two strings have 4 characters each. The third is longest in bytes, at 7, but has
  // just 3 characters: one for the ideograph and two for the surrogate pair.
  EXPECT_EQ(t.Longest, 4) << "Longest counts 16-bit characters";
}

TEST(SearchTerms, UpperCasingChangesOnlyAToZ) {
  // The brace directly follows z in ASCII, so it catches a range that runs one too far, and the
  // accented letter must keep its case in both forms.
  SearchTerms t = SplitSearchText(u"abc\u00e9z{");
  t.UpperCaseAll();
  EXPECT_EQ(t.Strings[0].Chars, u"ABC\u00e9Z{");
  EXPECT_EQ(t.Strings[0].Bytes, "ABC\xC3\xA9Z{");
}

}  // namespace
}  // namespace trovask
