#pragma once

namespace zektrel {

// From here on SIGINT, SIGTERM and SIGHUP stop the program only once the temporary files of its
// writes are removed and no output is half moved into place; the program then ends by the same
// signal, so the shell reports 130, 143 or 129. Called before any other thread starts, since
// threads take the signal mask of the one that starts them.
void RemoveTemporaryFilesOnInterrupt();

}  // namespace zektrel
