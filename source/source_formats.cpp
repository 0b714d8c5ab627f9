/*
 * Answers lookups and builds lists from the format table, walking its rows in order on each call
 * and keeping no state. A file name is matched by extension, a file's first bytes by the decoders'
 * own signature tests. The list functions collect words from the rows and join them through
 * ListOf.
 */
#include "source/source_formats.h"

#include <algorithm>
#include <stdexcept>

#include "engine/file_path.h"
#include "source/source_decoder.h"

namespace zektrel {
namespace {

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  for (std::size_t at = 0; at < text.size();) {
    // After the last word find gives npos, which min cuts to the text's length; `at` then passes
    // the end and the loop stops.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) words.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

}  // namespace

const SourceFormat* SourceFormatOf(const std::string& path) {
  if (PathExtension(path).empty()) return nullptr;
  for (const SourceFormat& format : kSourceFormats) {
    for (const std::string& extension : Words(format.extensions)) {
      if (HasExtension(path, extension)) return &format;
    }
  }
  return nullptr;
}

const SourceFormat* SourceFormatOfBytes(std::span<const std::uint8_t> head,
                                        const SourceFormat* named) {
  // Tried before the table, so a signature two rows share goes to the named one, not the earlier
  // one.
  if (named != nullptr && named->decoder->recognises(head)) return named;
  for (const SourceFormat& format : kSourceFormats) {
    if (format.decoder->recognises(head)) return &format;
  }
  return nullptr;
}

const SourceFormat& SourceFormatNamed(std::string_view name) {
  for (const SourceFormat& format : kSourceFormats) {
    if (format.name == name) return format;
  }
  throw std::logic_error("no source format " + std::string(name));
}

std::vector<std::string> SourceExtensions() {
  std::vector<std::string> all;
  for (const SourceFormat& format : kSourceFormats) {
    for (std::string& extension : Words(format.extensions)) all.push_back(std::move(extension));
  }
  return all;
}

std::string ListOf(const std::vector<std::string>& words, std::string_view between,
                   std::string_view last) {
  std::string list;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Of three words, the second follows `between` and the third `last`; two words are joined by
    // `last` alone.
    if (i > 0) list += i + 1 == words.size() ? last : between;
    list += words[i];
  }
  return list;
}

std::string SourceExtensionList(std::string_view before, std::string_view between,
                                std::string_view last) {
  std::vector<std::string> words = SourceExtensions();
  for (std::string& word : words) word.insert(0, before);
  return ListOf(words, between, last);
}

std::string SourceNameList(std::string_view between, std::string_view last) {
  std::vector<std::string> names;
  for (const SourceFormat& format : kSourceFormats) names.emplace_back(format.name);
  return ListOf(names, between, last);
}

}  // namespace zektrel
