#pragma once

#include <string>
#include <vector>

namespace zektrel {

// Whether the file is a picture of one of the source formats by its first bytes; a file that
// cannot be read is one when its name says so, so that its fault is reported where it is used.
bool IsPictureFile(const std::string& path);

// The pictures of a folder and of every folder below it (links to folders not followed), by
// content, in the order of their paths.
std::vector<std::string> PicturesInTree(const std::string& folder);

}  // namespace zektrel
