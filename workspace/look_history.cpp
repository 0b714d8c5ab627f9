// 元に戻す / やり直し and 初期値に戻す: the controls' looks and the window before and after each
// change.
#include <optional>
#include <vector>

#include "engine/adjustment_tables.h"
#include "engine/setting_tables.h"
#include "workspace/workspace.h"

namespace zektrel {
namespace {

// `steps`, the nearest last, lead back from `next` without their windows; a step that now
// changes nothing goes.
template <typename Step>
void DropCrops(std::vector<Step>& steps, Step next) {
  std::vector<Step> kept;  // the nearest first
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    step->crop.reset();
    if (*step == next) continue;
    next = *step;
    kept.push_back(*step);
  }
  steps.assign(kept.rbegin(), kept.rend());
}

}  // namespace

void Workspace::RecordLook() {
  if (applyingLook_ || draggingFrame_) return;  // told of at the end instead
  const LookStep step{LookWith(window_.PeekSettings()), crop_};
  if (step == recorded_) return;
  undo_.push_back(recorded_);
  redo_.clear();
  recorded_ = step;
}

void Workspace::ApplyLook(const LookStep& step) {
  const Preset& look = step.look;
  applyingLook_ = true;
  window_.SetSettings(look.settings);
  chosenTurn_ = look.framing.turn;
  fit_ = look.framing.fit;
  pad_ = look.framing.pad;
  enlarge_ = look.framing.enlarge;
  window_.ShowFramingChoices(fit_, pad_, enlarge_);
  applyingLook_ = false;
  recorded_ = step;
  crop_ = step.crop;
  Reframe();
}

void Workspace::ForgetCrops() {
  recorded_.crop.reset();
  DropCrops(undo_, recorded_);
  DropCrops(redo_, recorded_);
}

void Workspace::FrameDragStarted() { draggingFrame_ = true; }

void Workspace::FrameDragEnded() {
  draggingFrame_ = false;
  RecordLook();
}

std::string Workspace::LookToKeep() {
  Preset look = CurrentLook();
  look.framing.turn = kUnturned;
  return PresetText(look);
}

void Workspace::RestoreKeptLook(const std::string& text) {
  try {
    Preset look = ParsePreset(text, "");
    look.framing.turn = kUnturned;
    ApplyLook({look, std::nullopt});
  } catch (const PresetError&) {
  }
}

void Workspace::Undo() {
  RecordLook();  // a change the window has not told of yet
  if (undo_.empty()) return;
  redo_.push_back(recorded_);
  const LookStep step = undo_.back();
  undo_.pop_back();
  ApplyLook(step);
}

void Workspace::Redo() {
  RecordLook();  // a new change drops what was undone
  if (redo_.empty()) return;
  undo_.push_back(recorded_);
  const LookStep step = redo_.back();
  redo_.pop_back();
  ApplyLook(step);
}

void Workspace::ResetGroup(LookGroup group) {
  RecordLook();
  LookStep step = recorded_;
  Preset& look = step.look;
  const Preset defaults;
  ConversionSettings& settings = look.settings;
  switch (group) {
    case LookGroup::Anchor:
      settings.*kAnchors.field = defaults.settings.*kAnchors.field;
      step.crop.reset();  // the window back at the anchor, as choosing one does
      break;
    case LookGroup::Gray:
      settings.*kGrayMethods.field = defaults.settings.*kGrayMethods.field;
      break;
    case LookGroup::Levels:
      settings.*kLevelMethods.field = defaults.settings.*kLevelMethods.field;
      break;
    case LookGroup::Brightness:
      kBrightnessRow.set(settings, kBrightnessRow.get(defaults.settings));
      break;
    case LookGroup::Quality:
      for (const NumberRow& row : kNumberRows) row.set(settings, row.get(defaults.settings));
      for (const FlagRow& row : kFlagRows) row.set(settings, row.get(defaults.settings));
      settings.display = defaults.settings.display;
      break;
    case LookGroup::Framing:
      look.framing = defaults.framing;
      step.crop.reset();
      break;
  }
  if (step == recorded_) return;
  undo_.push_back(recorded_);
  redo_.clear();
  ApplyLook(step);
}

}  // namespace zektrel
