#include "tests/cli/run_zkt.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace zektrel::test {

namespace {

// zkt's argv, behind `before` (a program that runs it).
std::vector<char*> Argv(std::vector<std::string>& args,
                        const std::vector<std::string>& before = {}) {
  args.insert(args.begin(), ZKT_BINARY);
  args.insert(args.begin(), before.begin(), before.end());
  std::vector<char*> argv;
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  return argv;
}

void Finish(pid_t pid, ZktRun& run) {
  int status = 0;
  struct rusage usage {};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      throw std::runtime_error("wait4 failed");
    }
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peakKilobytes = usage.ru_maxrss;
  // Linux gives a program the peak of the process that started it as its own from the start, so
  // a peak no larger than this test's own says nothing of zkt's.
  struct rusage own {};
  getrusage(RUSAGE_SELF, &own);
  run.peakMeasured = usage.ru_maxrss > own.ru_maxrss;
}

// zkt's peak as the relay reported it, above the relay's own size; none when zkt was killed.
void ReadRelayReport(const std::string& report, ZktRun& run) {
  long peak = 0, relay = 0;
  if (std::FILE* file = std::fopen(report.c_str(), "r")) {
    if (std::fscanf(file, "%ld %ld", &peak, &relay) == 2) {
      run.peakKilobytes = peak;
      run.peakMeasured = peak > relay;
    }
    std::fclose(file);
  }
  std::remove(report.c_str());
}

// A new empty file's name for the relay's report.
std::string ReportFile() {
  std::string name = (std::filesystem::temp_directory_path() / "zkt-peak-XXXXXX").string();
  const int file = mkstemp(name.data());
  if (file < 0) throw std::runtime_error("mkstemp failed");
  close(file);
  return name;
}

// Freed memory that AddressSanitizer holds back (256 MB by default) would count as zkt's own in
// the peak-memory checks; a small quarantine keeps the peak what zkt itself holds.
void LimitSanitizerQuarantine() {
#if defined(__SANITIZE_ADDRESS__)
  static const bool once = [] {
    const char* options = std::getenv("ASAN_OPTIONS");
    const std::string limited = std::string(options ? options : "") +
                                (options && *options ? ":" : "") + "quarantine_size_mb=16";
    return setenv("ASAN_OPTIONS", limited.c_str(), 1) == 0;
  }();
  (void)once;
#endif
}

// Close-on-exec keeps the spare ends out of the child: holding the write end of its own input, it
// would never see end of file. The copies dup2 makes lack the flag and survive.
void Pipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
}

}  // namespace

ZktRun RunZktBinary(const std::vector<std::string>& args, const std::string& input,
                    const std::string& outputFile) {
  int in[2], out[2], err[2];
  Pipe(in);
  Pipe(out);
  Pipe(err);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  if (outputFile.empty()) {
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  const std::string report = ReportFile();
  std::vector<std::string> argStrings = args;
  std::vector<char*> argv = Argv(argStrings, {PEAK_RELAY, report});
  // zkt may stop reading its input early: the test goes on (EPIPE), zkt keeps the default.
  std::signal(SIGPIPE, SIG_IGN);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  LimitSanitizerQuarantine();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, PEAK_RELAY, &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (spawned != 0) {
    close(in[1]);
    close(out[0]);
    close(err[0]);
    std::remove(report.c_str());
    throw std::runtime_error("cannot start " ZKT_BINARY);
  }

  // Feed standard input and drain both outputs together, so no pipe fills up and blocks zkt.
  ZktRun run;
  std::size_t written = 0;
  int inFd = in[1];
  if (input.empty()) {
    close(inFd);
    inFd = -1;
  } else {
    fcntl(inFd, F_SETFL, O_NONBLOCK);
  }
  std::string* sinks[] = {&run.out, &run.err};
  int open[] = {out[0], err[0]};
  const auto deadline = std::chrono::steady_clock::now() + kZktRunLimit;
  while (open[0] >= 0 || open[1] >= 0 || inFd >= 0) {
    pollfd fds[3] = {{open[0], POLLIN, 0}, {open[1], POLLIN, 0}, {inFd, POLLOUT, 0}};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    const int ready = run.killed ? poll(fds, 3, -1)
                                 : poll(fds, 3, static_cast<int>(std::max<long>(0, left.count())));
    if (ready < 0 && errno != EINTR) {
      throw std::runtime_error("poll failed");
    }
    if (ready == 0 && !run.killed) {
      // A run that does not end is a fault of its own: stopped, so that the test can say so.
      kill(pid, SIGKILL);
      run.killed = true;
      if (inFd >= 0) {
        close(inFd);
        inFd = -1;
      }
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents != 0) {
        char buffer[4096];
        const ssize_t n = read(open[i], buffer, sizeof buffer);
        if (n > 0) {
          sinks[i]->append(buffer, static_cast<std::size_t>(n));
        } else {
          close(open[i]);
          open[i] = -1;
        }
      }
    }
    if (inFd >= 0 && fds[2].revents != 0) {
      const ssize_t n = write(inFd, input.data() + written, input.size() - written);
      if (n > 0) {
        written += static_cast<std::size_t>(n);
      }
      if (n < 0 || written == input.size()) {
        close(inFd);
        inFd = -1;
      }
    }
  }
  Finish(pid, run);
  ReadRelayReport(report, run);
  return run;
}

ZktRun RunZktOnTerminal(const std::vector<std::string>& args) {
  std::vector<std::string> argStrings = args;
  std::vector<char*> argv = Argv(argStrings);
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid < 0) {
    throw std::runtime_error("forkpty failed");
  }
  if (pid == 0) {
    execv(ZKT_BINARY, argv.data());
    _exit(127);
  }
  ZktRun run;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(terminal, buffer, sizeof buffer);
    if (n > 0) {
      run.err.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;  // EIO: zkt has exited and closed its side
    }
  }
  close(terminal);
  Finish(pid, run);
  return run;
}

}  // namespace zektrel::test
