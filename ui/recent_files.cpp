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
  // Looked at again each time the menu opens, so that no file that went away is offered.
  QObject::connect(&menu_, &QMenu::aboutToShow, &menu_, [this] { Rebuild(); });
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
  QSettings settings;
  QStringList recent = settings.value(kRecentKey).toStringList();
  // A file moved or removed since leaves the list.
  const qsizetype listed = recent.size();
  recent.removeIf([](const QString& path) { return !QFileInfo::exists(path); });
  if (recent.size() != listed) settings.setValue(kRecentKey, recent);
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
