/*
 * Checks the image format in memory, without touching files. The layout is two header bytes (bytes
 * per row, then rows), the pixel rows with four pixels to a byte, and optional text that ends at a
 * zero byte or at the end of the data. Writing is stricter than reading: the encoder emits the
 * full 32 by 88 header and at most 1,276 bytes of text, while the parser accepts smaller headers
 * and up to 4,095 bytes. The first tests fix the encoder's bytes, the next ones the parser's
 * limits, and the last sends random data through both.
 */
#include "datafile/zektrel_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>

namespace zektrel {
namespace {

// 32 bytes a row hold 128 pixels, and 88 such rows make 2,816 pixel bytes.
const std::string kHeader = "\x20\x58";
const std::string kTwoByteChar = "\x82\xA0";  // あ

std::string Repeat(const std::string& piece, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += piece;
  return result;
}

LevelImage Filled(std::uint8_t value) {
  LevelImage image;
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    for (int x = 0; x < LevelImage::kWidth; ++x) image.Set(x, y, value);
  }
  return image;
}

LevelImage RandomLevels(unsigned seed) {
  // The fixed seed makes a failure repeatable. Only the four exact levels are drawn, since values
  // between them would be rounded and not come back equal.
  std::mt19937 random(seed);
  LevelImage image;
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    for (int x = 0; x < LevelImage::kWidth; ++x) image.Set(x, y, 85 * (random() % 4));
  }
  return image;
}

LevelImage BlackWhiteBlackWhite() {
  LevelImage image;
  // A new image is all white, so only the black pixels need setting.
  image.Set(0, 0, 0);
  image.Set(2, 0, 0);
  return image;
}

std::string Pixels(char fill) { return std::string(kZektrelPixelBytes, fill); }

struct PixelCase {
  const char* name;
  LevelImage image;
  std::string pixels;
};

TEST(EncodeZektrel, PacksFourPixelsAByteInverted) {
  std::string packed = Pixels('\0');
  // Black is stored as 3 and the leftmost pixel sits in the lowest two bits, so black at x = 0 and
  // x = 2 gives 0x03 + 0x30 = 0x33. The opposite order would give 0xCC.
  packed[0] = '\x33';
  // The stored value is 3 minus the level number: light gray 170 is level 2 and becomes 1, so four
  // of them make 0x55. The value 127 lies between 85 and 170 and counts as 85, hence 0xAA.
  const PixelCase cases[] = {
      {"all white", Filled(255), Pixels('\0')},
      {"all black", Filled(0), Pixels('\xFF')},
      {"all light gray", Filled(170), Pixels('\x55')},
      {"all dark gray", Filled(85), Pixels('\xAA')},
      {"values between levels round down", Filled(127), Pixels('\xAA')},
      {"black white black white", BlackWhiteBlackWhite(), packed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EncodeZektrel(c.image, std::nullopt), kHeader + c.pixels);
  }
}

struct TextCase {
  const char* name;
  std::optional<std::string> text;
  std::string written;
};

TEST(EncodeZektrel, AppendsTextUpToZeroCutAtAWholeCharacter) {
  // 638 pairs fill 1,276 bytes exactly. With an "x" in front the limit falls inside the last pair,
  // so the whole pair goes and 1,275 bytes remain. Absent and empty text produce the same file.
  const TextCase cases[] = {
      {"no text", std::nullopt, ""},
      {"empty text", "", ""},
      {"short text", "a\r\n" + kTwoByteChar, "a\r\n" + kTwoByteChar},
      {"up to the first zero", std::string("ab\0cd", 5), "ab"},
      {"exactly 1,276 bytes", std::string(1276, 'a'), std::string(1276, 'a')},
      {"single-byte cut", std::string(1277, 'a'), std::string(1276, 'a')},
      {"half-width kana are single bytes", std::string(1300, '\xB1'), std::string(1276, '\xB1')},
      {"two-byte character ending at the limit", Repeat(kTwoByteChar, 638) + "x",
       Repeat(kTwoByteChar, 638)},
      {"two-byte character across the limit", "x" + Repeat(kTwoByteChar, 638),
       "x" + Repeat(kTwoByteChar, 637)},
      {"zero beyond the limit", std::string(1300, 'a') + '\0', std::string(1276, 'a')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EncodeZektrel(Filled(255), c.text), kHeader + Pixels('\0') + c.written);
  }
}

struct HeaderCase {
  const char* name;
  std::string file;
  bool accepted;
  // Null for refused files, where the test returns before calling it.
  bool (*black)(int x, int y);  // the pixels the file's 0xFF bytes make black
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

std::string Declaring(int rowBytes, int rows, std::size_t pixelBytes) {
  // Braces make a string of these two characters; parentheses would select the constructor that
  // takes a count and a character.
  std::string file{static_cast<char>(rowBytes), static_cast<char>(rows)};
  return file + std::string(pixelBytes, '\xFF');
}

class Header : public testing::TestWithParam<HeaderCase> {};

TEST_P(Header, IsAcceptedOnlyWithin32By88) {
  const HeaderCase& c = GetParam();
  if (!c.accepted) {
    EXPECT_THROW(ParseZektrel(c.file), ZektrelFormatError);
    return;
  }
  const ZektrelContents contents = ParseZektrel(c.file);
  // The contents report the size as declared, even though the image always has its full size.
  EXPECT_EQ(contents.rowBytes, static_cast<std::uint8_t>(c.file[0]));
  EXPECT_EQ(contents.rows, static_cast<std::uint8_t>(c.file[1]));
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    for (int x = 0; x < LevelImage::kWidth; ++x) {
      // ASSERT stops at the first wrong pixel, where EXPECT could report thousands.
      ASSERT_EQ(contents.image.At(x, y), c.black(x, y) ? 0 : 255) << "at " << x << ", " << y;
    }
  }
  EXPECT_FALSE(contents.textPresent);
}

// The sizes 33 and 89 come with all their pixel bytes, so the header alone is the reason to refuse
// them. A row of 16 bytes covers 64 pixels. A file cut after 100 bytes holds 400 pixels: three
// rows of 128 and 16 pixels of the fourth.
INSTANTIATE_TEST_SUITE_P(
    Zektrel, Header,
    testing::Values(
        HeaderCase{"EmptyFile", "", false, nullptr}, HeaderCase{"OneByte", "\x20", false, nullptr},
        HeaderCase{"Width0", Declaring(0, 88, 0), false, nullptr},
        HeaderCase{"Width33", Declaring(33, 88, 33 * 88), false, nullptr},
        HeaderCase{"Height0", Declaring(32, 0, 0), false, nullptr},
        HeaderCase{"Height89", Declaring(32, 89, 32 * 89), false, nullptr},
        HeaderCase{"Width1", Declaring(1, 88, 88), true, [](int x, int) { return x < 4; }},
        HeaderCase{"Height1", Declaring(32, 1, 32), true, [](int, int y) { return y < 1; }},
        HeaderCase{"Full", Declaring(32, 88, 2816), true, [](int, int) { return true; }},
        HeaderCase{"TopLeftOnly", Declaring(16, 44, 16 * 44), true,
                   [](int x, int y) { return x < 64 && y < 44; }},
        // The file ends after 100 of its pixel bytes: the rest is white.
        HeaderCase{"EndsInsideTheRows", Declaring(32, 88, 100), true,
                   [](int x, int y) { return y * 128 + x < 400; }}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReadTextCase {
  const char* name;
  int rowBytes;
  int rows;
  std::string afterRows;
  // True as soon as one byte follows the declared rows, so a lone zero byte means text that is
  // present but empty.
  bool present;
  std::string text;
};

void PrintTo(const ReadTextCase& c, std::ostream* os) { *os << c.name; }

class ReadText : public testing::TestWithParam<ReadTextCase> {};

TEST_P(ReadText, RunsFromTheDeclaredRowsToAZeroOr4095Bytes) {
  const ReadTextCase& c = GetParam();
  // The length follows the declared size and not the full one: with a 1 by 1 header the text
  // starts at offset 3. Zero bytes are white pixels, so the image must equal a new one.
  const std::string rows(static_cast<std::size_t>(c.rowBytes * c.rows), '\0');
  const ZektrelContents contents = ParseZektrel(
      std::string{static_cast<char>(c.rowBytes), static_cast<char>(c.rows)} + rows + c.afterRows);
  EXPECT_EQ(contents.textPresent, c.present);
  EXPECT_EQ(contents.text, c.text);
  EXPECT_EQ(contents.image, LevelImage());
}

INSTANTIATE_TEST_SUITE_P(
    Zektrel, ReadText,
    testing::Values(ReadTextCase{"EndsAfterTheRows", 32, 88, "", false, ""},
                    ReadTextCase{"OneZeroByte", 32, 88, std::string(1, '\0'), true, ""},
                    ReadTextCase{"Text", 32, 88, "a\r\nb", true, "a\r\nb"},
                    ReadTextCase{"UpToTheFirstZero", 32, 88, std::string("ab\0cd", 5), true, "ab"},
                    ReadTextCase{"Beyond4095Ignored", 32, 88, std::string(4095, 'a') + "bcd", true,
                                 std::string(4095, 'a')},
                    ReadTextCase{"AfterAShortHeader", 1, 1, "hi", true, "hi"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Zektrel, FourLevelImagesAndTextsComeBackUnchanged) {
  std::mt19937 random(7);
  const auto randomText = [&random](std::size_t length) {
    std::string text(length, '\0');
    // Gives 1 to 255; a zero would end the text early and break the comparison.
    for (char& c : text) c = static_cast<char>(1 + random() % 255);
    return text;
  };
  // The longest text is exactly at the encoder's limit, so nothing is cut, whichever bytes happen
  // to form pairs.
  const std::optional<std::string> texts[] = {std::nullopt, randomText(1), randomText(700),
                                              randomText(1276)};
  unsigned seed = 0;
  for (const auto& text : texts) {
    SCOPED_TRACE(text ? std::to_string(text->size()) + " bytes of text" : "no text");
    const LevelImage image = RandomLevels(seed++);
    const ZektrelContents back = ParseZektrel(EncodeZektrel(image, text));
    EXPECT_EQ(back.image, image);
    EXPECT_EQ(back.textPresent, text.has_value());
    // Parsed contents hold an empty string when there is no text, so textPresent alone tells the
    // two apart.
    EXPECT_EQ(back.text, text.value_or(""));
  }
}

}  // namespace
}  // namespace zektrel
