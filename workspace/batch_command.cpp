#include "workspace/batch_command.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "batch/batch_run.h"
#include "batch/convert_file.h"
#include "datafile/zektrel_file.h"
#include "engine/file_path.h"
#include "engine/input_file.h"
#include "source/picture_files.h"
#include "workspace/messages.h"

namespace zektrel {
namespace {

// The second line of a message: which file, and why.
std::string Detail(const std::string& path, const std::string& reason) {
  return std::string(PathFileName(path)) + ": " + reason;
}

}  // namespace

std::vector<std::string> BatchCommand::AskPictures() {
  const std::optional<std::string> folder = window_.AskFolder();
  if (!folder) return {};
  std::vector<std::string> pictures;
  std::error_code listing;
  std::filesystem::directory_iterator it(*folder, listing);
  for (const std::filesystem::directory_iterator end; !listing && it != end;
       it.increment(listing)) {
    const std::string path = it->path().string();
    std::error_code error;
    if (it->is_regular_file(error) && IsPictureFile(path)) pictures.push_back(path);
  }
  std::sort(pictures.begin(), pictures.end());
  if (pictures.empty()) {
    // A folder that is not there or cannot be listed says why, in the words of a file that
    // cannot be read.
    std::string detail = *folder;
    if (listing) {
      detail += ": " +
                WindowWords(OpenFailure(UnreadableReason(listing.value()), listing.value(), false));
    }
    window_.ShowMessage(kBatchNoPictures, detail);
  }
  return pictures;
}

void BatchCommand::Convert(ConvertOptions options, const std::optional<std::string>& text) {
  const std::optional<BatchChoice> choice = window_.AskBatchChoice(options.inputs.size());
  if (!choice) return;
  if (!choice->outputFolder.empty()) {
    // A folder, whether it is there yet or not.
    options.output = choice->outputFolder;
    if (!options.output.ends_with('/')) options.output += '/';
  }
  options.force = choice->existing == BatchChoice::Existing::Replace;
  OutputPlan plan;
  std::size_t skipped = 0;
  try {
    plan = PlanOutputs(options.inputs, options.output, false);
    if (choice->existing == BatchChoice::Existing::Skip) {
      // The pictures whose .zkt file is there already are left out, the rest planned again.
      std::vector<std::string> left;
      for (std::size_t i = 0; i < options.inputs.size(); ++i) {
        std::error_code error;
        if (std::filesystem::exists(plan.outputs[i].zkt, error)) {
          ++skipped;
        } else {
          left.push_back(options.inputs[i]);
        }
      }
      if (skipped > 0) {
        options.inputs = std::move(left);
        plan = PlanOutputs(options.inputs, options.output, false);
      }
    }
  } catch (const std::exception& error) {
    window_.ShowMessage(kBatchTitle, error.what());
    return;
  }
  const std::vector<std::string>& pictures = options.inputs;
  // The output folder, with its parents, when it is not there yet.
  if (const std::optional<ConversionReason> failure = CreateOutputFolders(plan)) {
    window_.ShowMessage(kBatchFolderFailed, WindowWords(*failure));
    return;
  }
  std::vector<std::string> failures;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    if (plan.refusals[i]) failures.push_back(Detail(pictures[i], WindowWords(*plan.refusals[i])));
  }
  std::vector<std::optional<FileOutcome>> outcomes(plan.converted.size());
  auto progress = std::make_shared<DecodeProgress>();
  if (!plan.Refused()) {
    progress->height = static_cast<int>(plan.converted.size());
    window_.RunWithProgress(
        kBatchTitle,
        [&] {
          RunPlannedConversions(
              options.inputs, plan, options, text, [](std::size_t) {},
              [&](std::size_t i, FileOutcome outcome) {
                outcomes[i] = std::move(outcome);
                ++progress->rows;
              },
              &progress->stop);
        },
        progress);
  }
  std::size_t converted = 0;
  std::size_t done = 0;
  // Converted in spite of damage, or with something only worth knowing: a line per warning,
  // counted per picture.
  std::vector<std::string> damaged;
  std::vector<std::string> noticed;
  std::size_t damagedPictures = 0;
  std::size_t noticedPictures = 0;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    if (!outcomes[i] || outcomes[i]->stopped) continue;  // left: not started, or stopped in it
    ++done;
    const std::string& picture = pictures[plan.converted[i]];
    if (outcomes[i]->error) {
      failures.push_back(Detail(picture, WindowWords(*outcomes[i]->error)));
      continue;
    }
    ++converted;
    bool damage = false;
    bool notice = false;
    for (const PictureReason& warning : outcomes[i]->warnings) {
      const bool isDamage = RowOf(warning.fault).weight == WarningWeight::Damage;
      (isDamage ? damaged : noticed).push_back(Detail(picture, WindowWords(warning)));
      (isDamage ? damage : notice) = true;
    }
    damagedPictures += damage ? 1 : 0;
    noticedPictures += notice ? 1 : 0;
  }
  std::string summary = std::to_string(converted) + kBatchConverted;
  if (!failures.empty()) summary += "、" + std::to_string(failures.size()) + kBatchFailed;
  summary = (progress->stop ? kBatchCancelled : std::string(kBatchTitle) + ": ") + summary;
  if (damagedPictures > 0) summary += "、" + std::to_string(damagedPictures) + kBatchDamaged;
  if (noticedPictures > 0) summary += "、" + std::to_string(noticedPictures) + kBatchNoticed;
  if (skipped > 0) summary += "、" + std::to_string(skipped) + kBatchSkipped;
  if (progress->stop) {
    summary += "、" + std::to_string(plan.converted.size() - done) + kBatchLeft;
  }
  std::string lines;
  for (const std::string& line : failures) lines += (lines.empty() ? "" : "\n") + line;
  for (const std::string& line : damaged) lines += (lines.empty() ? "" : "\n") + line;
  for (const std::string& line : noticed) lines += (lines.empty() ? "" : "\n") + line;
  window_.ShowMessage(summary, lines);
}

}  // namespace zektrel
