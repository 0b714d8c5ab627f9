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

}  // namespace zektrel
