// The window's questions for the presets (設定 → 名前を付けて保存 / 読み込み).
#include <QInputDialog>
#include <QStringList>

#include "ui/MainUnit.h"
#include "ui/framing_bar.h"

namespace zektrel {
namespace {

// fromStdString here and toStdString in AskPreset both use UTF-8, so a valid UTF-8 name picked
// from the list comes back byte for byte.
QStringList Listed(const std::vector<std::string>& names) {
  QStringList listed;
  for (const std::string& name : names) listed << QString::fromStdString(name);
  return listed;
}

}  // namespace

// Runs the one dialog behind both questions: an editable box for a new name, a fixed list for
// choosing. Gives nullopt when the dialog is not accepted, otherwise the text as it stands, which
// may be empty when typed is true.
std::optional<std::string> TMainForm::AskPreset(const std::string& title,
                                                const std::vector<std::string>& names, bool typed) {
  QInputDialog dialog(this);
  dialog.setObjectName(QStringLiteral("PresetDialog"));
  dialog.setWindowTitle(QString::fromStdString(title));
  dialog.setLabelText(QStringLiteral("設定の名前(&N):"));
  dialog.setComboBoxItems(Listed(names));
  dialog.setComboBoxEditable(typed);
  // A box filled with items starts out showing one of them; emptied here, after it became
  // editable, so that OK pressed at once does not hand back an existing name.
  if (typed) dialog.setTextValue(QString());
  dialog.setOkButtonText(QStringLiteral("OK"));
  dialog.setCancelButtonText(QStringLiteral("ｷｬﾝｾﾙ"));
  if (ExecDialog(dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.textValue().toStdString();
}

std::optional<std::string> TMainForm::AskPresetName(const std::vector<std::string>& names) {
  return AskPreset("名前を付けて保存", names, true);
}

std::optional<std::string> TMainForm::AskPreset(const std::vector<std::string>& names) {
  return AskPreset("設定の読み込み", names, false);
}

void TMainForm::ShowFramingChoices(bool fit, std::uint8_t pad, bool enlarge) {
  FramingBar_->ShowChoices(fit, pad, enlarge);
}

}  // namespace zektrel
