#include "cli/standard_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <vector>

namespace zektrel {

StandardInputPicture::StandardInputPicture() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zkt-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) {
    throw std::runtime_error(std::string("cannot keep standard input: ") + std::strerror(errno));
  }
  folder_ = name.data();
  // No extension: the picture's format comes from its bytes alone, without a warning.
  path_ = folder_ + "/standard input";
  std::ofstream out(path_, std::ios::binary);
  out << std::cin.rdbuf();
  if (!out.flush() || std::cin.bad()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    throw std::runtime_error("cannot keep standard input: the copy failed");
  }
}

StandardInputPicture::~StandardInputPicture() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace zektrel
