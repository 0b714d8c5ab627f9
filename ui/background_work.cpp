/*
 * Runs work on a private thread pool and hands each result back on this object's own thread
 * through queued calls. Run returns at once and its done callback comes later from the event loop,
 * while RunWithProgress holds its caller in a local event loop until the work ends. The job count
 * and the timers belong to the object's thread, so they have no lock, and Run must be called
 * there.
 */
#include "ui/background_work.h"

#include <QEventLoop>
#include <QProgressBar>
#include <QProgressDialog>
#include <QWidget>
#include <algorithm>

#include "ui/design.h"

namespace zektrel {
namespace {

// A decode shows its progress only once it has taken this long, so quick opens do not flicker.
constexpr int kProgressDelayMs = 300;

}  // namespace

TBackgroundWork::TBackgroundWork(QWidget& window, QProgressBar& bar) : window_(window), bar_(bar) {
  progressTimer_.setInterval(100);
  connect(&progressTimer_, &QTimer::timeout, this, &TBackgroundWork::UpdateProgress);
}

// Work still running holds only what it owns, but its result is handed to the window.
TBackgroundWork::~TBackgroundWork() { pool_.waitForDone(); }

void TBackgroundWork::Run(std::function<void()> work, std::function<void()> done,
                          std::shared_ptr<const DecodeProgress> progress) {
  // The clock starts with the first of overlapping jobs, so a second one does not put off the
  // progress bar again.
  if (jobs_++ == 0) busyFor_.start();
  if (progress) progress_ = std::move(progress);
  ShowBusy();
  pool_.start([this, work = std::move(work), done = std::move(done)]() mutable {
    work();
    QMetaObject::invokeMethod(
        this,
        [this, done = std::move(done)] {
          // The count drops before done runs, so done sees Busy() without its own job and may
          // start another.
          --jobs_;
          ShowBusy();
          done();
        },
        Qt::QueuedConnection);
  });
}

void TBackgroundWork::RunWithProgress(const std::string& title, std::function<void()> work,
                                      std::shared_ptr<DecodeProgress> progress) {
  QProgressDialog dialog(QString::fromStdString(title), QStringLiteral("キャンセル"), 0,
                         progress->height.load(), &window_);
  dialog.setObjectName(QStringLiteral("BatchProgress"));
  dialog.setWindowTitle(kAppTitle);
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setMinimumDuration(0);
  dialog.setValue(0);
  connect(&dialog, &QProgressDialog::canceled, this, [progress] { progress->stop = true; });
  QEventLoop wait;
  QTimer tick;
  connect(&tick, &QTimer::timeout, &dialog,
          [&dialog, progress] { dialog.setValue(progress->rows.load()); });
  tick.start(100);
  pool_.start([&wait, work = std::move(work)] {
    work();
    // Queued, because a quit sent before wait.exec() has begun would be lost and the loop would
    // not end.
    QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
  });
  wait.exec();
}

void TBackgroundWork::ShowBusy() {
  if (jobs_ > 0) {
    window_.setCursor(Qt::BusyCursor);
    if (!progressTimer_.isActive()) progressTimer_.start();
    return;
  }
  window_.unsetCursor();
  progressTimer_.stop();
  progress_.reset();
  bar_.hide();
}

void TBackgroundWork::UpdateProgress() {
  const int height = progress_ ? progress_->height.load() : 0;
  // A height of zero means no total is known yet; as a maximum it would turn the bar into Qt's
  // endless busy display.
  if (height <= 0 || busyFor_.elapsed() < kProgressDelayMs) return;
  bar_.setMaximum(height);
  bar_.setValue(std::min(progress_->rows.load(), height));
  bar_.show();
}

}  // namespace zektrel
