/*
 * Fills a menu with undo, redo and a submenu of resets, each calling one Workspace command. One
 * table pairs each group with the object name of its widget in the form, and each row gives the
 * submenu item and, where the widget is found, a context-menu action that triggers that item. The
 * widgets must therefore exist and be named before this runs, and the workspace must live as long
 * as the actions can fire, since they hold it by reference.
 */
#include "ui/look_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

#include "engine/adjustment_tables.h"
#include "engine/setting_tables.h"
#include "ui/setting_group.h"
#include "workspace/workspace.h"

namespace zektrel {

void AddLookItems(QMenu& options, QWidget& form, Workspace& workspace) {
  QAction* undo =
      options.addAction(QStringLiteral("元に戻す(&U)"), &form, [&workspace] { workspace.Undo(); });
  undo->setObjectName(QStringLiteral("UndoItem"));
  undo->setShortcut(QKeySequence::Undo);
  QAction* redo =
      options.addAction(QStringLiteral("やり直し(&R)"), &form, [&workspace] { workspace.Redo(); });
  redo->setObjectName(QStringLiteral("RedoItem"));
  // Ctrl+Y wherever the desktop's own redo keys (Ctrl+Shift+Z on some) lack it.
  QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
  if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y))) {
    // Put first because the first key is the primary shortcut, the one the menu shows; the
    // platform's own keys still work after it.
    redoKeys.prepend(QKeySequence(Qt::CTRL | Qt::Key_Y));
  }
  redo->setShortcuts(redoKeys);

  using Group = Workspace::LookGroup;
  struct Reset {
    Group group;
    QString caption;
    const char* widget;  // the group's controls, whose context menu offers the reset too
  };
  const Reset resets[] = {
      {Group::Anchor, FromUtf8(kAnchors.caption), "RgKijyun"},
      {Group::Gray, FromUtf8(kGrayMethods.caption), "RgGensyoku1"},
      {Group::Levels, FromUtf8(kLevelMethods.caption), "RgGensyoku2"},
      {Group::Brightness, FromUtf8(kBrightnessRow.label.caption), "EdBright"},
      {Group::Quality, QStringLiteral("画質"), "Adjustments"},
      {Group::Framing, QStringLiteral("向きと全体"), "FramingBar"},
  };
  QMenu* reset = options.addMenu(QStringLiteral("初期値に戻す(&D)"));
  reset->setObjectName(QStringLiteral("ResetItem"));
  for (const Reset& r : resets) {
    // The group is copied into the lambda, since the table is gone once this function returns.
    QAction* item = reset->addAction(
        r.caption, &form, [&workspace, group = r.group] { workspace.ResetGroup(group); });
    item->setObjectName(QStringLiteral("Reset") + QString::fromLatin1(r.widget));
    // A name not found in the form costs only the context menu; the submenu item is already made.
    if (auto* widget = form.findChild<QWidget*>(QString::fromLatin1(r.widget))) {
      auto* local = new QAction(r.caption + QStringLiteral("を初期値に戻す"), widget);
      // Goes through the submenu item, so the reset itself is written in one place.
      QObject::connect(local, &QAction::triggered, item, &QAction::trigger);
      widget->addAction(local);
      // Without this policy the widget would not offer its actions as a context menu.
      widget->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
  }
}

}  // namespace zektrel
