#include "cli/append_text.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "cli/messages.h"
#include "cli/report.h"
#include "datafile/text.h"
#include "datafile/zektrel_format.h"
#include "engine/input_file.h"
#include "source/reason_format.h"

namespace zektrel {

namespace {

// The most UTF-8 that the 1,276 bytes a .zkt file keeps can come from: a half-width katakana
// takes three bytes for one; three more for a character cut at the end of what is read.
constexpr std::size_t kMostUsefulBytes = 3 * kZektrelMaxWrittenText + 3;

// Blanks around the text are skipped, but only this far: a file (or a pipe, or a device) that
// gives more without the text ending is not a text.
constexpr std::size_t kMostBytes = std::size_t{1} << 20;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Reads what a descriptor gives, a block at a time, up to kMostBytes.
class Reader {
 public:
  explicit Reader(int fd) : fd_(fd) {}
  // The next byte, or -1 at the end.
  int Next() {
    if (at_ == size_) {
      if (read_ >= kMostBytes) {
        throw AppendTextError("more than " + MegabytesText(kMostBytes) +
                              " without the end of its text (a text is at most " +
                              std::to_string(kZektrelMaxWrittenText) +
                              " bytes once encoded); it is not read further");
      }
      ssize_t got;
      do {
        got = read(fd_, block_, sizeof block_);
      } while (got < 0 && errno == EINTR);
      if (got < 0) throw AppendTextError(UnreadableReason(errno));
      size_ = static_cast<std::size_t>(got);
      read_ += size_;
      at_ = 0;
      if (size_ == 0) return -1;
    }
    return static_cast<unsigned char>(block_[at_++]);
  }

 private:
  int fd_;
  char block_[4096];
  std::size_t at_ = 0;
  std::size_t size_ = 0;
  std::size_t read_ = 0;
};

struct Useful {
  std::string utf8;       // from the first byte that is not blank
  bool more = false;      // text goes on after it
  std::size_t zeros = 0;  // zero bytes among the blanks skipped before and after it
};

// Only as much as the file can keep is read: the blanks before the text are skipped, the text is
// read up to kMostUsefulBytes, and past that only a run of blanks up to the end (which trimming
// would take off) is looked for.
Useful ReadUseful(int fd) {
  Reader in(fd);
  Useful useful;
  int c = in.Next();
  // Windows editors start UTF-8 files with a byte order mark; it is no part of the text.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string start;
  while (c >= 0 && start.size() < kByteOrderMark.size() &&
         static_cast<char>(c) == kByteOrderMark[start.size()]) {
    start.push_back(static_cast<char>(c));
    c = in.Next();
  }
  if (start != kByteOrderMark) useful.utf8 = start;
  const auto skipBlanks = [&] {
    for (; c >= 0 && IsBlank(static_cast<char>(c)); c = in.Next()) useful.zeros += c == 0;
  };
  if (useful.utf8.empty()) skipBlanks();
  for (; c >= 0 && useful.utf8.size() < kMostUsefulBytes; c = in.Next()) {
    useful.utf8.push_back(static_cast<char>(c));
  }
  skipBlanks();
  useful.zeros +=
      static_cast<std::size_t>(std::count(useful.utf8.begin(), useful.utf8.end(), '\0'));
  useful.more = c >= 0;
  if (useful.more) {
    // A character cut at the end of what was read is no part of the text that is kept.
    std::size_t end = useful.utf8.size();
    std::size_t back = 0;
    while (back < 3 && end > back && (useful.utf8[end - 1 - back] & 0xC0) == 0x80) ++back;
    if (end > back && (useful.utf8[end - 1 - back] & 0x80) != 0) {
      useful.utf8.resize(end - 1 - back);
    }
  }
  return useful;
}

// What a .zkt file drops of `text` (code page 932): after a zero byte, or past its length;
// nothing when it keeps it all. `more`: text went on past what was read.
std::optional<std::string> CutWarning(const std::string& text, bool more) {
  const std::size_t kept = KeptText(text).size();
  if (kept == text.size() && !more) {
    return std::nullopt;
  }
  const std::string dropped =
      more ? "the rest is not read" : std::to_string(text.size() - kept) + " bytes are dropped";
  if (const std::size_t zero = text.find('\0'); zero <= kZektrelMaxWrittenText) {
    return "the text holds a zero byte after " + std::to_string(zero) +
           " bytes; a .zkt file's text ends there, so " + dropped;
  }
  if (more) {
    return "the text is longer than the " + std::to_string(kZektrelMaxWrittenText) +
           " bytes in Shift-JIS a .zkt file keeps, so " + dropped;
  }
  return "the text is " + std::to_string(text.size()) +
         " bytes in Shift-JIS; the file keeps the whole characters of its first " +
         std::to_string(kZektrelMaxWrittenText) + ", so " + dropped;
}

}  // namespace

AppendText ReadAppendText(const std::string& file, const std::optional<std::string>& substitute) {
  Useful useful;
  if (file == "-") {
    useful = ReadUseful(STDIN_FILENO);
  } else {
    // A pipe (a shell's <(...)) or a device is read as it comes; a folder is refused.
    std::optional<InputFile> text;
    try {
      text.emplace(file, InputFile::Accept::PlainFileOrStream);
    } catch (const InputFileError& error) {
      throw AppendTextError(error.what());
    }
    useful = ReadUseful(text->Descriptor());
  }
  AppendText read;
  try {
    std::string text;
    if (substitute) {
      SubstitutedText written = Utf8ToCp932Substituting(ToCrLf(useful.utf8), *substitute);
      text = std::move(written.cp932);
      read.substituted = std::move(written.replaced);
    } else {
      text = Utf8ToCp932(ToCrLf(useful.utf8));
    }
    // Blanks before the end of the file are text as long as more text follows.
    if (!useful.more) text = TrimAppendText(text);
    if (!text.empty()) read.text = std::move(text);
  } catch (const TextEncodingError& error) {
    throw AppendTextError(error.what());
  }
  if (read.text) read.warning = CutWarning(*read.text, useful.more);
  if (!read.warning && useful.zeros > 0) {
    read.warning = "the file holds " + Grouped(static_cast<std::int64_t>(useful.zeros)) +
                   " zero bytes, which are no part of a text; they are skipped as blanks";
  }
  return read;
}

std::optional<AppendText> ReadAppendTextOrReport(const std::string& file, std::ostream& err,
                                                 bool warn,
                                                 const std::optional<std::string>& substitute) {
  AppendText read;
  try {
    read = ReadAppendText(file, substitute);
  } catch (const AppendTextError& error) {
    Report(err, {file, error.what()});
    return std::nullopt;
  }
  if (read.warning && warn) Report(err, {file, kWarning, *read.warning});
  for (const std::string& character : read.substituted) {
    Report(err, {file, kWarning, Substituted(character, *substitute)});
  }
  return read;
}

}  // namespace zektrel
