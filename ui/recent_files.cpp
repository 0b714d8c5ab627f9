#include "ui/recent_files.h"

#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QStringList>

namespace zektrel {
namespace {

const QString kRecentKey = QStringLiteral("recentFiles");
constexpr int kRecentCount = 8;

}  // namespace

TRecentFiles::TRecentFiles(QMenu& menu, std::function<void(const QString&)> open)
    : menu_(menu), open_(std::move(open)) {
  Rebuild();
}

void TRecentFiles::Remember(const QString& path) {
  QSettings settings;
  QStringList recent = settings.value(kRecentKey).toStringList();
  recent.removeAll(path);
  recent.prepend(path);
  while (recent.size() > kRecentCount) recent.removeLast();
  settings.setValue(kRecentKey, recent);
  Rebuild();
}

void TRecentFiles::Rebuild() {
  menu_.clear();
  const QStringList recent = QSettings().value(kRecentKey).toStringList();
  for (int i = 0; i < recent.size(); ++i) {
    const QString path = recent[i];
    QAction* item =
        menu_.addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()),
                        [this, path] { open_(path); });
    item->setToolTip(path);
    item->setStatusTip(path);
  }
  menu_.setEnabled(!recent.isEmpty());
}

}  // namespace zektrel
