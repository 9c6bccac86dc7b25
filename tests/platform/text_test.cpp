#include "platform/text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace
{
// Each text wrapped to the width of a line that must just fit, so the cases hold whatever the
// font's exact measures.
struct WrapCase
{
    const char* name;
    const char* text;
    const char* widest; // the longest line allowed
    const char* wrapped;
};

void PrintTo(const WrapCase& c, std::ostream* os)
{
    *os << c.name;
}

class WrapTextTest : public ::testing::TestWithParam<WrapCase>
{
};

TEST_P(WrapTextTest, BreaksAtTheSpacesThatKeepEachLineWithinTheWidth)
{
    const WrapCase& c = GetParam();
    const TextStyle style{.pixelSize = 16, .bold = false, .align = TextAlign::Left};
    const float width = MeasureText(c.widest, style).x;
    ASSERT_GT(width, 0) << "no font";
    const std::string wrapped = WrapText(c.text, style, width);
    EXPECT_EQ(wrapped, c.wrapped);
    // Wrapping again changes nothing: a panel rewraps its text each time it opens.
    EXPECT_EQ(WrapText(wrapped, style, width), wrapped);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WrapTextTest,
    ::testing::Values(WrapCase{"fits", "one two", "one two", "one two"},
                      WrapCase{"two_lines", "one two three", "one two", "one two\nthree"},
                      WrapCase{"three_lines", "ab ab ab ab ab", "ab ab", "ab ab\nab ab\nab"},
                      WrapCase{"own_breaks_stay", "one\ntwo three", "two three", "one\ntwo three"},
                      WrapCase{"own_break_then_wrap", "one two\nthree four five", "three four",
                               "one two\nthree four\nfive"},
                      WrapCase{"blank_line_stays", "one\n\ntwo", "one", "one\n\ntwo"},
                      WrapCase{"long_word_alone", "a verylongword b", "a b", "a\nverylongword\nb"},
                      WrapCase{"trailing_space_dropped", "one two ", "one two", "one two"},
                      WrapCase{"empty", "", "x", ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });
} // namespace
