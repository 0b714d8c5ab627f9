#pragma once

namespace zektrel {

// The messages the commands show, one per failure.
inline constexpr char kOpenFailedMessage[] = "ﾌｧｲﾙ読み込みｴﾗｰ";
inline constexpr char kConversionFailedMessage[] = "画像変換失敗";
inline constexpr char kSaveFailedMessage[] = "ﾌｧｲﾙ保存失敗";
inline constexpr char kDataFormatMessage[] = "ﾌｧｲﾙﾌｫｰﾏｯﾄ不正";
inline constexpr char kDataReadFailedMessage[] = "ﾌｧｲﾙ読込失敗";
inline constexpr char kNoPictureMessage[] = "画像が読み込まれていません";
// The edited text holds a character that Shift-JIS, the handheld's code, has no place for.
inline constexpr char kUnencodableMessage[] = "ﾃｷｽﾄに保存できない文字があります: ";
// Save with nothing converted, before any dialog opens.
inline constexpr char kNothingToSaveMessage[] = "保存する画像がありません";
// The chosen file is the picture that was opened: saving would destroy it.
inline constexpr char kSaveOverSourceMessage[] = "元の画像ﾌｧｲﾙには保存できません";
// Closing with an image or a text that changed since the last open or save.
inline constexpr char kSaveChangesQuestion[] = "変更が保存されていません。保存しますか?";

// Lines in the status bar, followed by the file's name.
inline constexpr char kUnsupportedStatus[] = "対応していないﾌｧｲﾙです: ";
inline constexpr char kSavedStatus[] = "保存しました: ";

// The batch conversion: the question when several pictures are dropped (after their number),
// the progress dialog's caption, and the summary's pieces around the numbers.
inline constexpr char kBatchQuestion[] = " 枚の画像を今の設定で一括変換しますか?";
inline constexpr char kBatchTitle[] = "一括変換";
inline constexpr char kBatchNoPictures[] = "一括変換する画像がありません";
inline constexpr char kBatchConverted[] = " 枚を変換しました";
inline constexpr char kBatchFailed[] = " 枚は変換できませんでした";
inline constexpr char kBatchCancelled[] = "一括変換を中止しました: ";

}  // namespace zektrel
