/*
 * Counts the bytes a text takes in code page 932 after trimming and words the result for the
 * editor's caption and for the question before a cut. Typed text first gets the conversion
 * EditText applies, so the caption counts what would be stored.
 */
#include "workspace/text_size.h"

#include "datafile/text.h"
#include "datafile/zektrel_format.h"

namespace zektrel {

TextSize MeasureText(std::string_view cp932) {
  const std::string trimmed = TrimAppendText(cp932);
  return {trimmed.size(), KeptText(trimmed).size()};
}

std::string TextSizeCaption(std::string_view utf8) {
  std::string cp932;
  // A character that code page 932 lacks ends the encoding, and the caption then says so in place
  // of a count.
  try {
    cp932 = Utf8ToCp932(ToCrLf(utf8));
  } catch (const TextEncodingError&) {
    return "保存できない文字があります";
  }
  const TextSize size = MeasureText(cp932);
  const std::string used =
      std::to_string(size.bytes) + " / " + std::to_string(kZektrelMaxWrittenText) + " ﾊﾞｲﾄ";
  if (size.kept < size.bytes) {
    return used + " (" + std::to_string(size.bytes - size.kept) + " ﾊﾞｲﾄは保存されません)";
  }
  return used + " (残り " + std::to_string(kZektrelMaxWrittenText - size.bytes) + ")";
}

std::string TextCutQuestion(const TextSize& size) {
  return "ﾃｷｽﾄの " + std::to_string(size.bytes - size.kept) +
         " ﾊﾞｲﾄは保存されません (保存されるのは先頭の " + std::to_string(size.kept) +
         " ﾊﾞｲﾄ)。保存しますか?";
}

}  // namespace zektrel
