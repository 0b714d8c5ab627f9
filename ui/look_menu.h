#pragma once

class QMenu;
class QWidget;

namespace zektrel {

class Workspace;

// 設定's 元に戻す (Ctrl+Z), やり直し (Ctrl+Y) and 初期値に戻す, one item per group of controls;
// each group's item is also on its own context menu in `form` (found by the group's name).
void AddLookItems(QMenu& options, QWidget& form, Workspace& workspace);

}  // namespace zektrel
