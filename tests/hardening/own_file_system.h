#pragma once

#include <cstddef>
#include <string>

namespace zektrel::test {

// A small tmpfs mounted on a folder for one test, in a mount namespace of the test process's own
// (programs it starts see it too; nothing outside does, even if the test dies). Mounting needs
// rights that a test may not have: then Available() is false and the test skips.
class OwnFileSystem {
 public:
  static bool Available();

  OwnFileSystem(const std::string& folder, std::size_t bytes);
  OwnFileSystem(const OwnFileSystem&) = delete;
  OwnFileSystem& operator=(const OwnFileSystem&) = delete;
  ~OwnFileSystem();

  const std::string& Folder() const { return folder_; }
  // Remounts it read-only: nothing in it can be created, changed or removed, not even by root.
  void MakeReadOnly();
  // Takes all the space that is left.
  void Fill();
  // Marks a file in it immutable: it can be read, but not replaced, renamed or removed. False
  // where the kernel's tmpfs has no such flag (before Linux 6.0).
  bool MakeImmutable(const std::string& path);

 private:
  std::string folder_;
  std::string immutable_;
};

}  // namespace zektrel::test
