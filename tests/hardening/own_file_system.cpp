/*
 * Gives a test a tmpfs of its own that it can turn read-only, fill up or hold an immutable file
 * in, so that writes fail with the kernel's real errors. Available() has to be called before the
 * first object is made, because it is also what moves the process into a private mount namespace.
 * The constructor mounts the tmpfs, and the destructor clears the immutable flag before it
 * detaches the mount.
 */
#include "tests/hardening/own_file_system.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace zektrel::test {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

bool SetImmutable(const std::string& path, bool on) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  // The flags read above are the base, so the file's other attributes survive the change.
  flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return ok;
}

}  // namespace

bool OwnFileSystem::Available() {
  static const bool available = [] {
    if (unshare(CLONE_NEWNS) != 0) return false;
    // Mounts made from here on stay in this process's namespace.
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }();
  return available;
}

OwnFileSystem::OwnFileSystem(const std::string& folder, std::size_t bytes) : folder_(folder) {
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    Fail("mount tmpfs on " + folder_);
  }
}

OwnFileSystem::~OwnFileSystem() {
  if (!immutable_.empty()) SetImmutable(immutable_, false);
  // A lazy detach works even while a file in the folder is still open.
  umount2(folder_.c_str(), MNT_DETACH);
}

void OwnFileSystem::MakeReadOnly() {
  // A remount replaces the flags instead of adding to them, so nosuid and nodev are given again.
  if (mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
            nullptr) != 0) {
    Fail("remount " + folder_ + " read-only");
  }
}

void OwnFileSystem::Fill() {
  const std::string path = folder_ + "/filler";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail("create " + path);
  const std::vector<char> block(4096, 'x');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  // close() may overwrite errno, so the reason the last write failed is kept first.
  const int error = errno;
  close(fd);
  if (error != ENOSPC) {
    errno = error;
    Fail("fill " + folder_);
  }
}

bool OwnFileSystem::MakeImmutable(const std::string& path) {
  if (!SetImmutable(path, true)) return false;
  immutable_ = path;
  return true;
}

}  // namespace zektrel::test
