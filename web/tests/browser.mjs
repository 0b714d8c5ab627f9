// The page in Debian's chromium, headless, driven by puppeteer-core: each case uploads a picture
// through the real file input, sets the real controls, presses 保存 and compares the download
// with what `zkt convert` writes for the same file and settings (libjpeg-turbo's C paths:
// JSIMD_FORCENONE=1, as WebAssembly runs them).
//   node web/tests/browser.mjs PAGE_FOLDER ZKT [SCREENSHOT_FOLDER]
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { Serve } from './serve.mjs';
import { MakeFixtures } from './fixtures.mjs';

const [pageFolder, zkt, screenshots] = process.argv.slice(2).map((p) => p && path.resolve(p));
const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const scratch = mkdtempSync(path.join(tmpdir(), 'zektrel-web-'));
const fixtures = MakeFixtures(path.join(scratch, 'fixtures'), repository);
const downloads = path.join(scratch, 'downloads');
mkdirSync(downloads);

// What zkt writes for `file` with `args` (and the text of `text`, when given).
function ZktBytes(file, args, text) {
  // A new file each time: converting onto an existing .zkt keeps its text.
  const out = path.join(scratch, 'expected.zkt');
  rmSync(out, { force: true });
  const all = ['convert', '-q', '-j', '1', '-o', out, ...args];
  if (text !== undefined) {
    const textFile = path.join(scratch, 'text.txt');
    writeFileSync(textFile, text);
    all.push('-t', textFile);
  }
  all.push(file);
  execFileSync(zkt, all, { env: { ...process.env, JSIMD_FORCENONE: '1' }, stdio: ['ignore', 'ignore', 'ignore'] });
  return readFileSync(out);
}

// zkt's reason for a file it refuses: the part after the file's name.
function ZktReason(file) {
  try {
    execFileSync(zkt, ['convert', '-q', '-o', path.join(scratch, 'refused.zkt'), file],
                 { stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (error) {
    const line = error.stderr.toString().trim().split('\n')[0];
    return line.slice(line.indexOf(`${path.basename(file)}: `) + path.basename(file).length + 2);
  }
  throw new Error(`zkt converted ${file}`);
}

async function Launch() {
  const args = ['--headless', '--disable-gpu', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run',
                `--user-data-dir=${path.join(scratch, 'profile')}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', headless: true, args });
}

async function Idle(page) {
  await page.waitForFunction(() => document.body.dataset.busy === 'false', { timeout: 60000 });
}

async function TypeNumber(page, selector, value) {
  await page.click(selector, { clickCount: 3 });
  await page.type(selector, String(value));
  await page.keyboard.press('Tab');
}

// The controls for one case's settings, pressed as a user presses them.
async function SetControls(page, c) {
  if (c.anchor) await page.click(`input[name=anchor][value=${c.anchor}]`);
  if (c.gray) await page.click(`input[name=gray][value=${c.gray}]`);
  if (c.level) await page.click(`input[name=level][value=${c.level}]`);
  if (c.brightness !== undefined) await TypeNumber(page, '#brightness', c.brightness);
  for (const [option, value] of Object.entries(c.numbers ?? {})) await TypeNumber(page, `#number-${option}`, value);
  for (const option of c.flags ?? []) await page.click(`#flag-${option}`);
  // A turn changes the picture's shape, and the controls below it move once it is drawn.
  for (const button of c.buttons ?? []) {
    await page.click(`#${button}`);
    await Idle(page);
  }
  if (c.crop) {
    await page.click('#crop-on');
    await TypeNumber(page, '#crop-w', c.crop[2]);
    await TypeNumber(page, '#crop-x', c.crop[0]);
    await TypeNumber(page, '#crop-y', c.crop[1]);
  }
  if (c.fit) await page.click('#fit');
  if (c.pad !== undefined) await page.select('#pad', String(c.pad));
  if (c.text !== undefined) {
    await page.click('#append-text');
    await page.click('#text');
    await page.keyboard.sendCharacter(c.text);
  }
  await Idle(page);
}

async function Download(page, expectedName) {
  for (const f of readdirSync(downloads)) rmSync(path.join(downloads, f));
  await page.click('#save');
  const file = path.join(downloads, expectedName);
  for (let waited = 0; waited < 20000; waited += 50) {
    if (existsSync(file)) {
      const bytes = readFileSync(file);
      if (bytes.length > 0) return bytes;
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`no download named ${expectedName}: ${readdirSync(downloads).join(', ')}`);
}

async function Fresh(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 900 });
  page.on('dialog', (dialog) => dialog.accept());
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.ready === 'true');
  return page;
}

async function Upload(page, file) {
  const input = await page.$('#open');
  await input.uploadFile(file);
  await page.waitForFunction(() => document.body.dataset.busy === 'true', { timeout: 10000 }).catch(() => {});
  await Idle(page);
}

const longText = 'あいうえお'.repeat(130) + '\n最後の行';  // past the 1,276 bytes a file keeps

// Each case: a fixture, the page's controls, and zkt's flags for the same.
const cases = [
  { name: 'baseline 4:2:0, original method', file: 'photo_420.jpg', c: {}, zkt: [] },
  { name: 'baseline 4:2:0, Floyd-Steinberg with tone', file: 'photo_420.jpg',
    c: { level: 'floyd-steinberg', numbers: { contrast: 30, gamma: 1.4, sharpen: 50 } },
    zkt: ['-l', 'floyd-steinberg', '--contrast', '30', '--gamma', '1.4', '--sharpen', '50'] },
  { name: 'progressive 4:4:4, maxmin, mean, top-left, brightness', file: 'photo_444_progressive.jpg',
    c: { anchor: 'top-left', gray: 'mean', level: 'maxmin', brightness: 137 },
    zkt: ['-a', 'top-left', '-g', 'mean', '-l', 'maxmin', '-b', '137'] },
  { name: 'progressive 4:4:4, a turn and a mirror, Atkinson', file: 'photo_444_progressive.jpg',
    c: { level: 'atkinson', buttons: ['turn-rotations-90', 'turn-flips-h'] },
    zkt: ['-l', 'atkinson', '--rotate', '90', '--flip', 'h'] },
  { name: 'baseline 4:2:0, a crop, Bayer 8x8', file: 'photo_420.jpg',
    c: { level: 'bayer8', crop: [101, 57, 333] }, zkt: ['-l', 'bayer8', '--crop', '101,57,333'] },
  { name: 'gray JPEG, dither', file: 'photo_gray.jpg', c: { level: 'dither' }, zkt: ['-l', 'dither'] },
  { name: 'gray JPEG, a fit on black, blue noise, inverted', file: 'photo_gray.jpg',
    c: { level: 'blue-noise', fit: true, pad: 0, flags: ['invert'] },
    zkt: ['-l', 'blue-noise', '--fit', '--pad', 'black', '--invert'] },
  { name: 'YCCK JPEG', file: 'Ycck_128x88.jpg', c: { level: 'jarvis' }, zkt: ['-l', 'jarvis'] },
  { name: 'EXIF orientation 6, a fit', file: 'orientation6_136x96.jpg', c: { fit: true }, zkt: ['--fit'] },
  { name: 'restart markers, optimized, 4:4:4', file: 'restarts_optimized_444_136x96.jpg',
    c: { level: 'stucki' }, zkt: ['-l', 'stucki'] },
  { name: 'BMP, 24 bits', file: 'photo.bmp', c: { level: 'sierra-lite', flags: ['linear-reduce'] },
    zkt: ['-l', 'sierra-lite', '--linear-reduce'] },
  { name: 'BMP, 4 bits top-down', file: 'bits4_top_down_128x88.bmp', c: {}, zkt: [] },
  { name: 'PNG with alpha over white', file: 'alpha.png', c: { level: 'floyd-steinberg' },
    zkt: ['-l', 'floyd-steinberg'] },
  { name: 'PNG, 8-bit gray', file: 'gray8_136x96.png', c: { level: 'nearest' }, zkt: ['-l', 'nearest'] },
  { name: 'GIF, its first frame', file: 'gif_animated.gif', c: { level: 'floyd-steinberg' },
    zkt: ['-l', 'floyd-steinberg'] },
  { name: 'WebP lossless with alpha, decoded by the browser', file: 'webp_lossless_alpha.webp',
    c: { level: 'floyd-steinberg' }, zkt: ['-l', 'floyd-steinberg'] },
  { name: 'WebP lossy, decoded by the browser', file: 'webp_lossy.webp',
    c: { level: 'floyd-steinberg' }, zkt: ['-l', 'floyd-steinberg'] },
  { name: 'a Japanese text, cut at a whole character', file: 'photo_420.jpg',
    c: { text: longText }, zkt: [], text: longText },
];

const server = await Serve(pageFolder);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await Launch();
let failures = 0;
try {
  for (const test of cases) {
    const page = await Fresh(browser, url);
    const file = fixtures[test.file];
    await Upload(page, file);
    await SetControls(page, test.c);
    const saveName = path.basename(file).replace(/\.[^.]*$/, '.zkt');
    const got = await Download(page, saveName);
    const expected = ZktBytes(file, test.zkt, test.text);
    const same = Buffer.compare(got, expected) === 0;
    console.log(`${same ? 'ok  ' : 'FAIL'} ${test.name}`);
    if (!same) ++failures;
    await page.close();
  }

  // A bomb: refused at once, with zkt's words after the window's headline.
  {
    const page = await Fresh(browser, url);
    const bomb = fixtures['attack_cut_progressive.jpg'];
    const started = Date.now();
    await Upload(page, bomb);
    const shown = await page.$eval('#message', (box) => box.innerText);
    const reason = ZktReason(bomb);
    const ok = shown.includes('ﾌｧｲﾙ読み込みｴﾗｰ') && shown.includes(`attack_cut_progressive.jpg: ${reason}`);
    console.log(`${ok ? 'ok  ' : 'FAIL'} a 17 kB bomb refused in ${Date.now() - started} ms: ${shown.replace(/\n/g, ' / ')}`);
    if (!ok) ++failures;
    await page.close();
  }

  // A newer open replaces an older one still under way: the result is the newer picture's.
  {
    const page = await Fresh(browser, url);
    const input = await page.$('#open');
    await input.uploadFile(fixtures['photo_444_progressive.jpg']);
    await input.uploadFile(fixtures['alpha.png']);
    await Idle(page);
    const got = await Download(page, 'alpha.zkt');
    const ok = Buffer.compare(got, ZktBytes(fixtures['alpha.png'], [])) === 0;
    console.log(`${ok ? 'ok  ' : 'FAIL'} a newer open replaces an older one`);
    if (!ok) ++failures;
    await page.close();
  }

  // A crop window dragged over the picture: what the page converts is zkt's --crop of the
  // window the fields then show.
  {
    const page = await Fresh(browser, url);
    const file = fixtures['photo_444_progressive.jpg'];
    await Upload(page, file);
    await page.click('#crop-on');
    await Idle(page);
    await page.$eval('#source', (canvas) => canvas.scrollIntoView());
    const box = await (await page.$('#source')).boundingBox();
    await page.mouse.move(box.x + 5, box.y + 5);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * 0.3, box.y + box.height * 0.25, { steps: 5 });
    await page.mouse.move(box.x + box.width * 0.45, box.y + box.height * 0.4, { steps: 5 });
    await page.mouse.up();
    await Idle(page);
    const crop = await page.$$eval(['#crop-x', '#crop-y', '#crop-w'].join(','), (inputs) => inputs.map((i) => i.value));
    const got = await Download(page, 'photo_444_progressive.zkt');
    const moved = Number(crop[0]) > 0 && Number(crop[1]) > 0;
    const ok = moved && Buffer.compare(got, ZktBytes(file, ['--crop', crop.join(',')])) === 0;
    console.log(`${ok ? 'ok  ' : 'FAIL'} a crop window dragged to ${crop.join(',')}`);
    if (!ok) ++failures;
    await page.close();
  }

  // A .zkt opened: its text shown, changed and saved, as zkt text --set writes it.
  {
    const page = await Fresh(browser, url);
    const original = path.join(scratch, 'opened.zkt');
    writeFileSync(original, ZktBytes(fixtures['photo_420.jpg'], [], '元のテキスト'));
    await Upload(page, original);
    const shown = await page.$eval('#text', (area) => area.value);
    await page.click('#text', { clickCount: 3 });
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyA');
    await page.keyboard.up('Control');
    await page.keyboard.sendCharacter('新しいテキスト\n二行目');
    const got = await Download(page, 'opened.zkt');
    const expected = path.join(scratch, 'expected-set.zkt');
    writeFileSync(expected, readFileSync(original));
    writeFileSync(path.join(scratch, 'set.txt'), '新しいテキスト\n二行目');
    execFileSync(zkt, ['text', '--set', path.join(scratch, 'set.txt'), expected], { stdio: 'ignore' });
    const ok = shown === '元のテキスト' && Buffer.compare(got, readFileSync(expected)) === 0;
    console.log(`${ok ? 'ok  ' : 'FAIL'} a .zkt opened, its text "${shown}" changed and saved`);
    if (!ok) ++failures;

    // A character Shift-JIS lacks: the window's words, and nothing saved.
    await page.keyboard.sendCharacter('€');
    for (const f of readdirSync(downloads)) rmSync(path.join(downloads, f));
    await page.click('#save');
    const message = await page.$eval('#message', (box) => box.innerText);
    const refused = message.includes('ﾃｷｽﾄに保存できない文字があります: €') && readdirSync(downloads).length === 0;
    console.log(`${refused ? 'ok  ' : 'FAIL'} a text with € refused: ${message}`);
    if (!refused) ++failures;
    await page.close();
  }

  // Several files at once: one .zip of their .zkt files, each as zkt writes it.
  {
    const page = await Fresh(browser, url);
    for (const f of readdirSync(downloads)) rmSync(path.join(downloads, f));
    const input = await page.$('#open');
    const several = ['photo_420.jpg', 'photo.bmp', 'alpha.png'].map((n) => fixtures[n]);
    await input.uploadFile(...several);
    const zip = path.join(downloads, 'zektrel.zip');
    for (let waited = 0; !existsSync(zip) && waited < 60000; waited += 100) {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    await new Promise((resolve) => setTimeout(resolve, 300));
    const listing = execFileSync('unzip', ['-o', zip, '-d', path.join(scratch, 'unzipped')]).toString();
    let ok = true;
    for (const file of several) {
      const name = path.basename(file).replace(/\.[^.]*$/, '.zkt');
      const got = readFileSync(path.join(scratch, 'unzipped', name));
      ok &&= Buffer.compare(got, ZktBytes(file, [])) === 0;
    }
    console.log(`${ok ? 'ok  ' : 'FAIL'} three files into one .zip (${listing.split('\n').filter((l) => l.includes('inflating')).length} entries)`);
    if (!ok) ++failures;
    await page.close();
  }

  if (screenshots) {
    for (const ratio of [1, 2]) {
      const page = await Fresh(browser, url);
      await page.setViewport({ width: 1280, height: 900, deviceScaleFactor: ratio });
      await Upload(page, fixtures['photo_420.jpg']);
      await SetControls(page, { level: 'floyd-steinberg', text: 'こんにちは、P/ECE' });
      await page.click('#screen-preview');
      await page.screenshot({ path: path.join(screenshots, `web-ratio${ratio}.png`) });
      await page.close();
    }
  }
} finally {
  await browser.close();
  server.close();
  rmSync(scratch, { recursive: true, force: true });
}
console.log(failures === 0 ? 'browser: every case as zkt writes it' : `browser: ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
