/*
 * Turns a failed conversion into words for the command line and for the window. A constant table
 * holds the wording of each kind of fault, in the enum's order. WriteFailure and FolderFailure
 * sort a system error code into a kind with WriteFault, compose the command line's text themselves
 * and pick the detail that the window's sentence needs: a folder, a path or the system's message.
 * WindowWords then joins the detail to the row's words, except for a picture's own failure, which
 * brings its own.
 */
#include "batch/conversion_faults.h"

#include <array>
#include <cerrno>

#include "datafile/zektrel_file.h"

namespace zektrel {
namespace {

using enum ConversionFault;

// RowOf indexes this table by the enum's value, so a row's position matters. Braces mark a varying
// part. Fixed in convert_file.cpp copies the zkt words of EmptyPicture, TooSmall and OutOfMemory
// as they stand into the reason, so those must keep no varying part.
constexpr std::array kConversionFaults = {
    ConversionFaultRow{Picture, {"{the picture's reason}", "{}"}},
    ConversionFaultRow{EmptyPicture, {"the file is empty", "ﾌｧｲﾙが空です"}},
    ConversionFaultRow{TooSmall,
                       {"smaller than 128 × 88",
                        "128 × 88 より小さい画像です。「全体」をｵﾝにすると拡大して変換できます"}},
    ConversionFaultRow{
        CropOutside,
        {"{the crop and the picture's size}", "指定した範囲が画像からはみ出しています ({})"}},
    ConversionFaultRow{
        OutputExists,
        {"output exists: {path}",
         ".zkt ﾌｧｲﾙが既にあります。置き換えるには「既にある .zkt ﾌｧｲﾙを置き換える」を"
         "ｵﾝにしてください"}},
    ConversionFaultRow{
        OutputIsInput,
        {"output is an input: {path}",
         "変換する画像に上書きすることになります。別の保存先ﾌｫﾙﾀﾞを選んでください ({})"}},
    ConversionFaultRow{
        SameOutput,
        {"same output as {input}: {path}",
         "ほかの画像と保存先が同じになります。同じ名前の画像は別々に変換してください "
         "({})"}},
    ConversionFaultRow{PreviewIsOutput,
                       {"the preview would be the .zkt file: {path}",
                        "ﾌﾟﾚﾋﾞｭｰが .zkt ﾌｧｲﾙと同じ名前になります ({})"}},
    ConversionFaultRow{NoPreviewBeside,
                       {"no preview is made beside a device or FIFO: {path} ({how to name it})",
                        "ﾃﾞﾊﾞｲｽの隣にはﾌﾟﾚﾋﾞｭｰを作れません ({})"}},
    ConversionFaultRow{
        NotAnEarlierOutput,
        {"not a PNG zkt wrote, which is all -f replaces: {path} ({how to name it})",
         "同じ名前の PNG ﾌｧｲﾙがあります。このｿﾌﾄが書いたものではないので置き換えません "
         "({})"}},
    ConversionFaultRow{
        NoSpace,
        {"cannot write the output: {path} ({the system's reason})",
         "空き容量が足りないので ﾌｫﾙﾀﾞ {} に書き込めません。空きを作るか、別のﾌｫﾙﾀﾞを"
         "選んでください"}},
    ConversionFaultRow{NoWriteRights,
                       {"cannot write the output: {path} ({the system's reason})",
                        "ﾌｫﾙﾀﾞ {} に書き込む権限がありません。権限を確かめるか、別のﾌｫﾙﾀﾞを選んで"
                        "ください"}},
    ConversionFaultRow{NoFolder,
                       {"cannot write the output: {path} ({the system's reason})",
                        "ﾌｫﾙﾀﾞ {} がありません。ﾌｫﾙﾀﾞを作るか、別のﾌｫﾙﾀﾞを選んでください"}},
    ConversionFaultRow{FileInTheWay,
                       {"cannot create the folder: {the system's reason} | cannot write the "
                        "output: {path} ({the system's reason})",
                        "{} はﾌｫﾙﾀﾞではなくﾌｧｲﾙなので、その中には保存できません。別のﾌｫﾙﾀﾞを選んで"
                        "ください"}},
    ConversionFaultRow{FolderInTheWay,
                       {"cannot write the output: {path} ({the system's reason})",
                        "同じ名前のﾌｫﾙﾀﾞがあるので保存できません ({})"}},
    ConversionFaultRow{
        CannotWrite,
        {"cannot write the output: {path} ({the system's reason}) | cannot create "
         "the folder: {the system's reason}",
         "書き込めません。空き容量と書き込みの権限を確かめるか、別のﾌｫﾙﾀﾞを選んでください "
         "({})"}},
    ConversionFaultRow{
        NotAZkt,
        {"not a .zkt file: {why}",
         ".zkt ﾌｧｲﾙではありません。このｿﾌﾄか zkt で保存したﾌｧｲﾙか確かめてください ({})"}},
    ConversionFaultRow{ZktCutShort,
                       {"truncated: {bytes} of {whole} bytes",
                        "途中で切れた .zkt ﾌｧｲﾙです。元の画像から変換し直してください ({})"}},
    ConversionFaultRow{
        OutOfMemory,
        {"too large", "ﾒﾓﾘが足りません。ほかのｱﾌﾟﾘを閉じてからもう一度試してください"}},
    ConversionFaultRow{Other, {"{the reason}", "変換できません ({})"}},
};

// A kind added in the middle of the enum without its row shifts every later value by one, and the
// comparison fails at the row where it was left out.
constexpr bool OnePerFaultInOrder() {
  for (std::size_t i = 0; i < kConversionFaults.size(); ++i) {
    if (static_cast<std::size_t>(kConversionFaults[i].fault) != i) return false;
  }
  // Catches rows missing at the end, which the loop cannot see: a table stopping at OutOfMemory
  // would still match position by position. This relies on Other staying the enum's last value.
  return kConversionFaults.back().fault == Other;
}
static_assert(OnePerFaultInOrder(), "one row per ConversionFault, in its order");

// The kind of a refused write or folder, by the system's reason. A file already there is in the
// way of a folder; an output already there is told apart before (OutputExists).
ConversionFault WriteFault(std::error_code code) {
  // std::errc has no name for a used-up quota, so EDQUOT is compared by number.
  if (code == std::errc::no_space_on_device || code.value() == EDQUOT) return NoSpace;
  if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted ||
      code == std::errc::read_only_file_system) {
    return NoWriteRights;
  }
  if (code == std::errc::no_such_file_or_directory) return NoFolder;
  // An existing file is in the way only when a folder is being made; WriteFailure overrides this
  // answer for a file's own path.
  if (code == std::errc::not_a_directory || code == std::errc::file_exists) return FileInTheWay;
  if (code == std::errc::is_a_directory) return FolderInTheWay;
  return CannotWrite;
}

// The folder the window's words name: for a missing one the first of its parents that is not
// there, the one to make.
std::string FolderNamed(const std::filesystem::path& folder, ConversionFault fault) {
  std::filesystem::path named = folder;
  if (fault == NoFolder) {
    std::error_code error;
    // With only /a there, /a/b/c climbs to /a/b and stops, as its parent exists. The comparison
    // with the parent ends the climb at the root, which is its own parent, and a relative path
    // ends at its first part. A check that fails counts as not there, since the error is taken
    // instead of thrown.
    while (named.has_parent_path() && named.parent_path() != named &&
           !std::filesystem::exists(named.parent_path(), error)) {
      named = named.parent_path();
    }
  }
  return named.string();
}

// The file in the way of `folder`: the first part of its path that is there and no folder.
std::string FileInTheWayOf(const std::filesystem::path& folder) {
  std::filesystem::path part;
  // Grows the path from its front: if /a/b is a file, /a/b/c is tried as /, /a and /a/b, and the
  // last is returned. When no part is such a file, the loop runs out and the whole folder path is
  // the answer.
  for (const std::filesystem::path& name : folder) {
    part /= name;
    std::error_code error;
    if (std::filesystem::exists(part, error) && !std::filesystem::is_directory(part, error)) {
      break;
    }
  }
  return part.string();
}

}  // namespace

std::span<const ConversionFaultRow> ConversionFaultRows() { return kConversionFaults; }

// The index is not checked at run time; the static_assert above is what ties each enum value to
// its row.
const ConversionFaultRow& RowOf(ConversionFault fault) {
  return kConversionFaults[static_cast<std::size_t>(fault)];
}

std::string WindowWords(const ConversionReason& reason) {
  // The row for Picture is only a placeholder, so the reason's own PictureFault supplies the
  // words.
  if (reason.fault == Picture) return WindowWords(reason.picture);
  return WindowWords(RowOf(reason.fault).words, reason.detail);
}

ConversionReason WriteFailure(const std::filesystem::path& path, std::error_code code) {
  ConversionFault fault = WriteFault(code);
  // Here the code speaks of the output itself, not of a part of its folder, so FileInTheWay would
  // name the wrong thing. OutputFailure turns this code into OutputExists before it gets here.
  if (code == std::errc::file_exists) fault = CannotWrite;
  std::string text =
      std::string(kZektrelWriteReason) + ": " + path.string() + " (" + code.message() + ")";
  std::string detail;
  // The detail must suit the row's window sentence: a folder where that sentence speaks of one,
  // the output's path where a folder has its name, and otherwise the system's message.
  switch (fault) {
    case NoSpace:
    case NoWriteRights:
    case NoFolder:
      detail = FolderNamed(path.parent_path(), fault);
      break;
    case FileInTheWay:
      detail = FileInTheWayOf(path.parent_path());
      break;
    case FolderInTheWay:
      detail = path.string();
      break;
    default:
      detail = code.message();
  }
  return {fault, std::move(text), std::move(detail)};
}

ConversionReason FolderFailure(const std::filesystem::path& folder, std::error_code code) {
  const ConversionFault fault = WriteFault(code);
  // The text leaves out which folder it was; CreateOutputFolders adds that in the reason's path.
  std::string text = "cannot create the folder: " + code.message();
  std::string detail;
  switch (fault) {
    case NoSpace:
    case NoWriteRights:
      // The folder itself could not be made, so the place that lacks space or rights is its
      // parent. FolderNamed climbs further only for NoFolder, so it returns this parent unchanged.
      detail = FolderNamed(folder.parent_path(), fault);
      break;
    case FileInTheWay:
      // The folder's own last part is searched too, as a file may have exactly the name wanted;
      // WriteFailure starts from the output's parent instead.
      detail = FileInTheWayOf(folder);
      break;
    default:
      detail = code.message();
  }
  // The rows of these two kinds are worded for writing an output file, so they become CannotWrite.
  // Its detail is the system's message, which the default case above has already set for both.
  return {fault == FolderInTheWay || fault == NoFolder ? CannotWrite : fault, std::move(text),
          std::move(detail)};
}

}  // namespace zektrel
