#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "source/source_picture.h"

class QProgressBar;
class QWidget;

namespace zektrel {

// The window's work off its thread, on a pool of its own so that closing waits for what still
// runs: a busy cursor over the window while any runs, the decode's progress in the status bar
// once it has taken a moment, and the batch behind a modal progress dialog.
class TBackgroundWork : public QObject {
 public:
  // `window` shows the cursor and owns the dialogs; `bar` is the status bar's progress.
  TBackgroundWork(QWidget& window, QProgressBar& bar);
  ~TBackgroundWork() override;

  // WindowPort::RunInBackground.
  void Run(std::function<void()> work, std::function<void()> done,
           std::shared_ptr<const DecodeProgress> progress);
  // WindowPort::RunWithProgress.
  void RunWithProgress(const std::string& title, std::function<void()> work,
                       std::shared_ptr<DecodeProgress> progress);

  // Whether work is still running or its result is still to be taken.
  bool Busy() const { return jobs_ > 0; }

 private:
  void ShowBusy();
  void UpdateProgress();

  QWidget& window_;
  QProgressBar& bar_;
  QThreadPool pool_;
  int jobs_ = 0;
  std::shared_ptr<const DecodeProgress> progress_;  // of the newest job that has one
  QElapsedTimer busyFor_;
  QTimer progressTimer_;
};

}  // namespace zektrel
