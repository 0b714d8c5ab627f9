// The conversions of tests/engine/golden/cases.txt against the .zkt files that
// tests/engine/golden/make_golden.py computed in exact arithmetic, independently of this code:
// a drift in the extended steps, the window, the bands or a level method shows here even where
// the other tests compute their expectations through the same steps as the converter.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "datafile/zektrel_format.h"
#include "engine/convert.h"
#include "engine/setting_tables.h"

namespace zektrel {
namespace {

const std::string kGolden = ZEKTREL_GOLDEN_DIR;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A binary PPM (P6, maxval 255) as blue-green-red rows.
RgbImage ReadPpm(const std::string& path) {
  std::istringstream in(ReadFile(path));
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  in >> magic >> width >> height >> maxval;
  in.get();
  if (magic != "P6" || maxval != 255 || !in) throw std::runtime_error("not a P6 PPM: " + path);
  RgbImage image(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = image.Row(y);
    for (int x = 0; x < width; ++x) {
      char rgb[3];
      in.read(rgb, 3);
      row[3 * x] = static_cast<std::uint8_t>(rgb[2]);
      row[3 * x + 1] = static_cast<std::uint8_t>(rgb[1]);
      row[3 * x + 2] = static_cast<std::uint8_t>(rgb[0]);
    }
  }
  if (!in) throw std::runtime_error("PPM ends early: " + path);
  return image;
}

// The row of `table` that zkt names `name`.
template <class Table>
auto ValueNamed(const Table& table, const std::string& name) {
  for (const auto& row : table.rows) {
    if (row.label.name == name) return row.value;
  }
  throw std::runtime_error("no setting named " + name);
}

struct GoldenCase {
  std::string name, picture;
  ConversionSettings settings;
};

std::vector<GoldenCase> ReadCases() {
  std::istringstream lines(ReadFile(kGolden + "/cases.txt"));
  std::vector<GoldenCase> cases;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    GoldenCase c;
    std::string anchor, gray, levels;
    fields >> c.name >> c.picture >> anchor >> gray >> levels >> c.settings.brightness;
    c.settings.anchor = ValueNamed(kAnchors, anchor);
    c.settings.grayMethod = ValueNamed(kGrayMethods, gray);
    c.settings.levelMethod = ValueNamed(kLevelMethods, levels);
    cases.push_back(c);
  }
  return cases;
}

int DifferentPixels(const LevelImage& a, const LevelImage& b) {
  int different = 0;
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    for (int x = 0; x < LevelImage::kWidth; ++x) different += a.At(x, y) != b.At(x, y);
  }
  return different;
}

TEST(GoldenConversions, EqualTheExactComputation) {
  const std::vector<GoldenCase> cases = ReadCases();
  ASSERT_GE(cases.size(), 10u);
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RgbImage picture = ReadPpm(kGolden + "/" + c.picture + ".ppm");
    const LevelImage expected = ParseZektrel(ReadFile(kGolden + "/" + c.name + ".zkt")).image;

    LevelImage whole;
    DitherGenerator dither;
    ConvertImage(picture.View(), c.settings, whole, dither);
    EXPECT_EQ(DifferentPixels(whole, expected), 0);
    EXPECT_EQ(EncodeZektrel(whole, std::nullopt), ReadFile(kGolden + "/" + c.name + ".zkt"));

    // The rows streamed in, as zkt converts.
    LevelImage streamed;
    DitherGenerator streamDither;
    ConvertRows(picture.Width(), picture.Height(), c.settings, streamed, streamDither,
                [&](int first, int end, const auto& addRow) {
                  for (int y = first; y < end; ++y) addRow(picture.Row(y));
                });
    EXPECT_EQ(DifferentPixels(streamed, expected), 0);
  }
}

}  // namespace
}  // namespace zektrel
