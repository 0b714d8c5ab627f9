// 元に戻す / やり直し and 初期値に戻す: the controls' looks before and after each change.
#include "engine/adjustment_tables.h"
#include "engine/setting_tables.h"
#include "workspace/workspace.h"

namespace zektrel {

void Workspace::RecordLook() {
  if (applyingLook_) return;  // the controls tell of what ApplyLook sets
  const Preset look = LookWith(window_.PeekSettings());
  if (look == recordedLook_) return;
  undo_.push_back(recordedLook_);
  redo_.clear();
  recordedLook_ = look;
}

void Workspace::ApplyLook(const Preset& look) {
  applyingLook_ = true;
  window_.SetSettings(look.settings);
  chosenTurn_ = look.framing.turn;
  fit_ = look.framing.fit;
  pad_ = look.framing.pad;
  enlarge_ = look.framing.enlarge;
  window_.ShowFramingChoices(fit_, pad_, enlarge_);
  applyingLook_ = false;
  recordedLook_ = look;
  crop_.reset();
  Reframe();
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
    ApplyLook(look);
  } catch (const PresetError&) {
  }
}

void Workspace::Undo() {
  RecordLook();  // a change the window has not told of yet
  if (undo_.empty()) return;
  redo_.push_back(recordedLook_);
  const Preset look = undo_.back();
  undo_.pop_back();
  ApplyLook(look);
}

void Workspace::Redo() {
  RecordLook();  // a new change drops what was undone
  if (redo_.empty()) return;
  undo_.push_back(recordedLook_);
  const Preset look = redo_.back();
  redo_.pop_back();
  ApplyLook(look);
}

void Workspace::ResetGroup(LookGroup group) {
  RecordLook();
  Preset look = recordedLook_;
  const Preset defaults;
  ConversionSettings& settings = look.settings;
  switch (group) {
    case LookGroup::Anchor:
      settings.*kAnchors.field = defaults.settings.*kAnchors.field;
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
      break;
  }
  if (look == recordedLook_) return;
  undo_.push_back(recordedLook_);
  redo_.clear();
  ApplyLook(look);
}

}  // namespace zektrel
