/*
 * Works out where each input's output and preview go before any conversion runs, and which inputs
 * must be refused. PlanOutputs settles once what the output name means, builds the paths, drops
 * repeated inputs, and then compares the remaining paths with the inputs and with each other.
 * Outputs and refusals are indexed by input position, while converted lists the positions left to
 * run. Missing folders are only noted in the plan, for CreateOutputFolders to make. The functions
 * at the end word the failures of this step and of the later writes.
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
OutputKind KindOf(const std::string& output, std::size_t inputs, const std::string& extension) {
  if (output.empty()) return OutputKind::BesideInput;
  struct stat status {};
  // lstat sees a link whose target is gone as existing, so such a name is not taken for a new
  // folder. A link to a folder still counts as a folder, since is_directory follows it.
  const bool exists = lstat(output.c_str(), &status) == 0;
  std::error_code error;
  if (output.ends_with('/') || fs::is_directory(output, error)) return OutputKind::Folder;
  // For names not there yet, "out" is a new folder, "out.zkt" a new file when that is the
  // extension, and "out.txt" is refused. A name that exists and is no folder passes whatever its
  // extension, which lets devices through.
  if (!exists && PathExtension(output).empty()) return OutputKind::Folder;
  if (!exists && !HasExtension(output, extension)) {
    throw UnusableOutput("-o " + output + ": a new output file ends in " + extension +
                         ", a new folder has no extension or ends in \"/\"");
  }
  if (inputs > 1) {
    throw OutputFileForSeveral(exists);
  }
  return OutputKind::File;
}

// A device or FIFO, written into: nothing is made beside it.
bool IsSpecial(const fs::path& path) {
  struct stat status {};
  // stat follows links, so a link to a device counts as one; a path that cannot be examined does
  // not.
  return stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

// The folder a new file goes into, when it is not there yet.
void NeedParent(const fs::path& file, std::vector<fs::path>& folders) {
  const fs::path parent = file.parent_path();
  std::error_code error;
  // An empty parent means the current folder, which needs no making.
  if (!parent.empty() && !fs::exists(parent, error)) folders.push_back(parent);
}

// One key for every name of a path: links and "." or ".." resolved as far as the path exists.
std::string PathKey(const fs::path& path) {
  std::error_code error;
  // Made absolute first, so that a relative and a full name of a file not there yet give the same
  // key. If resolving fails, the path is only tidied as text, with links left as they are.
  const fs::path absolute = fs::absolute(path, error);
  const fs::path resolved = fs::weakly_canonical(absolute, error);
  return (error ? absolute.lexically_normal() : resolved).string();
}

// An input that will be converted: a picture by its name (a .zkt file for an export) that exists
// and is no folder. Anything else fails by itself and never blocks another input.
std::optional<FileIdentity> ConvertibleInput(const std::string& input, bool exporting) {
  // The name is tested before the disk is asked. Without a value here, the input still stays in
  // the plan, but its paths are not compared with the others'.
  if (exporting ? !HasExtension(input, kZektrelExtension) : SourceFormatOf(input) == nullptr) {
    return std::nullopt;
  }
  std::error_code error;
  if (fs::is_directory(input, error)) return std::nullopt;
  return IdentifyFile(input);
}

}  // namespace

bool ExistingOutput(const fs::path& path) {
  if (path.empty()) return false;
  struct stat status {};
  // A folder or device gives false, as it is no earlier output to replace. The lstat below is
  // reached only when stat fails, and finds a link without a target, which also occupies the name.
  if (stat(path.c_str(), &status) == 0) return S_ISREG(status.st_mode);
  return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

bool OutputPlan::Refused() const {
  return std::any_of(
      refusals.begin(), refusals.end(),
      [](const std::optional<ConversionReason>& refusal) { return refusal.has_value(); });
}

OutputPlan PlanOutputs(const std::vector<std::string>& inputs, const std::string& output,
                       bool preview) {
  OutputChoice choice;
  choice.preview = preview;
  return PlanOutputs(inputs, output, choice);
}

OutputPlan PlanOutputs(const std::vector<std::string>& inputs, const std::string& given,
                       const OutputChoice& choice) {
  // "-": standard output, written into as any device.
  const std::string output = given == "-" ? "/dev/stdout" : given;
  OutputPlan plan;
  // The two arms yield a temporary copy, which this reference keeps alive to the end of the
  // function. With previewOnly, the output name itself is judged as a PNG name.
  const std::string& extension = choice.previewOnly ? std::string(kPngExtension) : choice.extension;
  const OutputKind kind = KindOf(output, inputs.size(), extension);
  std::error_code error;
  if (kind == OutputKind::Folder && !fs::is_directory(output, error))
    plan.folders.push_back(output);
  if (!choice.previewFolder.empty() && !fs::is_directory(choice.previewFolder, error)) {
    plan.folders.push_back(choice.previewFolder);
  }
  std::vector<bool> besideDevice;  // a preview asked for beside a device or FIFO
  for (const std::string& input : inputs) {
    PlannedOutput planned;
    if (kind == OutputKind::Folder) {
      // The input's own folder is dropped, so a/x.png and b/x.png both become x.zkt in the output
      // folder; the comparison below refuses both.
      planned.zkt = fs::path(output) / ReplaceExtension(PathFileName(input), extension);
    } else if (kind == OutputKind::File) {
      planned.zkt = output;
      if (!fs::exists(planned.zkt, error)) NeedParent(planned.zkt, plan.folders);
    } else {
      planned.zkt = ReplaceExtension(input, extension);
    }
    if (choice.previewOnly) {
      // The path was already built with the PNG extension, so it serves as the preview. The
      // emptied zkt path tells Convert to write no such file.
      planned.preview = std::move(planned.zkt);
      planned.zkt.clear();
    } else if (choice.preview || !choice.previewFolder.empty()) {
      const std::string name = ReplaceExtension(planned.zkt.string(), kPngExtension);
      if (!choice.previewFolder.empty()) {
        planned.preview = fs::path(choice.previewFolder) / PathFileName(name);
      } else if (!IsSpecial(planned.zkt)) {
        planned.preview = name;
      }
    }
    // True only when a preview was wanted, none has a path, and the output is a file beside which
    // it would have gone. A preview folder or previewOnly gives it a path and so avoids this.
    besideDevice.push_back(choice.preview && !planned.zkt.empty() && planned.preview.empty());
    plan.outputs.push_back(std::move(planned));
  }

  // These refusals are entered first and stay, because refuse below does not replace a reason.
  plan.refusals.resize(inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (besideDevice[i]) plan.refusals[i] = NoPreviewBeside(plan.outputs[i].zkt.string());
  }
  std::vector<std::optional<FileIdentity>> identities(inputs.size());
  std::vector<FileIdentity> convertible;
  // Keyed by the file's device and inode, so one input given under several names is recognised.
  std::map<std::pair<dev_t, ino_t>, std::vector<std::string>> firstOutputOf;  // an input's .zkt
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    identities[i] = ConvertibleInput(inputs[i], choice.extension == kPngExtension);
    if (identities[i]) {
      const PlannedOutput& out = plan.outputs[i];
      const std::string key = PathKey(out.zkt.empty() ? out.preview : out.zkt);
      std::vector<std::string>& outputs =
          firstOutputOf[{identities[i]->device, identities[i]->inode}];
      // The same file going to the same output is converted once: a.png and ./a.png leave one
      // entry. A hard link b.png beside it leads to b.zkt, another key, so both stay. An input
      // without an identity skips this test and is kept, to fail with its own reason.
      if (std::find(outputs.begin(), outputs.end(), key) != outputs.end()) continue;
      outputs.push_back(key);
      convertible.push_back(*identities[i]);
    }
    plan.converted.push_back(i);
  }

  auto refuse = [&](std::size_t input, const ConversionReason& reason) {
    // The first reason found for an input is the one reported.
    if (!plan.refusals[input]) plan.refusals[input] = reason;
  };
  std::map<std::string, std::size_t> writerOf;  // output path key -> input
  // A second pass, because an output may hit an input listed later; convertible must be complete
  // by now.
  for (const std::size_t i : plan.converted) {
    if (!identities[i]) continue;
    for (const fs::path& path : {plan.outputs[i].zkt, plan.outputs[i].preview}) {
      if (path.empty()) continue;
      const std::optional<FileIdentity> existing = IdentifyFile(path.string());
      // Compares files and not names, so an output that is a hard link to an input is found as
      // well. The plain case is a preview made beside a.png, whose own path would be a.png again.
      if (existing &&
          std::find(convertible.begin(), convertible.end(), *existing) != convertible.end()) {
        refuse(i, OutputIsInput(path.string()));
      }
      // emplace leaves an earlier writer in place and returns it, so writer is whoever claimed the
      // path first.
      const auto [writer, isNew] = writerOf.emplace(PathKey(path), i);
      if (isNew) continue;
      // An input meets its own claim only when its output and its preview share one path.
      if (writer->second == i) {
        refuse(i, {ConversionFault::PreviewIsOutput,
                   "the preview would be the .zkt file: " + path.string(), path.string()});
      } else {
        // Both sides are refused, so the order of the inputs does not decide which one wins. With
        // three inputs on one path, the first names the second, and the second and third name the
        // first.
        refuse(writer->second,
               {ConversionFault::SameOutput, "same output as " + inputs[i] + ": " + path.string(),
                path.string()});
        refuse(i,
               {ConversionFault::SameOutput,
                "same output as " + inputs[writer->second] + ": " + path.string(), path.string()});
      }
    }
  }
  return plan;
}

ConversionReason OutputIsInput(const std::string& path) {
  return {ConversionFault::OutputIsInput, "output is an input: " + path, path};
}

ConversionReason NoPreviewBeside(const std::string& path) {
  return {ConversionFault::NoPreviewBeside,
          "no preview is made beside a device or FIFO: " + path +
              " (--preview-dir DIR names its folder, --preview-only writes it alone)",
          path};
}

ConversionReason OutputExists(const std::string& path) {
  return {ConversionFault::OutputExists, "output exists: " + path, path};
}

ConversionReason NotAnEarlierOutput(const std::string& path, std::string_view elsewhere) {
  return {ConversionFault::NotAnEarlierOutput,
          "not a PNG zkt wrote, which is all -f replaces: " + path + " (" + std::string(elsewhere) +
              ")",
          path};
}

ConversionReason OutputFailure(const FileWriteError& error) {
  // Must come before WriteFailure, which would report this code as a general CannotWrite.
  if (error.code() == std::errc::file_exists) return OutputExists(error.path());
  return WriteFailure(error.path(), error.code());
}

// For failures that come with words but no system code, such as a PNG that could not be made, so
// the kind cannot be told more closely.
ConversionReason OutputFailure(const std::string& path, const std::string& why) {
  return {ConversionFault::CannotWrite,
          std::string(kZektrelWriteReason) + ": " + path + " (" + why + ")", why};
}

std::optional<ConversionReason> CreateOutputFolders(const OutputPlan& plan) {
  for (const fs::path& folder : plan.folders) {
    std::error_code error;
    // Makes missing parents too, and a folder already there is no error, so one noted twice, as
    // output and preview folder, does no harm. The first failure ends the loop, and folders made
    // before it remain.
    fs::create_directories(folder, error);
    if (error) {
      ConversionReason reason = FolderFailure(folder, error);
      reason.path = folder.string();
      return reason;
    }
  }
  return std::nullopt;
}

}  // namespace zektrel
