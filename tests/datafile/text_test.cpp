/*
 * Pins down, with tables of cases, how text moves between UTF-8 and code page 932 and how code
 * page 932 bytes are cut, trimmed and given new line breaks. Encoding is strict: broken UTF-8 or a
 * character without a code raises TextEncodingError. Decoding is lenient and puts U+FFFD where
 * bytes have no meaning. The parameterised suites build test names from the cases, while the plain
 * tests loop over local tables.
 */
#include "datafile/text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace zektrel {
namespace {

struct EncodingCase {
  // Ends up in the test's name, so it must be unique within the suite and free of spaces.
  const char* name;
  std::string utf8;
  std::string cp932;
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would show the struct
// as raw bytes.
void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class BothWays : public testing::TestWithParam<EncodingCase> {};

TEST_P(BothWays, ConvertsToAndFromCodePage932) {
  EXPECT_EQ(Utf8ToCp932(GetParam().utf8), GetParam().cp932);
  EXPECT_EQ(Cp932ToUtf8(GetParam().cp932), GetParam().utf8);
}

// The second byte of 表 equals an ASCII backslash, so a pair must be converted as a unit. 0x81 0x60
// is U+FF5E here, where some other Shift JIS tables give U+301C.
INSTANTIATE_TEST_SUITE_P(Text, BothWays,
                         testing::Values(EncodingCase{"Empty", "", ""},
                                         EncodingCase{"Ascii", "P/ECE 1\r\n", "P/ECE 1\r\n"},
                                         EncodingCase{"Kana", "テスト", "\x83\x65\x83\x58\x83\x67"},
                                         EncodingCase{"HalfWidthKana", "ﾌｧｲﾙ", "\xCC\xA7\xB2\xD9"},
                                         EncodingCase{"TrailByteIsBackslash", "表示",
                                                      "\x95\x5C\x8E\xA6"},
                                         EncodingCase{"FullWidthTilde", "～", "\x81\x60"},
                                         EncodingCase{"NecCircledDigit", "①", "\x87\x40"},
                                         EncodingCase{"IbmExtension", "髙", "\xFB\xFC"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct UnencodableCase {
  const char* name;
  std::string utf8;
  std::vector<std::string> named;  // pieces the message must hold
};

void PrintTo(const UnencodableCase& c, std::ostream* os) { *os << c.name; }

class Unencodable : public testing::TestWithParam<UnencodableCase> {};

TEST_P(Unencodable, IsAnErrorNamingTheCharacter) {
  try {
    Utf8ToCp932(GetParam().utf8);
    FAIL() << "no error";
  } catch (const TextEncodingError& error) {
    for (const auto& piece : GetParam().named) {
      EXPECT_NE(std::string(error.what()).find(piece), std::string::npos)
          << error.what() << " lacks " << piece;
    }
  }
}

// Positions count UTF-8 bytes from zero: three single bytes precede the é of "café", so it is at
// byte 3. CutUtf8 holds two bytes of a three-byte character, and the message names the first.
INSTANTIATE_TEST_SUITE_P(
    Text, Unencodable,
    testing::Values(UnencodableCase{"Emoji", "a😀b", {"U+1F600", "\"😀\"", "at byte 1"}},
                    UnencodableCase{"AccentedLetter", "café", {"U+00E9", "\"é\"", "at byte 3"}},
                    UnencodableCase{"NotUtf8", "ab\xFF", {"0xFF", "not UTF-8", "at byte 2"}},
                    UnencodableCase{"CutUtf8", "\xE3\x81", {"0xE3", "not UTF-8", "at byte 0"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BytesCase {
  const char* name;
  std::string in;
  std::string out;
};

void PrintTo(const BytesCase& c, std::ostream* os) { *os << c.name; }

class Undefined : public testing::TestWithParam<BytesCase> {};

TEST_P(Undefined, BytesBecomeOneReplacementEach) {
  EXPECT_EQ(Cp932ToUtf8(GetParam().in), GetParam().out);
}

// A hex escape swallows every hex digit after it, so the literals are split before "b" and "a".
// The unassigned pair 0x85 0x40 gives one U+FFFD, whereas 0x81 before a space loses only itself
// and the space stays.
INSTANTIATE_TEST_SUITE_P(Text, Undefined,
                         testing::Values(BytesCase{"SingleByte",
                                                   "a\x80"
                                                   "b",
                                                   "a\uFFFDb"},
                                         BytesCase{"UndefinedPair",
                                                   "\x85\x40"
                                                   "a",
                                                   "\uFFFDa"},
                                         BytesCase{"LeadBeforeNoTrail", "\x81 a", "\uFFFD a"},
                                         BytesCase{"LeadAtTheEnd", "a\x82", "a\uFFFD"},
                                         BytesCase{"TopByte", "\xFF\xFF", "\uFFFD\uFFFD"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CutCp932, NeverEndsInsideATwoByteCharacter) {
  struct {
    std::string text;
    std::size_t maxBytes;
    std::string cut;
  } const cases[] = {
      {"abc", 2, "ab"},
      {"abc", 3, "abc"},
      {"a\x82\xA0", 2, "a"},
      {"\x82\xA0\x82\xA0", 3, "\x82\xA0"},
      {"\x82\xA0\x82\xA0", 4, "\x82\xA0\x82\xA0"},
      // The second 0x82 is a trail byte, the third a lead byte: only a walk from the start knows.
      {"\x82\x82\x82\x82", 3, "\x82\x82"},
      {"\xB1\xB1\xB1", 2, "\xB1\xB1"},  // half-width kana are single bytes
      {"a\x82", 5, "a\x82"},            // nothing is cut within the limit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " within " + std::to_string(c.maxBytes));
    // With 0x82 0xA0 twice and a limit of 3, the third byte would be half a character, so 2 bytes
    // remain.
    EXPECT_EQ(CutCp932(c.text, c.maxBytes), c.cut);
  }
}

TEST(TrimAppendText, DropsBytesUpTo32AtBothEnds) {
  // The explicit length 9 keeps the zero byte in the second case, where a plain literal would end
  // at it.
  const BytesCase cases[] = {
      {"Blank lines around", "\r\n\r\nabc\r\n", "abc"},
      {"Controls and zero", std::string(" \t\0\x01x y\x1F ", 9), "x y"},
      {"Only blanks", " \r\n\t ", ""},
      {"Empty", "", ""},
      {"Inner breaks kept", "a\r\n\r\nb", "a\r\n\r\nb"},
      {"Full-width space is no blank", "\x81\x40\x82\xA0\x81\x40", "\x81\x40\x82\xA0\x81\x40"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TrimAppendText(c.in), c.out);
  }
}

TEST(ToCrLf, EveryLineBreakBecomesCrLf) {
  // Only CR followed by LF counts as one break, so "\r\r\n\n" splits into CR, CRLF and LF and
  // gives three.
  const BytesCase cases[] = {
      {"Lf", "a\nb\n", "a\r\nb\r\n"},
      {"Cr", "a\rb", "a\r\nb"},
      {"CrLf", "a\r\nb", "a\r\nb"},
      {"LfCr is two", "a\n\rb", "a\r\n\r\nb"},
      {"Mixed", "\r\r\n\n", "\r\n\r\n\r\n"},
      {"Cp932", "\x95\x5C\n\x8E\xA6", "\x95\x5C\r\n\x8E\xA6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToCrLf(c.in), c.out);
  }
}

// What zkt prints and the editor shows: the same breaks as LF.
TEST(WithLineBreaks, EveryLineBreakBecomesTheOneGiven) {
  EXPECT_EQ(WithLineBreaks("a\r\nb\rc\nd\n\r", "\n"), "a\nb\nc\nd\n\n");
  // An empty replacement joins the lines.
  EXPECT_EQ(WithLineBreaks("\r\n\r\n", ""), "");
}

}  // namespace
}  // namespace zektrel
