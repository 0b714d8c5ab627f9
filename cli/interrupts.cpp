#include "cli/interrupts.h"

#include <pthread.h>
#include <signal.h>

#include <thread>

#include "datafile/replace_file.h"

namespace zektrel {

void RemoveTemporaryFilesOnInterrupt() {
  sigset_t stopping;
  sigemptyset(&stopping);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stopping, signal);
  // Every thread leaves these signals to the one below, which may take locks and remove files
  // as no signal handler may.
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
  std::thread([stopping] {
    int signal = 0;
    while (sigwait(&stopping, &signal) != 0) {
    }
    AbandonWrites();
    struct sigaction fatal {};
    fatal.sa_handler = SIG_DFL;
    sigaction(signal, &fatal, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
  }).detach();
}

}  // namespace zektrel
