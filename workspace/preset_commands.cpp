// 設定 → 名前を付けて保存 / 読み込み: the window's look as a preset shared with zkt.
#include <string>
#include <vector>

#include "engine/settings_check.h"
#include "presets/preset_store.h"
#include "workspace/messages.h"
#include "workspace/workspace.h"

namespace zektrel {
namespace {

std::string Detail(const PresetError& error) { return error.path() + ": " + error.reason(); }

}  // namespace

// Reads through ReadSettings, which settles a box still being typed into, so the look holds the
// settled value.
Preset Workspace::CurrentLook() { return LookWith(window_.ReadSettings()); }

// Leaves the crop unset, since a crop is in the pixels of the one picture shown. The turn is the
// chosen one alone; the picture's EXIF orientation is not mixed in.
Preset Workspace::LookWith(const ConversionSettings& settings) const {
  Preset look;
  look.settings = settings;
  look.framing.turn = chosenTurn_;
  look.framing.fit = fit_;
  look.framing.pad = pad_;
  look.framing.enlarge = enlarge_;
  return look;
}

void Workspace::SavePresetMenu() {
  try {
    const std::optional<std::string> name = window_.AskPresetName(PresetNames());
    if (!name) return;
    // Checked before PresetExists and SavePreset are given the name.
    if (const auto fault = PresetNameFaultOf(*name)) {
      window_.ShowMessage(kPresetSaveFailedMessage, PresetNameReason(*fault));
      return;
    }
    const Preset look = CurrentLook();
    // The same review StartConversion makes, so a look that would convert nothing is not stored;
    // settings merely without effect do not stop the save.
    const SettingsReview review = ReviewSettings(look.settings, look.framing);
    if (review.refusal) {
      window_.ShowMessage(kPresetSaveFailedMessage, RefusedSettingsReason(*review.refusal));
      return;
    }
    // Asked last, so that the user is not asked to replace a preset with a look the review then
    // refuses.
    if (PresetExists(*name) && !window_.Confirm(PresetReplaceQuestion(*name))) return;
    SavePreset(*name, look);
    // Saved as they are, with the word a conversion gives of those without effect.
    window_.ShowStatus(kPresetSavedStatus + *name +
                       (review.unused.empty() ? "" : "  " + UnusedSettingsStatus(review.unused)));
  } catch (const PresetError& error) {
    window_.ShowMessage(kPresetSaveFailedMessage, Detail(error));
  }
}

// Only the store's calls and the dialogs are inside the try: a PresetError from applying the look
// would not be reported here as a failed load.
void Workspace::LoadPresetMenu() {
  std::optional<Preset> look;
  std::optional<std::string> name;
  try {
    const std::vector<std::string> names = PresetNames();
    if (names.empty()) {
      window_.ShowMessage(kNoPresetsMessage, PresetFolder());
      return;
    }
    name = window_.AskPreset(names);
    if (!name) return;
    look = LoadPreset(*name);
  } catch (const PresetError& error) {
    window_.ShowMessage(kPresetLoadFailedMessage, Detail(error));
    return;
  }
  if (!look) return;  // removed while the dialog was open
  window_.ShowStatus(kPresetLoadedStatus + *name);
  RecordLook();
  // Pushed before ApplyLook, so that undo leads back to the look held until now; the redo steps
  // followed from that look and are dropped.
  undo_.push_back(recorded_);
  redo_.clear();
  ApplyLook({*look, std::nullopt});
}

}  // namespace zektrel
