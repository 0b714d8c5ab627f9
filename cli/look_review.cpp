/*
 * Passes the chosen look through the engine's ReviewSettings and puts the result in command-line
 * words.
 */
#include "cli/look_review.h"

#include <string>

#include "cli/messages.h"
#include "cli/report.h"
#include "cli/usage_error.h"
#include "engine/setting_tables.h"
#include "engine/settings_check.h"

namespace zektrel {

void ReviewLook(std::ostream& err, const ConversionSettings& settings, const Framing& framing,
                std::uint32_t seed) {
  const SettingsReview review = ReviewSettings(settings, framing, seed);
  // A refusal throws before the loop, so no warnings are printed for settings that will not be
  // used.
  if (review.refusal) throw UsageError(RefusedSettings(*review.refusal));
  // The level method as a user names it on the command line.
  const std::string levels =
      "-l " + std::string(kLevelMethods.RowOf(settings.levelMethod).label.name);
  for (const UnusedSetting& unused : review.unused) {
    Report(err, {kWarning, NoEffect(unused, levels)});
  }
}

}  // namespace zektrel
