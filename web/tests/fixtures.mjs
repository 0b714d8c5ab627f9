// The pictures the browser tests convert: a photo-like picture written here and encoded by
// libjpeg-turbo's cjpeg and djpeg in each way the table needs, a PNG with alpha, and the
// project's own small fixtures from fuzz/corpus and fuzz/regressions.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { deflateSync } from 'node:zlib';

// Smooth gradients, edges and a little deterministic noise, like a photo as far as a 128 x 88
// reduction can tell.
function Photo(width, height) {
  const rgb = Buffer.alloc(width * height * 3);
  let seed = 12345;
  const noise = () => ((seed = (seed * 1103515245 + 12345) >>> 0) >>> 24) - 128;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const disc = (x - width * 0.6) ** 2 + (y - height * 0.45) ** 2 < (height * 0.25) ** 2;
      const stripe = Math.floor(x / 37) % 2 === 0 && y > height * 0.75;
      const r = disc ? 230 : (255 * x) / width;
      const g = stripe ? 20 : (255 * y) / height;
      const b = 128 + 100 * Math.sin(x / 40 + y / 55);
      const n = noise() / 16;
      const at = 3 * (y * width + x);
      rgb[at] = Math.max(0, Math.min(255, r + n));
      rgb[at + 1] = Math.max(0, Math.min(255, g + n));
      rgb[at + 2] = Math.max(0, Math.min(255, b + n));
    }
  }
  return Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`), rgb]);
}

function Crc32(bytes) {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; ++k) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}

function Chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(Crc32(body));
  return Buffer.concat([length, body, crc]);
}

// An 8-bit RGBA PNG: the photo's colours with alpha rising from transparent to opaque.
function AlphaPng(width, height) {
  const rows = [];
  for (let y = 0; y < height; ++y) {
    const row = Buffer.alloc(1 + 4 * width);
    for (let x = 0; x < width; ++x) {
      row[1 + 4 * x] = (255 * x) / width;
      row[2 + 4 * x] = (255 * y) / height;
      row[3 + 4 * x] = (x * 7 + y * 3) % 256;
      row[4 + 4 * x] = Math.min(255, Math.floor((255 * (x + y)) / (width + height - 2)));
    }
    rows.push(row);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;  // bits
  header[9] = 6;  // RGBA
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
                        Chunk('IHDR', header), Chunk('IDAT', deflateSync(Buffer.concat(rows))),
                        Chunk('IEND', Buffer.alloc(0))]);
}

const big = { maxBuffer: 1 << 28 };

export function MakeFixtures(folder, repository) {
  mkdirSync(folder, { recursive: true });
  const at = (name) => path.join(folder, name);
  writeFileSync(at('photo.ppm'), Photo(960, 720));
  const cjpeg = (args, name) => writeFileSync(at(name), execFileSync('cjpeg', [...args, at('photo.ppm')], big));
  cjpeg(['-quality', '85'], 'photo_420.jpg');
  cjpeg(['-quality', '92', '-sample', '1x1', '-progressive'], 'photo_444_progressive.jpg');
  cjpeg(['-quality', '80', '-grayscale'], 'photo_gray.jpg');
  writeFileSync(at('photo.bmp'), execFileSync('djpeg', ['-bmp', at('photo_420.jpg')], big));
  writeFileSync(at('alpha.png'), AlphaPng(300, 220));
  const own = {
    'Ycck_128x88.jpg': 'fuzz/corpus/jpeg', 'orientation6_136x96.jpg': 'fuzz/corpus/jpeg',
    'restarts_optimized_444_136x96.jpg': 'fuzz/corpus/jpeg', 'bits4_top_down_128x88.bmp': 'fuzz/corpus/bmp',
    'gray8_136x96.png': 'fuzz/corpus/png', 'attack_cut_progressive.jpg': 'fuzz/regressions/jpeg',
    'gif_animated.gif': 'fuzz/corpus/gif', 'webp_lossless_alpha.webp': 'fuzz/corpus/webp',
    'webp_lossy.webp': 'fuzz/corpus/webp',
  };
  // A fuzz input is the settings bytes the target reads first (fuzz/source_input.h,
  // kSettingsBytes), then the file.
  const settingsBytes = 2;
  for (const [name, from] of Object.entries(own)) {
    writeFileSync(at(name), readFileSync(path.join(repository, from, name)).subarray(settingsBytes));
  }
  const files = {};
  for (const name of ['photo_420.jpg', 'photo_444_progressive.jpg', 'photo_gray.jpg', 'photo.bmp', 'alpha.png',
                      ...Object.keys(own)]) {
    files[name] = at(name);
  }
  return files;
}
