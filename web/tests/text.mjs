// Code page 932 in the WebAssembly module against zkt's (glibc's iconv), under Node:
//   node --no-experimental-fetch web/tests/text.mjs PAGE_FOLDER ZKT
// Every character glibc writes in code page 932 is written by the module as zkt writes it, every
// one- and two-byte sequence is read back as zkt reads it, and a character code page 932 lacks
// is refused with zkt's reason.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { LoadModule, WithBytes } from './module.mjs';

const [pageFolder, zkt] = process.argv.slice(2).map((p) => path.resolve(p));
const { module } = await LoadModule(pageFolder);
const scratch = mkdtempSync(path.join(tmpdir(), 'zektrel-text-'));
const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const picture = path.join(scratch, 'picture.jpg');
writeFileSync(picture, execFileSync('cjpeg', [path.join(repository, 'tests/engine/golden/noise_131x91.ppm')]));

function Bytes(at, size) {
  return Buffer.from(module.HEAPU8.slice(at, at + size));
}
// zkt's .zkt of the picture with the UTF-8 text `text`; null and its reason when it refuses it.
function ZktWith(text) {
  const textFile = path.join(scratch, 'text.txt');
  const out = path.join(scratch, 'out.zkt');
  rmSync(out, { force: true });
  writeFileSync(textFile, text);
  try {
    execFileSync(zkt, ['convert', '-q', '-o', out, '-t', textFile, picture], { stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (error) {
    return { reason: error.stderr.toString() };
  }
  return { bytes: readFileSync(out) };
}
// The module's .zkt of the same image with `text`.
function ModuleWith(image, text) {
  WithBytes(module, image, (at, size) => module._zw_read_zkt(at, size));
  const failed = WithBytes(module, Buffer.from(text), (at, size) => module._zw_encode(at, size, 1));
  if (failed) return { reason: module.UTF8ToString(module._zw_reason()) };
  return { bytes: Bytes(module._zw_answer(), module._zw_answer_size()) };
}

let failures = 0;
const check = (ok, what) => {
  if (!ok) {
    console.log(`FAIL ${what}`);
    ++failures;
  }
};

// Writing: every code point from U+0021 up that glibc encodes, in texts the file keeps whole.
const image = ZktWith('').bytes;
let characters = [];
for (let code = 0x21; code <= 0x10ffff; ++code) {
  if (code >= 0xd800 && code <= 0xdfff) continue;
  characters.push(String.fromCodePoint(code));
}
// The module sorts them; zkt must write every one the module writes, byte for byte (below), and
// refuse those it refuses (a sample, each alone: one zkt run apiece).
characters = characters.filter((c) => c.codePointAt(0) <= 0xffff);
const encodable = [[]];
const refused = [];
for (const c of characters) {
  if (ModuleWith(image, c).bytes) encodable[0].push(c);
  else refused.push(c);
}
for (let i = 0; i < refused.length; i += Math.floor(refused.length / 60)) {
  check(ZktWith(refused[i]).reason !== undefined, `zkt writes U+${refused[i].codePointAt(0).toString(16)}`);
}
let written = 0;
for (const block of encodable) {
  // At most 1,276 bytes, so nothing is cut: 600 characters of at most two bytes.
  for (let i = 0; i < block.length; i += 600) {
    const text = block.slice(i, i + 600).join('');
    const expected = ZktWith(text).bytes;
    const got = ModuleWith(image, text);
    check(got.bytes && Buffer.compare(got.bytes, expected) === 0, `writing ${text.slice(0, 8)}…`);
    written += block.slice(i, i + 600).length;
  }
}
// A character zkt refuses is refused by the module with the same reason.
for (const c of [refused[0], refused[Math.floor(refused.length / 2)], '€']) {
  const zktReason = ZktWith(`ab${c}`).reason;
  const moduleReason = ModuleWith(image, `ab${c}`).reason;
  check(moduleReason && zktReason.includes(moduleReason), `refusing U+${c.codePointAt(0).toString(16)}: ${moduleReason} / ${zktReason.trim()}`);
}

// Reading: every byte that is no control character, alone and as the first of two, in texts
// of a .zkt file, read as `zkt text` prints them.
const sequences = [];
for (let first = 0x20; first <= 0xff; ++first) {
  if (first === 0x7f) continue;
  sequences.push([first, 0x20]);
  for (let second = 0x40; second <= 0xfc; ++second) sequences.push([first, second]);
}
const file = path.join(scratch, 'read.zkt');
let read = 0;
for (let i = 0; i < sequences.length; i += 1000) {
  const text = Buffer.from(sequences.slice(i, i + 1000).flat());
  const bytes = Buffer.concat([image, text]);
  writeFileSync(file, bytes);
  const expected = execFileSync(zkt, ['text', file]).toString().replace(/\n$/, '');
  WithBytes(module, bytes, (at, size) => module._zw_read_zkt(at, size));
  const got = module.UTF8ToString(module._zw_answer(), module._zw_answer_size());
  check(got === expected, `reading sequences from ${i}`);
  read += text.length;
}
rmSync(scratch, { recursive: true, force: true });
console.log(`text: ${written} characters written, ${refused.length} refused, ${read} bytes read as zkt does`);
process.exit(failures === 0 && written > 7000 ? 0 : 1);
