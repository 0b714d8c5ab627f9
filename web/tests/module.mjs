// The page's WebAssembly module under Node, with the calls the worker makes.
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import path from 'node:path';

export async function LoadModule(pageFolder) {
  const require = createRequire(import.meta.url);
  const factory = require(path.join(pageFolder, 'zektrel.js'));
  const module = await factory({ locateFile: (name) => path.join(pageFolder, name) });
  const settings = JSON.parse(readFileSync(path.join(pageFolder, 'settings.json'), 'utf8'));
  return { module, settings };
}

// The numbers the page hands a conversion, from its defaults and `changes` (a function of the
// array and the layout).
export function Values(settings, changes = () => {}) {
  const l = settings.layout;
  const v = new Float64Array(l.size);
  v[l.anchor] = settings.anchors.default;
  v[l.gray] = settings.grays.default;
  v[l.level] = settings.levels.default;
  v[l.brightness] = settings.brightness;
  settings.numbers.forEach((row, i) => (v[l.numbers + i] = row.default));
  settings.flags.forEach((row, i) => (v[l.flags + i] = row.default ? 1 : 0));
  settings.display.default.forEach((code, i) => (v[l.display + i] = code));
  v[l.autoOrient] = 1;
  v[l.pad] = settings.pads[0].value;
  v[l.enlarge] = 1;
  changes(v, l);
  return v;
}

function WithBytes(module, bytes, call) {
  const at = module._malloc(Math.max(1, bytes.length));
  module.HEAPU8.set(bytes, at);
  try {
    return call(at);
  } finally {
    module._free(at);
  }
}

// Opens `name` with `bytes`; `rgba` (width, height, data) for a picture the browser decodes.
// Returns null or the reason.
export function Open(module, name, bytes, rgba) {
  const folder = '/pictures';
  if (!module.FS.analyzePath(folder).exists) module.FS.mkdir(folder);
  const file = `${folder}/${name}`;
  module.FS.writeFile(file, bytes);
  const pathAt = module._malloc(file.length * 4 + 1);
  module.stringToUTF8(file, pathAt, file.length * 4 + 1);
  const failed = module._zw_open(pathAt);
  module._free(pathAt);
  if (failed) return module.UTF8ToString(module._zw_reason());
  if (module._zw_needs_pixels()) {
    if (!rgba) return 'no pixels';
    const bad = WithBytes(module, rgba.data, (at) => module._zw_set_pixels(at, rgba.width, rgba.height, 0));
    if (bad) return module.UTF8ToString(module._zw_reason());
  }
  return null;
}

// Converts the opened picture; { zkt } or { reason }.
export function Convert(module, values, text) {
  const valuesAt = module._malloc(values.length * 8);
  module.HEAPF64.set(values, valuesAt / 8);
  const utf8 = new TextEncoder().encode(text ?? '');
  try {
    const failed = WithBytes(module, utf8, (at) =>
      module._zw_convert(valuesAt, at, utf8.length, text === undefined ? 0 : 1));
    if (failed) return { reason: module.UTF8ToString(module._zw_reason()) };
    const answer = module._zw_answer();
    return { zkt: module.HEAPU8.slice(answer, answer + module._zw_answer_size()) };
  } finally {
    module._free(valuesAt);
  }
}
