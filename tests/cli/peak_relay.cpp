// Runs a program and writes to the file named first the most memory it held at once (its peak
// resident set, in kB) and this relay's own resident set when it forked the program. Linux gives
// a spawned program the peak of the process that spawned it as its own from the start: the tests'
// programs are larger than a small zkt run, this relay is not. Exits as the program did.
//   peak_relay REPORT PROGRAM [ARGUMENTS...]
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace {

long ResidentKilobytes() {
  long size = 0, resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &size, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 125;
  const long own = ResidentKilobytes();
  const pid_t relay = getpid();
  const pid_t child = fork();
  if (child < 0) return 126;
  if (child == 0) {
    // Ended with the relay, which the tests kill when a run does not end.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != relay) _exit(127);
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) return 126;
  }
  if (std::FILE* report = std::fopen(argv[1], "w")) {
    std::fprintf(report, "%ld %ld\n", usage.ru_maxrss, own);
    std::fclose(report);
  }
  if (WIFSIGNALED(status)) {
    std::signal(WTERMSIG(status), SIG_DFL);
    std::raise(WTERMSIG(status));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 126;
}
