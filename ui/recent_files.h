#pragma once

#include <QString>
#include <functional>

class QMenu;

namespace zektrel {

// 最近使ったファイル: the files last opened or saved, newest first, remembered from run to run
// with QSettings, those no longer there left out; choosing one opens it.
class TRecentFiles {
 public:
  TRecentFiles(QMenu& menu, std::function<void(const QString&)> open);

  // `path` first in the list.
  void Remember(const QString& path);

 private:
  void Rebuild();

  QMenu& menu_;
  std::function<void(const QString&)> open_;
};

}  // namespace zektrel
