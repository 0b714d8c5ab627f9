/*
 * Runs a writer callback on a file stream and reports the final stream state as an exit status.
 */
#include "packaging/doc_file.h"

#include <fstream>
#include <iostream>

namespace zektrel {

int WriteDocFile(const std::string& path, const std::function<void(std::ostream&)>& write) {
  std::ofstream out(path, std::ios::binary);
  write(out);
  // Closing flushes the buffer, so late write errors reach the check.
  out.close();
  if (!out) {
    std::cerr << "cannot write " << path << "\n";
    return 1;
  }
  return 0;
}

}  // namespace zektrel
