#pragma once

namespace zektrel {

// The processors not busy with other work: all of them less the system's load over the last
// minute, at least one. Several decoders on one picture cost more processor time in all than one
// decoder does; on processors that other work already keeps busy they only slow each other down.
int IdleCores();

}  // namespace zektrel
