#pragma once

#include <string>
#include <vector>

#include "engine/settings_check.h"
#include "presets/preset_store.h"

namespace zektrel {

// The messages the commands show, one per failure.
inline constexpr char kOpenFailedMessage[] = "ﾌｧｲﾙ読み込みｴﾗｰ";
inline constexpr char kConversionFailedMessage[] = "画像変換失敗";
inline constexpr char kSaveFailedMessage[] = "ﾌｧｲﾙ保存失敗";
inline constexpr char kDataFormatMessage[] = "ﾌｧｲﾙﾌｫｰﾏｯﾄ不正";
inline constexpr char kDataReadFailedMessage[] = "ﾌｧｲﾙ読込失敗";
inline constexpr char kNoPictureMessage[] = "画像が読み込まれていません";
// 変換 after a .zkt file was opened: it holds the result, not a picture to convert.
inline constexpr char kNoPictureInZktMessage[] =
    ".zkt ﾌｧｲﾙには変換する元の画像がありません。画像を開いてください";
// Settings no conversion is made with (the second line names the setting, RefusedSettingsReason).
inline constexpr char kSettingsRefusedMessage[] = "この設定では変換できません";
// The edited text holds a character that Shift-JIS, the handheld's code, has no place for.
inline constexpr char kUnencodableMessage[] = "ﾃｷｽﾄに保存できない文字があります: ";
// What the editor offers instead at first: the character zkt's --substitute writes by default.
inline constexpr char kTextSubstitute[] = "?";
// The question above the field where the substitute is chosen; after a refusal, its reason first.
inline std::string SubstituteQuestion(const std::string& character, const std::string& refusal) {
  return (refusal.empty() ? "" : refusal + "\n") + kUnencodableMessage + character +
         "\n代わりに保存する文字 (Shift-JIS の1文字、ｷｬﾝｾﾙで編集に戻ります):";
}
// What was typed is not one character Shift-JIS holds (the rule of zkt's --substitute).
inline std::string NotASubstituteReason(const std::string& typed) {
  return typed.empty() ? std::string("文字が入力されていません")
                       : "「" + typed + "」は Shift-JIS で保存できる1文字ではありません";
}
inline std::string SubstitutedStatus(const std::string& substitute) {
  return "「" + substitute + "」に置き換えた文字: ";
}
// Save with nothing converted, before any dialog opens.
inline constexpr char kNothingToSaveMessage[] = "保存する画像がありません";
// The chosen file is the picture that was opened: saving would destroy it.
inline constexpr char kSaveOverSourceMessage[] = "元の画像ﾌｧｲﾙには保存できません";
// Closing with an image or a text that changed since the last open or save.
inline constexpr char kSaveChangesQuestion[] = "変更が保存されていません。保存しますか?";

// Lines in the status bar, followed by the file's name.
inline constexpr char kUnsupportedStatus[] = "対応していないﾌｧｲﾙです: ";
inline constexpr char kNothingToPasteStatus[] = "貼り付けられる画像がありません";
// The name a pasted picture is opened under (its format comes from its bytes), and why it
// cannot be when there is no temporary folder to keep it in.
inline constexpr char kPastedName[] = "貼り付けた画像";
inline constexpr char kNoPasteFolderReason[] =
    "一時ﾌｫﾙﾀﾞを作れないので開けません。一時ﾌｫﾙﾀﾞ (TMPDIR) の空き容量と権限を確かめてください";
inline constexpr char kSavedStatus[] = "保存しました: ";
// Saved while the previews were older than the settings: what was written is what they show.
inline constexpr char kSavedStaleStatus[] = "設定を変える前の変換結果を保存しました: ";

// The batch conversion: the question when several pictures are dropped (after their number),
// the progress dialog's caption, and the summary's pieces around the numbers.
inline constexpr char kBatchQuestion[] = " 枚の画像を今の設定で一括変換しますか?";
inline constexpr char kBatchTitle[] = "一括変換";
inline constexpr char kBatchNoPictures[] = "一括変換する画像がありません";
inline constexpr char kBatchConverted[] = " 枚を変換しました";
inline constexpr char kBatchFailed[] = " 枚は変換できませんでした";
inline constexpr char kBatchDamaged[] = " 枚は傷があるまま変換しました";
// Converted whole, with something worth knowing (a name that says another format).
inline constexpr char kBatchNoticed[] = " 枚には注意があります";
inline constexpr char kBatchFolderFailed[] = "保存先ﾌｫﾙﾀﾞを作れません。別のﾌｫﾙﾀﾞを選んでください";
inline constexpr char kBatchSkipped[] = " 枚は .zkt ﾌｧｲﾙが既にあるので飛ばしました";
inline constexpr char kBatchLeft[] = " 枚は変換していません";
inline constexpr char kBatchCancelled[] = "一括変換を中止しました: ";

// 画像として書き出す: nothing converted yet, a PNG that could not be written, and the status line
// after one was (followed by the file's name).
inline constexpr char kNothingToExportMessage[] = "書き出す画像がありません";
inline constexpr char kExportFailedMessage[] = "画像の書き出し失敗";
inline constexpr char kExportedStatus[] = "書き出しました: ";

// Presets (設定 → 名前を付けて保存 / 読み込み): the messages, the question before one is
// replaced, the lines in the status bar (followed by the preset's name), and the reasons for a
// name or a set of settings that cannot be saved.
inline constexpr char kPresetSaveFailedMessage[] = "設定を保存できません";
inline constexpr char kPresetLoadFailedMessage[] = "設定を読み込めません";
inline constexpr char kNoPresetsMessage[] = "保存された設定はありません";
inline std::string PresetReplaceQuestion(const std::string& name) {
  return "設定「" + name + "」は既にあります。置き換えますか?";
}
inline constexpr char kPresetSavedStatus[] = "設定を保存しました: ";
inline constexpr char kPresetLoadedStatus[] = "設定を読み込みました: ";
inline std::string PresetNameReason(PresetNameFault fault) {
  switch (fault) {
    case PresetNameFault::Empty:
      return "名前を入力してください";
    case PresetNameFault::Slash:
      return "名前に「/」は使えません";
    case PresetNameFault::Dot:
      return "名前を「.」で始めることはできません";
    case PresetNameFault::Control:
      return "名前に制御文字は使えません";
    case PresetNameFault::TooLong:
      break;
  }
  return "名前が長すぎます (" + std::to_string(kMaxPresetNameBytes) + " ﾊﾞｲﾄまで)";
}
// The status line for settings that change nothing of this conversion, each by its caption.
inline std::string UnusedSettingsStatus(const std::vector<UnusedSetting>& unused) {
  std::string line = "効果のない設定:";
  for (const UnusedSetting& setting : unused) {
    line += " " + std::string(setting.setting.caption.empty() ? setting.setting.option
                                                              : setting.setting.caption);
    switch (setting.cause) {
      case UnusedSetting::Cause::LevelMethod:
        line += " (この原色方法では使われません)";
        break;
      case UnusedSetting::Cause::Crop:
        line += " (範囲を指定しているため)";
        break;
      case UnusedSetting::Cause::Fit:
        line += " (全体を表示しているため)";
        break;
    }
  }
  return line;
}
inline std::string RefusedSettingsReason(const SettingsRefusal& refusal) {
  const std::string caption(refusal.setting.caption);
  switch (refusal.kind) {
    case SettingsRefusal::Kind::BlackNotBelowWhite:
      return caption + "は白点より小さくしてください";
    case SettingsRefusal::Kind::DisplayNotRising:
      return caption + "は暗い順に大きくしてください";
    case SettingsRefusal::Kind::OutOfRange:
      break;
  }
  return caption + "が範囲外です";
}

}  // namespace zektrel
