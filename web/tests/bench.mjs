// The page's conversion time beside zkt's, run by hand (a benchmark, not a test):
//   node web/tests/bench.mjs PAGE_FOLDER ZKT PICTURE [RUNS]
// In headless chromium, a worker opens and converts PICTURE with the default settings, as the
// page does, RUNS times; the median from posting the file to the answer is printed beside the
// median of `zkt convert -j 1` on the same file (the process's whole run).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir, loadavg } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { Serve } from './serve.mjs';

const [pageFolder, zkt, picture] = process.argv.slice(2, 5).map((p) => path.resolve(p));
const runs = Number(process.argv[5] ?? 7);
const scratch = mkdtempSync(path.join(tmpdir(), 'zektrel-bench-'));
const median = (times) => times.sort((a, b) => a - b)[Math.floor(times.length / 2)];

const native = [];
for (let i = 0; i < runs; ++i) {
  const start = process.hrtime.bigint();
  execFileSync(zkt, ['convert', '-q', '-f', '-j', '1', '-o', path.join(scratch, 'out.zkt'), picture]);
  native.push(Number(process.hrtime.bigint() - start) / 1e6);
}

const server = await Serve(pageFolder);
const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
              '--disable-sync', '--no-first-run', `--user-data-dir=${path.join(scratch, 'profile')}`];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', args });
const page = await browser.newPage();
await page.goto(`http://127.0.0.1:${server.address().port}/`);
await page.waitForFunction(() => document.body.dataset.ready === 'true');
// An input of the benchmark's own holds the file, so the page does not open it meanwhile.
await page.evaluate(() => {
  const input = document.createElement('input');
  input.type = 'file';
  input.id = 'bench';
  document.body.append(input);
});
await (await page.$('#bench')).uploadFile(picture);
const web = await page.evaluate(async (runs) => {
  const file = document.getElementById('bench').files[0];
  const worker = new Worker('worker.js');
  const ask = (message) => new Promise((resolve) => {
    worker.onmessage = ({ data }) => data.kind !== 'progress' && resolve(data);
    worker.postMessage(message);
  });
  const values = Array.from(globalThis.eval("values"));
  const times = [];
  for (let i = 0; i < runs + 1; ++i) {
    const start = performance.now();
    const opened = await ask({ kind: 'open', name: file.name, file });
    const converted = await ask({ kind: 'convert', values });
    if (opened.kind !== 'opened' || converted.kind !== 'converted') throw new Error(converted.reason);
    if (i > 0) times.push(performance.now() - start);  // the first run compiles the module
  }
  worker.terminate();
  return times;
}, runs);
await browser.close();
server.close();
rmSync(scratch, { recursive: true, force: true });
const n = median(native), w = median(web);
console.log(`load average ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
console.log(`zkt convert -j 1: ${n.toFixed(1)} ms; the page in chromium: ${w.toFixed(1)} ms (${(w / n).toFixed(2)} x)`);
