#include <gtest/gtest.h>

#include "cli/Arguments.h"

namespace trovask {
namespace {

TEST(ConsoleArguments, EachFlagSetsItsOptionAndTheThreeTextsFollow) {
  const auto a = ParseArguments({"-i", "--line-numbers", "-r", "--in-order", "--or", "-w", "-l",
                                 "--direct-order", "--ignore-at", "--data", "--cancel-on-error",
                                 "/srv", "*.c", "alpha  beta"});
  ASSERT_TRUE(a.Error.empty()) << a.Error;
  const SearchOptions& o = a.Request.Options;
  EXPECT_TRUE(o.IgnoreCase && o.LineNumbers && o.SearchSubs && o.StringsInOrder && o.ORedStrings &&
              o.WholeWord && o.FileNameOnly && o.DirectOrder && o.IgnoreAt);
  EXPECT_TRUE(a.ShowLongest && a.CancelOnError);
  EXPECT_EQ(a.Request.PathText, u"/srv");
  EXPECT_EQ(a.Request.FileText, u"*.c");
  EXPECT_EQ(a.Request.SearchText, u"alpha  beta");
}

TEST(ConsoleArguments, AllOptionsAreOffByDefaultAndDashDashEndsFlags) {
  const auto a = ParseArguments({"--", "-dir", "-x", "--or"});
  ASSERT_TRUE(a.Error.empty()) << a.Error;
  EXPECT_EQ(a.Request.Options, SearchOptions{});
  EXPECT_EQ(a.Request.PathText, u"-dir");
  EXPECT_EQ(a.Request.SearchText, u"--or");
}

TEST(ConsoleArguments, UsageErrors) {
  EXPECT_FALSE(ParseArguments({"a", "b"}).Error.empty());
  EXPECT_FALSE(ParseArguments({"a", "b", "c", "d"}).Error.empty());
  EXPECT_FALSE(ParseArguments({"--bogus", "a", "b", "c"}).Error.empty());
  EXPECT_TRUE(ParseArguments({"--help"}).Help);
}

}  // namespace
}  // namespace trovask
