// Bytes and numbers lent to the engine's module for one call: the page, its worker and the
// Node tests all hand them over this way.
'use strict';

// `call(at, length)` with `bytes` copied into the module's memory, freed afterwards.
function WithBytes(module, bytes, call) {
  const at = module._malloc(Math.max(1, bytes.length));
  module.HEAPU8.set(bytes, at);
  try {
    return call(at, bytes.length);
  } finally {
    module._free(at);
  }
}

// `call(at)` with `numbers` (a Float64Array) in the module's memory; what the call wrote into
// them (a turn's new choices) is copied back.
function WithNumbers(module, numbers, call) {
  const at = module._malloc(numbers.length * 8);
  module.HEAPF64.set(numbers, at / 8);
  try {
    return call(at);
  } finally {
    numbers.set(module.HEAPF64.subarray(at / 8, at / 8 + numbers.length));
    module._free(at);
  }
}

if (typeof exports === 'object') Object.assign(exports, { WithBytes, WithNumbers });
