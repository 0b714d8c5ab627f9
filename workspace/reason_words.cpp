/*
 * Turns a library's reason into the window's Japanese by looking for the first table row whose
 * words begin it. Depending on the row, the rest of the reason is dropped or follows in
 * parentheses, and a reason no row matches passes through unchanged.
 */
#include "workspace/reason_words.h"

#include <array>

#include "batch/convert_file.h"
#include "datafile/zektrel_file.h"
#include "datafile/zektrel_format.h"

namespace zektrel {
namespace {

// The system's own text (strerror) is in the user's language already; it follows in parentheses.
constexpr std::array kReasonWords = {
    ReasonWords{"Premature end of JPEG file", "途中で切れています (足りない部分は灰色になります)",
                false},
    ReasonWords{"not a picture", "画像ではありません。開ける形式の画像か確かめてください", false},
    ReasonWords{"not a JPEG",
                "中身が JPEG ではありません。拡張子が中身と合っているか確かめてください", false},
    ReasonWords{"not a PNG",
                "中身が PNG ではありません。拡張子が中身と合っているか確かめてください", false},
    ReasonWords{"not a BMP",
                "中身が BMP ではありません。拡張子が中身と合っているか確かめてください", false},
    ReasonWords{kTooSmallPictureReason,
                "128 × 88 より小さい画像です。「全体」をｵﾝにすると拡大して変換できます", false},
    ReasonWords{kEmptyPictureReason, "ﾌｧｲﾙが空です", false},
    ReasonWords{"output exists",
                ".zkt ﾌｧｲﾙが既にあります。置き換えるには「既にある .zkt ﾌｧｲﾙを置き換える」を"
                "ｵﾝにしてください",
                false},
    ReasonWords{"truncated:", "途中で切れています", true},
    ReasonWords{kZektrelFormatReason, ".zkt ﾌｧｲﾙではありません", true},
    ReasonWords{kZektrelWriteReason,
                "書き込めません。空き容量と書き込みの権限を確かめるか、別のﾌｫﾙﾀﾞを選んでください",
                true},
    ReasonWords{"a folder", "ﾌｫﾙﾀﾞです。ﾌｫﾙﾀﾞの画像は 一括変換 で変換できます", false},
};

}  // namespace

std::string WindowReason(std::string_view reason) {
  for (const ReasonWords& row : kReasonWords) {
    // The first match wins, so a row whose words begin another row's has to stand after it.
    if (!reason.starts_with(row.zkt)) continue;
    std::string words(row.window);
    if (row.keepsDetail) {
      std::string_view detail = reason.substr(row.zkt.size());
      // Strips the separator left after the row's words: "truncated: 12 rows" leaves " 12 rows",
      // then "12 rows", and gives "途中で切れています (12 rows)".
      while (!detail.empty() && (detail.front() == ' ' || detail.front() == ':')) {
        detail.remove_prefix(1);
      }
      // A reason with nothing after the row's words gets no empty parentheses.
      if (!detail.empty()) words += " (" + std::string(detail) + ")";
    }
    return words;
  }
  return std::string(reason);
}

}  // namespace zektrel
