#pragma once

#include <span>
#include <string>
#include <vector>

#include "source/fault_words.h"

namespace zektrel {

// Every kind of fault a picture's reading gives: why it was not loaded, or, for a warning, what
// is wrong with a picture that still loads. Each is one row of kPictureFaults.
enum class PictureFault {
  Missing,          // no file of that name (any more)
  NoRights,         // not allowed to read it
  Unreadable,       // the system refused to read it for another reason
  Folder,           // a folder, not a file
  NotAFile,         // a FIFO, a device or a socket
  Empty,            // no bytes, and a name that says no format
  NotAPicture,      // bytes no decoder recognises
  NotTheFormat,     // a signature of a format, then something else
  Damaged,          // the decoder refused the file's contents
  Unsupported,      // a variant of the format that is not read (12-bit JPEG, BMP compression)
  TooLarge,         // more pixels than any picture may have
  TooLargeForFile,  // more pixels than a file of its size can hold: cut short or a bomb
  OutOfMemory,      // the machine has no memory left for it
  NoReader,         // the format's reader (Qt's plugin, the image module) is not installed
  DecodeFailed,     // the header was read, then the decode failed, of no other kind
  Changed,          // the file was written between its header's reading and its decode
  // Warnings: the picture loads.
  JpegCutShort,  // a JPEG that ends early: its missing rows are gray
  GifCutShort,   // a GIF without its end: what is missing is white
  Flawed,        // anything else the reader got round
  NamedAsOther,  // its name says another format than its bytes
};

// What a warning means to the user: the picture is damaged, or only worth knowing.
enum class WarningWeight { None, Damage, Notice };

struct PictureFaultRow {
  PictureFault fault;
  FaultWords words;
  WarningWeight weight;  // None for the faults that keep a picture from loading
};

// The rows, one per PictureFault, in its order.
std::span<const PictureFaultRow> PictureFaultRows();
const PictureFaultRow& RowOf(PictureFault fault);

// One reason in both front ends' words: zkt's `text`, and the `detail` the window's words show
// (the system's or the library's own words; empty: none).
struct PictureReason {
  PictureFault fault = PictureFault::Damaged;
  std::string text;
  std::string detail;
};

std::string WindowWords(const PictureReason& reason);

// A file that would not open, in zkt's words `text`: of the kind its system error number says
// (0: no plain file, a folder or not), with the system's words for the window.
PictureReason OpenFailure(const std::string& text, int systemError, bool folder);

// zkt's one line for a picture's warnings, "; " between them.
std::string WarningsText(const std::vector<PictureReason>& warnings);

}  // namespace zektrel
