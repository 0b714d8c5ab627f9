#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "workspace/window_port.h"

namespace zektrel {

// A window that answers from scripted replies and writes every call into `log`, so a test can
// compare the whole conversation of a command with what it expects. What only informs (the
// messages' second lines, the status bar, the title) is kept apart from the log. Background
// work runs at once, on the caller's thread, unless `holdBackground` keeps it for the test to
// finish with RunHeld.
class FakeWindow : public WindowPort {
 public:
  using Reply = std::optional<std::string>;

  std::optional<std::string> AskOpenFile() override {
    log.push_back("AskOpenFile");
    return Next(openReplies);
  }
  std::optional<std::string> AskSaveFile(const std::string& folder,
                                         const std::string& name) override {
    log.push_back("AskSaveFile " + folder + " | " + name);
    return Next(saveReplies);
  }
  std::optional<std::string> RunTextEditor(const std::string& text) override {
    log.push_back("RunTextEditor");
    editorTexts.push_back(text);
    return Next(editorReplies);
  }
  ConversionSettings ReadSettings() override {
    log.push_back("ReadSettings");
    return settings;
  }
  ConversionSettings PeekSettings() override { return settings; }
  void SetSettings(const ConversionSettings& newSettings) override {
    log.push_back(newSettings == ConversionSettings{} ? "SetSettings default" : "SetSettings");
    settings = newSettings;
  }
  bool ReadScreenPreview() override { return screenPreview; }
  void SetAppendText(bool on) override {
    log.push_back(on ? "SetAppendText on" : "SetAppendText off");
    appendText = on;
  }
  void SizeSourceView(int width, int height) override {
    log.push_back("SizeSourceView " + Size(width, height));
  }
  void PaintSourceView(const RgbView& pixels) override {
    log.push_back("PaintSourceView " + Size(pixels.Width(), pixels.Height()));
  }
  void ShowPreviews(const LevelImage& converted, const BigView& bigView) override {
    log.push_back("ShowPreviews");
    shownImage = converted;
    shownBigView = bigView;
  }
  // Kept apart from the log: the conversation of the commands before framing stays as it was.
  void ShowFrame(const FrameRect& frame) override { shownFrame = frame; }
  void ShowHistogram(const ToneHistogram& histogram) override { shownHistogram = histogram; }
  void ShowBefore(const FrameRect& region, std::uint8_t pad) override {
    shownBefore = region;
    shownBeforePad = pad;
  }
  void ShowMessage(const std::string& text, const std::string& detail) override {
    log.push_back("ShowMessage " + text);
    details.push_back(detail);
  }
  void ShowStatus(const std::string& text) override { statuses.push_back(text); }
  void ShowDocument(const DocumentState& state) override { document = state; }
  bool Confirm(const std::string& question) override {
    log.push_back("Confirm " + question);
    return Next(confirmReplies);
  }
  std::optional<std::string> AskSubstitute(const std::string& question,
                                           const std::string& substitute) override {
    log.push_back("AskSubstitute " + question + " [" + substitute + "]");
    return Next(substituteReplies);
  }
  bool AskReplace(const std::string& path) override {
    log.push_back("AskReplace " + path);
    return Next(replaceReplies);
  }
  SaveChoice AskSaveChanges() override {
    log.push_back("AskSaveChanges");
    return Next(saveChangesReplies);
  }
  void PostClose() override { log.push_back("PostClose"); }
  void RunInBackground(std::function<void()> work, std::function<void()> done,
                       std::shared_ptr<const DecodeProgress> progress) override {
    if (holdBackground) {
      held.push_back({std::move(work), std::move(done), std::move(progress)});
      return;
    }
    work();
    done();
  }

  std::optional<std::string> AskExportFile(const std::string& folder,
                                           const std::string& name) override {
    log.push_back("AskExportFile " + folder + " | " + name);
    return Next(exportReplies);
  }
  std::optional<std::string> AskPresetName(const std::vector<std::string>& names) override {
    log.push_back("AskPresetName");
    presetLists.push_back(names);
    return Next(presetReplies);
  }
  std::optional<std::string> AskPreset(const std::vector<std::string>& names) override {
    log.push_back("AskPreset");
    presetLists.push_back(names);
    return Next(presetReplies);
  }
  void ShowFramingChoices(bool fit, std::uint8_t pad, bool enlarge) override {
    log.push_back("ShowFramingChoices");
    framingChoices = Framing{};
    framingChoices->fit = fit;
    framingChoices->pad = pad;
    framingChoices->enlarge = enlarge;
  }

  std::optional<std::string> AskFolder() override {
    log.push_back("AskFolder");
    return Next(folderReplies);
  }
  OfferedPicture ClipboardPicture() override {
    log.push_back("ClipboardPicture");
    return clipboard;
  }
  // Answers with `batchChoice` unless the test scripted a cancel.
  std::optional<BatchChoice> AskBatchChoice(std::size_t count) override {
    log.push_back("AskBatchChoice " + std::to_string(count));
    if (cancelBatch) return std::nullopt;
    return batchChoice;
  }
  void RunWithProgress(const std::string& title, std::function<void()> work,
                       std::shared_ptr<DecodeProgress> progress) override {
    log.push_back("RunWithProgress " + title + " " + std::to_string(progress->height));
    if (cancelProgress) progress->stop = true;  // as if Cancel was pressed at once
    // As if Cancel was pressed while the work runs.
    std::jthread canceller;
    if (cancelAfter) {
      canceller = std::jthread([progress, delay = *cancelAfter] {
        std::this_thread::sleep_for(delay);
        progress->stop = true;
      });
    }
    work();
  }

  // Runs the held job `index`, work and then done.
  void RunHeld(std::size_t index) {
    const Job job = held.at(index);  // done may hold more work
    job.work();
    job.done();
  }

  // The calls made since the last look, and a fresh start for the next command.
  std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

  std::deque<Reply> openReplies;
  std::deque<Reply> saveReplies;
  std::deque<Reply> editorReplies;
  std::deque<bool> confirmReplies;
  std::deque<Reply> substituteReplies;
  std::deque<bool> replaceReplies;
  std::deque<SaveChoice> saveChangesReplies;
  ConversionSettings settings;  // what the controls show
  std::optional<bool> appendText;
  std::vector<std::string> editorTexts;
  std::optional<LevelImage> shownImage;
  bool screenPreview = false;  // what ReadScreenPreview answers
  std::optional<BigView> shownBigView;
  std::optional<FrameRect> shownFrame;
  std::optional<FrameRect> shownBefore;
  std::optional<ToneHistogram> shownHistogram;
  std::uint8_t shownBeforePad = 0;
  OfferedPicture clipboard;  // what ClipboardPicture answers
  std::vector<std::string> log;
  std::vector<std::string> details;  // the second line of each message, in turn
  std::vector<std::string> statuses;
  DocumentState document;  // as last shown

  struct Job {
    std::function<void()> work;
    std::function<void()> done;
    std::shared_ptr<const DecodeProgress> progress;
  };
  bool holdBackground = false;
  bool cancelProgress = false;
  std::optional<std::chrono::milliseconds> cancelAfter;      // the work started
  BatchChoice batchChoice{"", BatchChoice::Existing::Keep};  // as zkt converts: nothing replaced
  bool cancelBatch = false;
  std::deque<Reply> folderReplies;
  std::deque<Reply> exportReplies;
  std::deque<Reply> presetReplies;                    // the preset dialogs' answers
  std::vector<std::vector<std::string>> presetLists;  // the names each offered
  std::optional<Framing> framingChoices;              // as ShowFramingChoices last set them
  std::vector<Job> held;

 private:
  static std::string Size(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
  }
  // An unscripted question fails the test and gets the answer that changes nothing.
  template <typename T>
  static T Next(std::deque<T>& replies) {
    if (replies.empty()) {
      ADD_FAILURE() << "the window was asked for a reply that the test did not script";
      if constexpr (std::is_same_v<T, SaveChoice>) {
        return SaveChoice::Cancel;
      } else {
        return T{};
      }
    }
    T reply = std::move(replies.front());
    replies.pop_front();
    return reply;
  }
};

}  // namespace zektrel
