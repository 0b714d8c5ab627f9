/*
 * Works out which files each input's conversion will write and which inputs must be refused.
 * PlanOutputs first settles what the output argument means, then names the paths for each input,
 * drops repeats of an input to the same output, and last checks the remaining paths against the
 * inputs and against each other. Inputs are told apart by device and inode and outputs by a
 * resolved path, so different spellings of one file meet. The closing functions word the reasons.
 */
#include "batch/output_plan.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <system_error>
#include <utility>

#include "batch/gray_png.h"
#include "datafile/zektrel_file.h"
#include "engine/file_path.h"
#include "source/source_formats.h"
#include "source/source_picture.h"

namespace zektrel {
namespace fs = std::filesystem;

namespace {

enum class OutputKind { BesideInput, File, Folder };

// One meaning whatever the number of inputs, so a glob that matches one file or many never turns
// a folder into a file.
OutputKind KindOf(const std::string& output, std::size_t inputs) {
  if (output.empty()) return OutputKind::BesideInput;
  struct stat status {};
  // lstat does not follow links, so a link to nothing counts as existing and is taken as a file
  // below, not as a new folder.
  const bool exists = lstat(output.c_str(), &status) == 0;
  std::error_code error;
  if (output.ends_with('/') || fs::is_directory(output, error)) return OutputKind::Folder;
  // A new name "out" becomes a folder, while a new "out.zkt" goes on to be a file.
  if (!exists && !HasExtension(output, kZektrelExtension)) return OutputKind::Folder;
  if (inputs > 1) {
    throw OutputFileForSeveral(exists);
  }
  return OutputKind::File;
}

// One key for every name of a path: links and "." or ".." resolved as far as the path exists.
std::string PathKey(const fs::path& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  const fs::path resolved = fs::weakly_canonical(absolute, error);
  // When the path cannot be resolved, tidying its text alone still gives a usable key.
  return (error ? absolute.lexically_normal() : resolved).string();
}

// An input that will be converted: a picture by its name that exists and is no folder. Anything
// else fails by itself and never blocks another input.
std::optional<FileIdentity> ConvertibleInput(const std::string& input) {
  if (SourceFormatOf(input) == nullptr) return std::nullopt;
  std::error_code error;
  if (fs::is_directory(input, error)) return std::nullopt;
  return IdentifyFile(input);
}

}  // namespace

bool OutputPlan::Refused() const {
  return std::any_of(refusals.begin(), refusals.end(),
                     [](const std::optional<std::string>& refusal) { return refusal.has_value(); });
}

OutputPlan PlanOutputs(const std::vector<std::string>& inputs, const std::string& output,
                       bool preview) {
  OutputPlan plan;
  const OutputKind kind = KindOf(output, inputs.size());
  if (kind == OutputKind::Folder) plan.folder = output;
  for (const std::string& input : inputs) {
    PlannedOutput planned;
    if (kind == OutputKind::Folder) {
      planned.zkt = plan.folder / ReplaceExtension(PathFileName(input), kZektrelExtension);
    } else if (kind == OutputKind::File) {
      planned.zkt = output;
    } else {
      planned.zkt = ReplaceExtension(input, kZektrelExtension);
    }
    // Derived from the .zkt path, so the preview follows it into the folder or takes the chosen
    // file's name.
    if (preview) planned.preview = ReplaceExtension(planned.zkt.string(), kPngExtension);
    plan.outputs.push_back(std::move(planned));
  }

  plan.refusals.resize(inputs.size());
  std::vector<std::optional<FileIdentity>> identities(inputs.size());
  std::vector<FileIdentity> convertible;
  std::map<std::pair<dev_t, ino_t>, std::vector<std::string>> firstOutputOf;  // an input's .zkt
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    identities[i] = ConvertibleInput(inputs[i]);
    // An input that cannot be converted skips the duplicate check but is still listed, so its own
    // failure gets reported when its turn comes.
    if (identities[i]) {
      const std::string key = PathKey(plan.outputs[i].zkt);
      std::vector<std::string>& outputs =
          firstOutputOf[{identities[i]->device, identities[i]->inode}];
      // The same file under two names, such as a.jpg and ./a.jpg, is listed once if both lead to
      // one output. With different outputs both stay.
      if (std::find(outputs.begin(), outputs.end(), key) != outputs.end()) continue;
      outputs.push_back(key);
      convertible.push_back(*identities[i]);
    }
    plan.converted.push_back(i);
  }

  auto refuse = [&](std::size_t input, const std::string& reason) {
    // The first reason found for an input stands; later ones are dropped.
    if (!plan.refusals[input]) plan.refusals[input] = reason;
  };
  std::map<std::string, std::size_t> writerOf;  // output path key -> input
  for (const std::size_t i : plan.converted) {
    // An input that will fail anyway claims no output path, so it cannot cause another to be
    // refused.
    if (!identities[i]) continue;
    for (const fs::path& path : {plan.outputs[i].zkt, plan.outputs[i].preview}) {
      if (path.empty()) continue;
      const std::optional<FileIdentity> existing = IdentifyFile(path.string());
      if (existing &&
          std::find(convertible.begin(), convertible.end(), *existing) != convertible.end()) {
        refuse(i, OutputIsInput(path.string()));
      }
      // emplace leaves an earlier entry in place, so on a clash `writer` points to the input that
      // claimed the path first.
      const auto [writer, isNew] = writerOf.emplace(PathKey(path), i);
      if (isNew) continue;
      // An input can clash with itself when its preview path is a link that resolves to its .zkt
      // path.
      if (writer->second == i) {
        refuse(i, "the preview would be the .zkt file: " + path.string());
      } else {
        // Both sides of a clash are refused, each naming the other; a third claimant is paired
        // with the first.
        refuse(writer->second, "same output as " + inputs[i] + ": " + path.string());
        refuse(i, "same output as " + inputs[writer->second] + ": " + path.string());
      }
    }
  }
  return plan;
}

std::string OutputIsInput(const std::string& path) { return "output is an input: " + path; }

std::string OutputExists(const std::string& path) { return "output exists: " + path; }

std::string OutputFailure(const FileWriteError& error) {
  // A file found in the way during the write gets the same words as one found by the check
  // beforehand.
  if (error.code() == std::errc::file_exists) return OutputExists(error.path());
  return OutputFailure(error.path(), error.code().message());
}

std::string OutputFailure(const std::string& path, const std::string& why) {
  return std::string(kZektrelWriteReason) + ": " + path + " (" + why + ")";
}

}  // namespace zektrel
