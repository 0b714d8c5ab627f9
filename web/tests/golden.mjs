// The engine's golden conversions (tests/engine/golden) on the WebAssembly build, under Node:
//   node --no-experimental-fetch web/tests/golden.mjs PAGE_FOLDER
// Each case's picture goes in as the page hands over pixels the browser decoded.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { LoadModule, Values, Open, Convert } from './module.mjs';

const golden = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../tests/engine/golden');
const { module, settings } = await LoadModule(path.resolve(process.argv[2]));

// A binary PPM (P6, 255) as straight RGBA.
function ReadPpm(file) {
  const bytes = readFileSync(file);
  const header = bytes.subarray(0, 64).toString('latin1').match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  const width = Number(header[1]), height = Number(header[2]);
  const rgb = bytes.subarray(header[0].length);
  const data = new Uint8Array(width * height * 4);
  for (let p = 0; p < width * height; ++p) {
    data.set(rgb.subarray(3 * p, 3 * p + 3), 4 * p);
    data[4 * p + 3] = 255;
  }
  return { width, height, data };
}

const position = (table, name) => table.rows.find((row) => row.name === name).position;
let failures = 0, cases = 0;
for (const line of readFileSync(path.join(golden, 'cases.txt'), 'utf8').split('\n')) {
  if (line.startsWith('#') || !line.trim()) continue;
  const [name, picture, anchor, gray, levels, brightness] = line.trim().split(/\s+/);
  ++cases;
  const reason = Open(module, `${picture}.ppm`, new Uint8Array(0), ReadPpm(path.join(golden, `${picture}.ppm`)));
  const values = Values(settings, (v, l) => {
    v[l.anchor] = position(settings.anchors, anchor);
    v[l.gray] = position(settings.grays, gray);
    v[l.level] = position(settings.levels, levels);
    v[l.brightness] = Number(brightness);
  });
  const result = reason ? { reason } : Convert(module, values);
  const expected = readFileSync(path.join(golden, `${name}.zkt`));
  if (result.reason || Buffer.compare(Buffer.from(result.zkt), expected) !== 0) {
    console.log(`FAIL ${name}: ${result.reason ?? 'the bytes differ'}`);
    ++failures;
  }
}
console.log(`golden: ${cases - failures} of ${cases} cases give the expected .zkt`);
process.exit(failures === 0 && cases > 0 ? 0 : 1);
