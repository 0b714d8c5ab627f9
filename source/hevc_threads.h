#pragma once

namespace zektrel {

// The threads libde265 is started with for the HEVC pictures this thread decodes from now on.
// libheif starts it with one worker for each picture, which leaves the in-loop filters (the
// deblocking and the sample-adaptive offset, which libde265 shares out over rows of blocks when
// it has more) on one core; the pixels are the same whatever the count.
void ShareHevcDecoding(int threads);

}  // namespace zektrel
