/*
 * Keeps one constant table that gives each picture fault its two wordings and its weight as a
 * warning, with the fault's enumerator value as the row index. Lookups index the table directly,
 * so its order is a rule, checked at compile time. A PictureReason carries the fault, a finished
 * text and a detail: the window's sentence is put together from the fault's row and the detail
 * when it is asked for, while the line of warnings joins the finished texts as they stand.
 */
#include "source/picture_faults.h"

#include <array>
#include <cerrno>
#include <cstring>

namespace zektrel {
namespace {

using enum PictureFault;
using enum WarningWeight;

// The system's words (strerror) are in the user's language already; the libraries' are not, and
// follow in parentheses for whoever wants to look them up.
constexpr std::array kPictureFaults = {
    PictureFaultRow{Missing,
                    {"cannot be read: {the system's reason}",
                     "見つかりません。移動したか名前が変わっていないか確かめてください"},
                    None},
    PictureFaultRow{NoRights,
                    {"cannot be read: {the system's reason}",
                     "読み込む権限がありません。権限を確かめてください"},
                    None},
    PictureFaultRow{
        Unreadable, {"cannot be read: {the system's reason}", "読み込めません ({})"}, None},
    PictureFaultRow{
        Folder,
        {"not a plain file (a folder)", "ﾌｫﾙﾀﾞです。ﾌｫﾙﾀﾞの画像は ﾌｧｲﾙ → 一括変換 で変換できます"},
        None},
    PictureFaultRow{NotAFile,
                    {"not a plain file ({a FIFO, a device, a socket})",
                     "普通のﾌｧｲﾙではないので読み込めません ({})"},
                    None},
    PictureFaultRow{Empty, {"not a picture (an empty file)", "ﾌｧｲﾙが空です"}, None},
    PictureFaultRow{NotAPicture,
                    {"not a picture (starts with {its first bytes})",
                     "画像ではありません。JPEG や PNG などの画像か確かめてください"},
                    None},
    PictureFaultRow{NotTheFormat,
                    {"not a {format} ({what it holds})",
                     "形式の印はありますが、その形式の画像ではありません ({})"},
                    None},
    PictureFaultRow{Damaged,
                    {"damaged {format} ({the reader's reason}) | damaged {format} ({the reader's "
                     "reason}) after row {n} of {height} | too many passes over the picture ({how "
                     "many}) | too many passes over the picture ({how many}) after row {n} of "
                     "{height}",
                     "画像が壊れているので読み込めません ({})"},
                    None},
    PictureFaultRow{Unsupported,
                    {"{the kind of picture}, not supported | unsupported sampling ({the "
                     "sampling})",
                     "この種類の画像には対応していません ({})"},
                    None},
    PictureFaultRow{TooLarge,
                    {"picture too large ({width × height} pixels, at most {limit} pixels) | {wider "
                     "or taller} than the JPEG library allows ({size})",
                     "画像が大きすぎて読み込めません ({})"},
                    None},
    PictureFaultRow{TooLargeForFile,
                    {"picture too large for its file size ({the size and the budget}) | needs more "
                     "memory than its file size allows",
                     "ﾌｧｲﾙの大きさに比べて画像が大きすぎます。途中で切れているか壊れています ({})"},
                    None},
    PictureFaultRow{OutOfMemory,
                    {"not enough memory to {what}",
                     "ﾒﾓﾘが足りません。ほかのｱﾌﾟﾘを閉じてからもう一度試してください"},
                    None},
    PictureFaultRow{NoReader,
                    {"cannot read {format} pictures: {what is missing}",
                     "この形式を読む部品がｲﾝｽﾄｰﾙされていません ({})"},
                    None},
    PictureFaultRow{
        DecodeFailed, {"{the decoder's reason}", "画像を最後まで読み込めませんでした ({})"}, None},
    PictureFaultRow{Changed,
                    {"changed since it was opened",
                     "開いた後でﾌｧｲﾙが書き換えられました。もう一度開いてください"},
                    None},
    PictureFaultRow{
        JpegCutShort,
        {"Premature end of JPEG file", "途中で切れています (足りない部分は灰色になります)"},
        Damage},
    PictureFaultRow{GifCutShort,
                    {"cut short: the GIF has no end, what is missing is white",
                     "途中で切れています (足りない部分は白になります)"},
                    Damage},
    PictureFaultRow{Flawed, {"{the reader's warning}", "傷があります ({})"}, Damage},
    PictureFaultRow{NamedAsOther,
                    {"read as {format} by its content, though its name ends in {extension}",
                     "名前の拡張子とは違う形式です。中身のとおり {} として読み込みました"},
                    Notice},
};

// Compares each row's enumerator value with its index, so a swapped, doubled or skipped row stops
// the build: without Folder's row, index 3 would hold NotAFile, whose value is 4.
constexpr bool OnePerFaultInOrder() {
  for (std::size_t i = 0; i < kPictureFaults.size(); ++i) {
    if (static_cast<std::size_t>(kPictureFaults[i].fault) != i) return false;
  }
  // A table that merely stops early would pass the loop, since its remaining rows still match
  // their indices; the last row settles that. A fault added after NamedAsOther must be named here
  // instead.
  return kPictureFaults.back().fault == NamedAsOther;
}
static_assert(OnePerFaultInOrder(), "one row per PictureFault, in its order");

}  // namespace

std::span<const PictureFaultRow> PictureFaultRows() { return kPictureFaults; }

// The enumerator's value is the index, so Empty, value 5, finds row 5. There is no bounds check:
// the argument must be a declared enumerator. The reference stays valid for the whole run.
const PictureFaultRow& RowOf(PictureFault fault) {
  return kPictureFaults[static_cast<std::size_t>(fault)];
}

// Only the fault and the detail go into the window's words; changing a reason's text does not
// change them.
std::string WindowWords(const PictureReason& reason) {
  return WindowWords(RowOf(reason.fault).words, reason.detail);
}

PictureReason OpenFailure(const std::string& text, int systemError, bool folder) {
  // With no system error there are no system words either, so the text serves as the detail too.
  if (systemError == 0) return {folder ? Folder : NotAFile, text, text};
  // ENOTDIR means that a part of the path is not a folder, so no such file can exist. Numbers not
  // listed, such as EIO, end as Unreadable, whose words have a place for the detail.
  const PictureFault fault = systemError == ENOENT || systemError == ENOTDIR ? Missing
                             : systemError == EACCES || systemError == EPERM ? NoRights
                                                                             : Unreadable;
  // A later strerror call may overwrite its buffer; the detail is a string and keeps its own copy.
  return {fault, text, std::strerror(systemError)};
}

std::string WarningsText(const std::vector<PictureReason>& warnings) {
  std::string text;
  // The separator goes in front of a warning once there is text before it: "a" and "b" give "a;
  // b", one warning stands alone, and an empty list gives an empty string.
  for (const PictureReason& warning : warnings) text += (text.empty() ? "" : "; ") + warning.text;
  return text;
}

}  // namespace zektrel
