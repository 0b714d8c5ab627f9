// The page's WebAssembly module under Node, with the calls the worker makes.
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import path from 'node:path';

// The page's own helpers for lending memory to the module, set by LoadModule.
export let WithBytes, WithNumbers;

export async function LoadModule(pageFolder) {
  const require = createRequire(import.meta.url);
  const factory = require(path.join(pageFolder, 'zektrel.js'));
  const module = await factory({ locateFile: (name) => path.join(pageFolder, name) });
  const settings = JSON.parse(readFileSync(path.join(pageFolder, 'settings.json'), 'utf8'));
  ({ WithBytes, WithNumbers } = require(path.join(pageFolder, 'module_memory.js')));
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

// Opens `name` with `bytes`; `rgba` (width, height, data) for a picture the browser decodes.
// Returns null or the reason.
export function Open(module, name, bytes, rgba) {
  const folder = '/pictures';
  if (!module.FS.analyzePath(folder).exists) module.FS.mkdir(folder);
  const file = `${folder}/${name}`;
  module.FS.writeFile(file, bytes);
  const failed = WithBytes(module, new TextEncoder().encode(file + '\0'), (at) => module._zw_open(at));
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
  const utf8 = new TextEncoder().encode(text ?? '');
  return WithNumbers(module, values, (valuesAt) => {
    const failed = WithBytes(module, utf8, (at) =>
      module._zw_convert(valuesAt, at, utf8.length, text === undefined ? 0 : 1));
    if (failed) return { reason: module.UTF8ToString(module._zw_reason()) };
    const answer = module._zw_answer();
    return { zkt: module.HEAPU8.slice(answer, answer + module._zw_answer_size()) };
  });
}
