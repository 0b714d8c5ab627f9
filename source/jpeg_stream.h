#pragma once

#include <atomic>
#include <cstdint>

#include "source/jpeg_decoder.h"
#include "source/row_stream.h"

namespace zektrel {

// DecodeJpegRows handing rows firstRow .. endRow - 1 of a `width` x `height` JPEG to `consume`
// on this thread as they come: from a second thread through a small ring of rows, or straight
// from the decoder on this one. Rows the decoder never reached are handed over white.
// Exceptions from `consume` stop the decoder and are rethrown.
JpegOutcome StreamJpegRows(const JpegData& data, JpegMessages& messages, int width, int height,
                           int firstRow, int endRow, const RowConsumer& consume,
                           DecodeThread thread, JpegSourceInstaller install = nullptr);

// The same for the region's rows, reconstructing only as much of the picture as they need. Once
// `stop` is set, a multi-scan file's scans are read no further (the rows are `consume`'s to stop).
JpegOutcome StreamJpegRegion(const JpegData& data, JpegMessages& messages, int width,
                             const JpegRegion& region, const RowConsumer& consume,
                             DecodeThread thread, JpegSourceInstaller install,
                             const std::atomic<bool>* stop);

}  // namespace zektrel
