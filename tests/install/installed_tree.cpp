/*
 * Installs the finished build into a temporary prefix, gives the paths inside it, and runs
 * programs while capturing what they print. The constructor itself goes through RunCommand, and
 * throws with the captured output if the installation fails. Standard output and standard error
 * share one pipe, so callers get them as a single text.
 */
#include "tests/install/installed_tree.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace zektrel::test {

namespace fs = std::filesystem;

InstalledTree::InstalledTree() {
  const CommandRun install =
      RunCommand({CMAKE_COMMAND, "--install", ZEKTREL_BUILD_FOLDER, "--prefix", folder_.Root()});
  if (install.status != 0) {
    throw std::runtime_error("cmake --install failed: " + install.output);
  }
}

fs::path InstalledTree::bin(const std::string& program) const {
  return prefix() / INSTALL_BINDIR / program;
}

fs::path InstalledTree::data(const std::string& relative) const {
  return prefix() / INSTALL_DATADIR / relative;
}

fs::path InstalledTree::man(const std::string& page) const {
  return prefix() / INSTALL_MANDIR / "man1" / page;
}

CommandRun RunCommand(const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) env.emplace_back(*entry);
  for (const std::string& change : environment) {
    const std::string name = change.substr(0, change.find('='));
    // The "=" is part of the comparison, so changing DISPLAY leaves a variable with a longer name
    // alone. A change without "=" only removes the variable.
    std::erase_if(env, [&](const std::string& e) { return e.starts_with(name + "="); });
    if (change.find('=') != std::string::npos) env.push_back(change);
  }
  std::vector<char*> args, envp;
  // The pointers lead into argv and env, so neither may change before the program is started.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // A program that reads its input gets the end of file at once instead of waiting on the
  // terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", 0, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While the parent holds the writing end, the read below would never see the end of the output.
  close(out[1]);
  CommandRun run;
  if (spawned != 0) {
    close(out[0]);
    run.output = "cannot start " + argv[0];
    return run;
  }
  char buffer[4096];
  // The output is drained before waiting: a child that fills the pipe would block, and waiting
  // first would then never end.
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) {
      run.output.append(buffer, static_cast<std::size_t>(n));
    } else if (errno != EINTR) {
      break;
    }
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program ended by a signal has no exit status and gives -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string ReadGzip(const fs::path& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) throw std::runtime_error("cannot open " + path.string());
  std::string text;
  char buffer[4096];
  // gzread passes uncompressed data through unchanged, so this shows the page's text but doesn't
  // prove that it was compressed.
  for (int n; (n = gzread(file, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  gzclose(file);
  return text;
}

}  // namespace zektrel::test
