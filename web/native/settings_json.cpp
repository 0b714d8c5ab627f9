// Build tool of the web page: writes settings.json, everything the page shows of the choices
// and where each lies in the array it hands the module, from the same tables zkt and the window
// read. Usage: settings_json OUTPUT.json
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

#include "datafile/zektrel_file.h"
#include "datafile/zektrel_format.h"
#include "engine/adjustment_tables.h"
#include "engine/framing_choices.h"
#include "engine/setting_tables.h"
#include "web/wasm/settings_layout.h"
#include "workspace/messages.h"

namespace zektrel {
namespace {

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      // Six characters and the terminator, within the eight of the buffer.
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// 17 significant digits let a reader get back exactly the same double: 0.1 is written as
// 0.10000000000000001, 3 as plain 3. The value must be finite, as JSON has no form for infinity or
// NaN.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// A complete JSON object. Callers that add members to it take off the closing brace with pop_back
// and write their own at the end, so the brace must stay the last character.
std::string Label(const ChoiceLabel& label) {
  return "{\"name\": " + Quoted(label.name) + ", \"caption\": " + Quoted(label.caption) +
         ", \"tip\": " + Quoted(label.tip) + "}";
}

std::string Label(const AdjustmentLabel& label) {
  return "{\"option\": " + Quoted(label.option) + ", \"caption\": " + Quoted(label.caption) +
         ", \"tip\": " + Quoted(label.tip) + "}";
}

template <class Rows, class Write>
std::string List(const Rows& rows, Write write) {
  std::string out = "[";
  // Past the opening bracket means a row is already written, so a comma goes first; no rows give
  // []. `write` must return a std::string for the + to join text.
  for (const auto& row : rows) out += (out.size() > 1 ? ", " : "") + write(row);
  return out + "]";
}

// A table's rows in the order the window shows them, each with its position in the table (what
// the module is handed).
template <class Table>
std::string Choices(const Table& table) {
  const ConversionSettings defaults;
  // The default is given as a table position, like the rows' own, so the page can compare the two
  // directly.
  return "{\"caption\": " + Quoted(table.caption) + ", \"option\": " + Quoted(table.option) +
         ", \"default\": " + std::to_string(table.Position(defaults.*table.field)) +
         ", \"rows\": " +
         List(table.Shown(),
              [&table](const auto& row) {
                std::string out = Label(row.label);
                out.pop_back();
                // Looked up by value, because the order shown need not be the table's.
                return out + ", \"position\": " + std::to_string(table.Position(row.value)) + "}";
              }) +
         "}";
}

}  // namespace
}  // namespace zektrel

int main(int argc, char** argv) {
  using namespace zektrel;
  if (argc != 2) {
    std::fprintf(stderr, "usage: settings_json OUTPUT.json\n");
    return 2;
  }
  const ConversionSettings defaults;
  std::string json = "{\n";
  // Ends each member with a comma, so another must follow; "messages" closes the object and is
  // therefore appended without this helper.
  const auto field = [&json](std::string_view name, const std::string& value) {
    json += "  " + Quoted(name) + ": " + value + ",\n";
  };
  field("anchors", Choices(kAnchors));
  field("grays", Choices(kGrayMethods));
  field("levels", Choices(kLevelMethods));
  field("brightness", Number(defaults.brightness));
  // Rows stay in table order: row i's value lies at kNumbersAt + i in the page's array.
  field("numbers", List(kNumberRows, [&](const NumberRow& row) {
          std::string out = Label(row.label);
          out.pop_back();
          return out + ", \"min\": " + Number(row.min) + ", \"max\": " + Number(row.max) +
                 ", \"decimals\": " + std::to_string(row.decimals) +
                 ", \"default\": " + Number(row.get(defaults)) + "}";
        }));
  // Also in table order, from kFlagsAt on.
  field("flags", List(kFlagRows, [&](const FlagRow& row) {
          std::string out = Label(row.label);
          out.pop_back();
          return out + ", \"default\": " + (row.get(defaults) ? "true" : "false") + "}";
        }));
  field("display", "{\"label\": " + Label(kDisplayLabel) + ", \"default\": " +
                       List(defaults.display.codes, [](int code) { return std::to_string(code); }) +
                       "}");
  // No position is written: zw_turn takes the row's index in its table, which is its index in this
  // list.
  const auto turnRow = [](const TurnRow& row) { return Label(row.label); };
  field("rotations", List(kRotations, turnRow));
  field("flips", List(kFlips, turnRow));
  // Pads carry the value itself, since the module uses the number at kPadAt directly as the gray
  // and not as a table position.
  field("pads", List(kPads, [](const PadRow& row) {
          std::string out = Label(row.label);
          out.pop_back();
          return out + ", \"value\": " + std::to_string(row.value) + "}";
        }));
  field("padByNumber", Label(kPadByNumber));
  field("fit", Label(kFitLabel));
  field("pad", Label(kPadLabel));
  field("noEnlarge", Label(kNoEnlargeLabel));
  // The offsets come from the constants the module is compiled with, so a row added to kNumberRows
  // moves "flags" and everything after it by one on both sides. "size" is the length of the whole
  // array.
  field("layout",
        "{\"anchor\": " + std::to_string(kAnchorAt) + ", \"gray\": " + std::to_string(kGrayAt) +
            ", \"level\": " + std::to_string(kLevelAt) + ", \"brightness\": " +
            std::to_string(kBrightnessAt) + ", \"numbers\": " + std::to_string(kNumbersAt) +
            ", \"flags\": " + std::to_string(kFlagsAt) + ", \"display\": " +
            std::to_string(kDisplayAt) + ", \"autoOrient\": " + std::to_string(kAutoOrientAt) +
            ", \"turn\": " + std::to_string(kTurnAt) + ", \"crop\": " + std::to_string(kCropAt) +
            ", \"fit\": " + std::to_string(kFitAt) + ", \"pad\": " + std::to_string(kPadAt) +
            ", \"enlarge\": " + std::to_string(kEnlargeAt) +
            ", \"size\": " + std::to_string(kSettingValues) + "}");
  field("zktExtension", Quoted(kZektrelExtension));
  field("maxText", std::to_string(kZektrelMaxWrittenText));
  json += "  \"messages\": {\"openFailed\": " + Quoted(kOpenFailedMessage) +
          ", \"conversionFailed\": " + Quoted(kConversionFailedMessage) +
          ", \"dataFormat\": " + Quoted(kDataFormatMessage) +
          ", \"noPicture\": " + Quoted(kNoPictureMessage) +
          ", \"unencodable\": " + Quoted(kUnencodableMessage) +
          ", \"nothingToSave\": " + Quoted(kNothingToSaveMessage) +
          ", \"unsupported\": " + Quoted(kUnsupportedStatus) +
          ", \"batchTitle\": " + Quoted(kBatchTitle) +
          ", \"batchConverted\": " + Quoted(kBatchConverted) +
          ", \"batchFailed\": " + Quoted(kBatchFailed) + "}\n}\n";
  // Opened only once the text is complete, since mode "w" empties an existing file.
  std::FILE* file = std::fopen(argv[1], "w");
  if (file == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fputs(json.c_str(), file);
  // Closing writes out what is still buffered, so a failure here also makes the tool return 1.
  return std::fclose(file) == 0 ? 0 : 1;
}
