// The page: its controls laid out from settings.json (written from the setting tables at build
// time), the picture opened and converted by a worker (worker.js), and everything else the
// window does with the module's own functions on this thread (the crop's rule, the previews,
// the text and the .zkt file). Nothing here converts.
'use strict';

const $ = (id) => document.getElementById(id);
let settings;    // settings.json
let module;      // the engine's module on this thread, for the quick calls
let values;      // the numbers a conversion is handed (settings.json's layout)

// The opened picture or .zkt, and the worker converting it.
const state = {
  name: '',          // the file's name
  isZkt: false,
  worker: null,
  request: 0,        // the newest request; older answers count for nothing
  busy: false,
  pending: false,    // a conversion is due once the worker is free
  sourceBitmap: null,
  turnedWidth: 0,
  turnedHeight: 0,
  wholeTurn: 0,
  zkt: null,         // the last result's .zkt bytes, without text
};

const Utf8 = (text) => new TextEncoder().encode(text);
const TextAt = (at) => module.UTF8ToString(at);

// ---- messages -------------------------------------------------------------------------------

function ShowMessage(headline, detail) {
  const box = $('message');
  box.textContent = '';
  const strong = document.createElement('strong');
  strong.textContent = headline;
  box.append(strong);
  if (detail) box.append(document.createElement('br'), detail);
  box.hidden = false;
}
function HideMessage() {
  $('message').hidden = true;
}
function Status(text) {
  $('status').textContent = text;
}
function Progress(rows, total) {
  const bar = $('progress');
  bar.hidden = false;
  if (total > 0) {
    bar.max = total;
    bar.value = rows;
  } else {
    bar.removeAttribute('value');
  }
}
function ProgressDone() {
  $('progress').hidden = true;
}

// ---- the controls, from the tables -----------------------------------------------------------

function RadioGroup(key, table, at) {
  const fieldset = document.createElement('fieldset');
  fieldset.id = `${key}-group`;
  const legend = document.createElement('legend');
  legend.textContent = table.caption;
  fieldset.append(legend);
  table.rows.forEach((row) => {
    const label = document.createElement('label');
    label.title = row.tip;
    const input = document.createElement('input');
    input.type = 'radio';
    input.name = key;
    input.value = row.name;
    input.checked = row.position === table.default;
    input.addEventListener('change', () => {
      values[at] = row.position;
      Changed();
    });
    label.append(input, ` ${row.caption}`);
    fieldset.append(label);
  });
  return fieldset;
}

function NumberInput(id, row, onValue) {
  const label = document.createElement('label');
  label.title = row.tip;
  const input = document.createElement('input');
  input.type = 'number';
  input.id = id;
  input.min = row.min;
  input.max = row.max;
  input.step = row.decimals > 0 ? 10 ** -row.decimals : 1;
  input.value = row.default;
  input.addEventListener('change', () => {
    let v = Number(input.value);
    if (!Number.isFinite(v)) v = row.default;
    v = Math.min(row.max, Math.max(row.min, v));
    input.value = v;
    onValue(v);
  });
  label.append(`${row.caption} `, input);
  return label;
}

function CheckBox(id, caption, tip, checked, onValue) {
  const label = document.createElement('label');
  label.title = tip;
  label.className = 'check';
  const input = document.createElement('input');
  input.type = 'checkbox';
  input.id = id;
  input.checked = checked;
  input.addEventListener('change', () => onValue(input.checked));
  label.append(input, ` ${caption}`);
  return label;
}

function BuildControls() {
  const l = settings.layout;
  values = new Float64Array(l.size);
  values[l.anchor] = settings.anchors.default;
  values[l.gray] = settings.grays.default;
  values[l.level] = settings.levels.default;
  values[l.brightness] = settings.brightness;
  values[l.autoOrient] = 1;
  values[l.pad] = settings.pads[0].value;
  values[l.enlarge] = 1;

  const choices = $('choices');
  choices.append(RadioGroup('anchor', settings.anchors, l.anchor),
                 RadioGroup('gray', settings.grays, l.gray),
                 RadioGroup('level', settings.levels, l.level));

  const brightness = $('brightness');
  brightness.value = settings.brightness;
  brightness.addEventListener('change', () => {
    const v = Math.min(200, Math.max(0, Math.round(Number(brightness.value) || 0)));
    brightness.value = v;
    values[l.brightness] = v;
    Changed();
  });

  const quality = $('quality');
  settings.numbers.forEach((row, i) => {
    values[l.numbers + i] = row.default;
    quality.append(NumberInput(`number-${row.option.slice(2)}`, row, (v) => {
      values[l.numbers + i] = v;
      Changed();
    }));
  });
  settings.flags.forEach((row, i) => {
    values[l.flags + i] = row.default ? 1 : 0;
    quality.append(CheckBox(`flag-${row.option.slice(2)}`, row.caption, row.tip, row.default, (on) => {
      values[l.flags + i] = on ? 1 : 0;
      Changed();
    }));
  });
  const display = document.createElement('label');
  display.title = settings.display.label.tip;
  display.append(`${settings.display.label.caption} `);
  settings.display.default.forEach((code, k) => {
    values[l.display + k] = code;
    const input = document.createElement('input');
    input.type = 'number';
    input.id = `display-${k}`;
    input.min = 0;
    input.max = 255;
    input.value = code;
    input.addEventListener('change', () => {
      const v = Math.min(255, Math.max(0, Math.round(Number(input.value) || 0)));
      input.value = v;
      values[l.display + k] = v;
      Changed();
    });
    display.append(input);
  });
  quality.append(display);
  quality.append(CheckBox('screen-preview', '画面の見え方で表示',
                          'プレビューを各階調の画面の灰色で表示します', false, DrawPreviews));

  // The turns and mirrors that have a button in the window.
  const turns = $('turns');
  [['rotations', 0], ['flips', 1]].forEach(([key, kind]) => {
    settings[key].forEach((row, index) => {
      if (!row.caption) return;
      const button = document.createElement('button');
      button.id = `turn-${key}-${row.name}`;
      button.textContent = row.caption;
      button.title = row.tip;
      button.addEventListener('click', () => {
        WithNumbers(module, values, (at) => module._zw_turn(at, kind, index));
        $('crop-on').checked = false;
        values[l.crop + 2] = 0;
        Changed();
      });
      turns.append(button);
    });
  });
  $('auto-orient').addEventListener('change', (e) => {
    values[l.autoOrient] = e.target.checked ? 1 : 0;
    Changed();
  });

  const fitRow = $('fit-row');
  fitRow.append(CheckBox('fit', settings.fit.caption, settings.fit.tip, false, (on) => {
    values[l.fit] = on ? 1 : 0;
    if (on) $('crop-on').checked = false, (values[l.crop + 2] = 0);
    Changed();
  }));
  const pad = document.createElement('label');
  pad.title = settings.pad.tip;
  const padSelect = document.createElement('select');
  padSelect.id = 'pad';
  settings.pads.forEach((row) => padSelect.append(new Option(row.caption, String(row.value))));
  padSelect.append(new Option(settings.padByNumber.caption, 'number'));
  const padNumber = document.createElement('input');
  padNumber.type = 'number';
  padNumber.id = 'pad-gray';
  padNumber.min = 0;
  padNumber.max = 255;
  padNumber.value = 128;
  padNumber.title = settings.padByNumber.tip;
  padNumber.hidden = true;
  const padChanged = () => {
    const byNumber = padSelect.value === 'number';
    padNumber.hidden = !byNumber;
    values[l.pad] = byNumber ? Math.min(255, Math.max(0, Math.round(Number(padNumber.value) || 0)))
                             : Number(padSelect.value);
    Changed();
  };
  padSelect.addEventListener('change', padChanged);
  padNumber.addEventListener('change', padChanged);
  pad.append(`${settings.pad.caption} `, padSelect, padNumber);
  fitRow.append(pad);
  fitRow.append(CheckBox('no-enlarge', settings.noEnlarge.caption, settings.noEnlarge.tip, false,
                         (on) => {
                           values[l.enlarge] = on ? 0 : 1;
                           Changed();
                         }));

  for (const id of ['crop-on', 'crop-x', 'crop-y', 'crop-w']) {
    $(id).addEventListener('change', () => SetCrop(Number($('crop-x').value), Number($('crop-y').value),
                                                   Number($('crop-w').value), $('crop-on').checked));
  }

  $('append-text').addEventListener('change', ShowTextSize);
  $('text').addEventListener('input', ShowTextSize);
  ShowTextSize();
}

// ---- the crop: the engine's rule, dragged over the picture ---------------------------------

function SetCrop(x, y, width, on) {
  const l = settings.layout;
  if (!on || state.turnedWidth === 0) {
    values[l.crop + 2] = 0;
    $('crop-h').textContent = '';
    DrawSource();
    Changed();
    return;
  }
  const at = module._zw_clamp_crop(state.turnedWidth, state.turnedHeight, Math.round(x), Math.round(y),
                                   Math.round(width));
  const crop = module.HEAP32.subarray(at / 4, at / 4 + 3);
  if (crop[2] === 0) {
    $('crop-on').checked = false;
    values[l.crop + 2] = 0;
  } else {
    values[l.crop] = crop[0];
    values[l.crop + 1] = crop[1];
    values[l.crop + 2] = crop[2];
    $('crop-on').checked = true;
    $('crop-x').value = crop[0];
    $('crop-y').value = crop[1];
    $('crop-w').value = crop[2];
    $('crop-h').textContent = `× ${module._zw_crop_height(crop[2])}`;
    values[l.fit] = 0;
    $('fit').checked = false;
  }
  DrawSource();
  Changed();
}

// The canvas shows the picture turned as the conversion sees it, scaled to fit the panel.
function SourceScale() {
  const panel = $('drop');
  const maxWidth = Math.max(128, panel.clientWidth - 8);
  return Math.min(1, maxWidth / state.turnedWidth, 480 / state.turnedHeight);
}

function DrawSource() {
  const canvas = $('source');
  if (!state.sourceBitmap || state.turnedWidth === 0) {
    canvas.width = canvas.height = 0;
    $('drop-hint').hidden = false;
    return;
  }
  $('drop-hint').hidden = true;
  const scale = SourceScale();
  const dpr = window.devicePixelRatio || 1;
  const cssWidth = Math.round(state.turnedWidth * scale), cssHeight = Math.round(state.turnedHeight * scale);
  canvas.style.width = `${cssWidth}px`;
  canvas.style.height = `${cssHeight}px`;
  canvas.width = Math.round(cssWidth * dpr);
  canvas.height = Math.round(cssHeight * dpr);
  const context = canvas.getContext('2d');
  const s = scale * dpr;
  const transpose = state.wholeTurn & 1, mirrorX = state.wholeTurn & 2, mirrorY = state.wholeTurn & 4;
  const W = state.turnedWidth, H = state.turnedHeight;
  // Stored (sx, sy) to turned (x, y), as engine/turn.h defines the turn.
  if (transpose) {
    context.setTransform(0, s * (mirrorY ? -1 : 1), s * (mirrorX ? -1 : 1), 0, mirrorX ? s * W : 0,
                         mirrorY ? s * H : 0);
  } else {
    context.setTransform(s * (mirrorX ? -1 : 1), 0, 0, s * (mirrorY ? -1 : 1), mirrorX ? s * W : 0,
                         mirrorY ? s * H : 0);
  }
  context.drawImage(state.sourceBitmap, 0, 0);
  context.setTransform(1, 0, 0, 1, 0, 0);
  const l = settings.layout;
  if (values[l.crop + 2] > 0) {
    const w = values[l.crop + 2], h = module._zw_crop_height(w);
    const x = values[l.crop] * s, y = values[l.crop + 1] * s;
    // The picture outside the window darkened.
    context.fillStyle = 'rgba(0, 0, 0, 0.45)';
    context.fillRect(0, 0, canvas.width, y);
    context.fillRect(0, y + h * s, canvas.width, canvas.height - y - h * s);
    context.fillRect(0, y, x, h * s);
    context.fillRect(x + w * s, y, canvas.width - x - w * s, h * s);
    context.strokeStyle = '#ffcc00';
    context.lineWidth = Math.max(1, Math.round(dpr));
    context.strokeRect(values[l.crop] * s, values[l.crop + 1] * s, w * s, h * s);
  }
}

function CropDragging() {
  const canvas = $('source');
  let drag = null;
  const point = (e) => {
    const rect = canvas.getBoundingClientRect();
    const scale = SourceScale();
    return { x: (e.clientX - rect.left) / scale, y: (e.clientY - rect.top) / scale };
  };
  canvas.addEventListener('pointerdown', (e) => {
    if (state.turnedWidth === 0 || values[settings.layout.fit]) return;
    const l = settings.layout;
    const p = point(e);
    canvas.setPointerCapture(e.pointerId);
    if (values[l.crop + 2] > 0) {
      const w = values[l.crop + 2], h = module._zw_crop_height(w);
      const inside = p.x >= values[l.crop] && p.x < values[l.crop] + w && p.y >= values[l.crop + 1] &&
                     p.y < values[l.crop + 1] + h;
      if (inside) {
        drag = { move: true, dx: p.x - values[l.crop], dy: p.y - values[l.crop + 1] };
        return;
      }
    }
    drag = { move: false, x0: p.x, y0: p.y };
  });
  canvas.addEventListener('pointermove', (e) => {
    if (!drag) return;
    const p = point(e);
    const l = settings.layout;
    if (drag.move) {
      ClampOnly(p.x - drag.dx, p.y - drag.dy, values[l.crop + 2]);
    } else {
      const width = Math.max(128, Math.abs(p.x - drag.x0));
      ClampOnly(Math.min(drag.x0, p.x), Math.min(drag.y0, p.y), width);
    }
  });
  const end = () => {
    if (!drag) return;
    drag = null;
    const l = settings.layout;
    SetCrop(values[l.crop], values[l.crop + 1], values[l.crop + 2], values[l.crop + 2] > 0);
  };
  canvas.addEventListener('pointerup', end);
  canvas.addEventListener('pointercancel', end);
  canvas.addEventListener('wheel', (e) => {
    const l = settings.layout;
    if (values[l.crop + 2] === 0) return;
    e.preventDefault();
    const step = Math.max(1, Math.round(values[l.crop + 2] / 32));
    SetCrop(values[l.crop], values[l.crop + 1], values[l.crop + 2] + (e.deltaY < 0 ? step : -step), true);
  }, { passive: false });
}

// While dragging: the rectangle follows, the conversion waits for the release.
function ClampOnly(x, y, width) {
  const l = settings.layout;
  const at = module._zw_clamp_crop(state.turnedWidth, state.turnedHeight, Math.round(x), Math.round(y),
                                   Math.round(width));
  const crop = module.HEAP32.subarray(at / 4, at / 4 + 3);
  if (crop[2] === 0) return;
  values[l.crop] = crop[0];
  values[l.crop + 1] = crop[1];
  values[l.crop + 2] = crop[2];
  DrawSource();
}

// ---- previews -------------------------------------------------------------------------------

// Each 128 x 88 pixel as a whole number of device pixels: the backing store is n times the
// picture, shown at n / devicePixelRatio CSS pixels a pixel.
function DrawPreview(canvas, scale) {
  const dpr = window.devicePixelRatio || 1;
  const n = Math.max(1, Math.round(scale * dpr));
  const width = 128 * n, height = 88 * n;
  canvas.width = width;
  canvas.height = height;
  canvas.style.width = `${width / dpr}px`;
  canvas.style.height = `${height / dpr}px`;
  const context = canvas.getContext('2d');
  if (!state.zkt) {
    context.fillStyle = '#fff';
    context.fillRect(0, 0, width, height);
    return;
  }
  const gray = WithNumbers(module, values, (at) => {
    const pixels = module._zw_preview(at, n, $('screen-preview').checked ? 1 : 0);
    return module.HEAPU8.slice(pixels, pixels + width * height);
  });
  const image = context.createImageData(width, height);
  for (let p = 0; p < width * height; ++p) {
    image.data[4 * p] = image.data[4 * p + 1] = image.data[4 * p + 2] = gray[p];
    image.data[4 * p + 3] = 255;
  }
  context.putImageData(image, 0, 0);
}

function DrawPreviews() {
  if (state.zkt) WithBytes(module, state.zkt, (at, size) => module._zw_read_zkt(at, size));
  DrawPreview($('preview1'), 1);
  DrawPreview($('preview2'), 2);
}

// ---- the text -------------------------------------------------------------------------------

function ShowTextSize() {
  const text = $('text').value;
  $('text-size').textContent = WithBytes(module, Utf8(text), (at, size) => TextAt(module._zw_text_caption(at, size)));
}

// The .zkt file as Save writes it: the last result with the text, when it is appended.
function SavedBytes() {
  const text = Utf8($('text').value);
  WithBytes(module, state.zkt, (at, size) => module._zw_read_zkt(at, size));
  const failed = WithBytes(module, text, (at, size) => module._zw_encode(at, size, $('append-text').checked ? 1 : 0));
  if (failed) {
    const character = module.UTF8ToString(module._zw_answer(), module._zw_answer_size());
    ShowMessage(settings.messages.unencodable + character, '');
    return null;
  }
  const answer = module._zw_answer();
  return module.HEAPU8.slice(answer, answer + module._zw_answer_size());
}

function SaveName(name) {
  return WithBytes(module, Utf8(name + '\0'), (at) => TextAt(module._zw_save_name(at)));
}

function Download(bytes, name, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

function Save() {
  if (!state.zkt) {
    ShowMessage(settings.messages.nothingToSave, '');
    return;
  }
  if ($('append-text').checked) {
    const question = WithBytes(module, Utf8($('text').value), (at, size) => TextAt(module._zw_cut_question(at, size)));
    if (question && !window.confirm(question)) return;
  }
  const bytes = SavedBytes();
  if (!bytes) return;
  const name = SaveName(state.name);
  Download(bytes, name, 'application/octet-stream');
  Status(`保存しました: ${name}`);
}

// ---- opening and converting -----------------------------------------------------------------

function NewWorker() {
  if (state.worker) state.worker.terminate();
  state.worker = new Worker('worker.js');
  Busy(false);
  state.pending = false;
  state.worker.onmessage = ({ data }) => Answer(data);
}

// The body says whether work is under way, for the tests and for the cursor.
function Busy(on) {
  state.busy = on;
  document.body.dataset.busy = on ? 'true' : 'false';
}

function Post(message) {
  message.request = ++state.request;
  Busy(true);
  state.worker.postMessage(message);
}

function Changed() {
  if (!state.worker || state.isZkt) return;
  if (state.busy) {
    state.pending = true;
    return;
  }
  Post({ kind: 'convert', values: Array.from(values) });
}

function Answer(data) {
  if (data.kind === 'progress') {
    Progress(data.rows, data.total);
    return;
  }
  ProgressDone();
  if (data.request !== state.request) return;
  if (data.turnedWidth !== undefined) {
    const resized = data.turnedWidth !== state.turnedWidth || data.turnedHeight !== state.turnedHeight ||
                    data.wholeTurn !== state.wholeTurn;
    state.turnedWidth = data.turnedWidth;
    state.turnedHeight = data.turnedHeight;
    state.wholeTurn = data.wholeTurn;
    if (resized) DrawSource();
  }
  if (data.kind === 'failed') {
    const headline = data.stage === 'open' ? settings.messages.openFailed : settings.messages.conversionFailed;
    ShowMessage(headline, `${state.name}: ${data.reason}`);
    if (data.stage === 'convert') {
      state.zkt = null;
      $('save').disabled = true;
      DrawPreviews();
    }
  } else if (data.kind === 'opened') {
    HideMessage();
    Status(data.warning ? `${state.name}: ${data.warning}` : `${state.name} (${data.width} × ${data.height})`);
    Post({ kind: 'convert', values: Array.from(values) });
    return;
  } else if (data.kind === 'converted') {
    HideMessage();
    state.zkt = data.zkt;
    $('save').disabled = false;
    DrawPreviews();
  }
  if (state.pending) {
    state.pending = false;
    Post({ kind: 'convert', values: Array.from(values) });
  } else {
    Busy(false);
  }
}

async function OpenPicture(file) {
  state.name = file.name;
  state.isZkt = false;
  state.zkt = null;
  state.turnedWidth = state.turnedHeight = 0;
  $('save').disabled = true;
  const l = settings.layout;
  values[l.crop + 2] = 0;
  values[l.turn] = values[l.turn + 1] = values[l.turn + 2] = 0;
  $('crop-on').checked = false;
  // A newer open ends the older one at once, whatever it was doing.
  NewWorker();
  Progress(0, 0);
  Post({ kind: 'open', name: file.name, file });
  state.sourceBitmap = null;
  DrawSource();
  DrawPreviews();
  try {
    state.sourceBitmap = await createImageBitmap(file, { imageOrientation: 'none' });
  } catch {
    state.sourceBitmap = null;
  }
  DrawSource();
}

async function OpenZkt(file) {
  if (state.worker) state.worker.terminate();
  state.worker = null;
  Busy(true);
  await ReadZkt(file);
  Busy(false);
}

async function ReadZkt(file) {
  state.name = file.name;
  state.isZkt = true;
  state.sourceBitmap = null;
  state.turnedWidth = 0;
  DrawSource();
  const bytes = new Uint8Array(await file.arrayBuffer());
  if (WithBytes(module, bytes, (at, size) => module._zw_read_zkt(at, size))) {
    ShowMessage(settings.messages.dataFormat, `${file.name}: ${TextAt(module._zw_reason())}`);
    state.zkt = null;
    $('save').disabled = true;
    DrawPreviews();
    return;
  }
  HideMessage();
  const text = module.UTF8ToString(module._zw_answer(), module._zw_answer_size());
  $('text').value = text;
  $('append-text').checked = text.length > 0;
  ShowTextSize();
  // Kept without its text: Save writes the text as edited.
  WithBytes(module, new Uint8Array(0), (at) => module._zw_encode(at, 0, 0));
  const answer = module._zw_answer();
  state.zkt = module.HEAPU8.slice(answer, answer + module._zw_answer_size());
  $('save').disabled = false;
  Status(file.name);
  DrawPreviews();
}

const IsZkt = (name) => name.toLowerCase().endsWith(settings.zktExtension);

// Several pictures at once: each converted with the settings as they are, into one .zip.
async function ConvertSeveral(files) {
  const pictures = files.filter((f) => !IsZkt(f.name));
  if (pictures.length === 0) return;
  if (state.worker) state.worker.terminate();
  state.worker = null;
  const worker = new Worker('worker.js');
  Busy(true);
  const entries = {};
  const failures = [];
  const ask = (message) => new Promise((resolve) => {
    worker.onmessage = ({ data }) => {
      if (data.kind !== 'progress') resolve(data);
    };
    worker.postMessage(message);
  });
  const bar = $('progress');
  bar.hidden = false;
  bar.max = pictures.length;
  for (const [i, file] of pictures.entries()) {
    bar.value = i;
    Status(`${settings.messages.batchTitle}: ${file.name}`);
    let answer = await ask({ kind: 'open', name: file.name, file });
    if (answer.kind === 'opened') answer = await ask({ kind: 'convert', values: Array.from(values) });
    if (answer.kind !== 'converted') {
      failures.push(`${file.name}: ${answer.reason}`);
      continue;
    }
    state.zkt = answer.zkt;
    const bytes = SavedBytes();
    if (!bytes) {
      failures.push(file.name);
      continue;
    }
    let name = SaveName(file.name);
    for (let n = 2; entries[name]; ++n) name = SaveName(file.name).replace(/(\.[^.]*)$/, ` (${n})$1`);
    entries[name] = bytes;
  }
  worker.terminate();
  ProgressDone();
  Busy(false);
  const converted = Object.keys(entries).length;
  if (converted > 0) Download(fflate.zipSync(entries, { level: 6 }), 'zektrel.zip', 'application/zip');
  const summary = `${converted}${settings.messages.batchConverted}` +
                  (failures.length ? `, ${failures.length}${settings.messages.batchFailed}` : '');
  Status(summary);
  if (failures.length) ShowMessage(summary, failures.join('\n'));
  DrawPreviews();
}

function OpenFiles(list) {
  const files = Array.from(list);
  if (files.length === 0) return;
  if (files.length > 1) {
    ConvertSeveral(files);
    return;
  }
  const [file] = files;
  if (IsZkt(file.name)) OpenZkt(file);
  else OpenPicture(file);
}

// ---- start ----------------------------------------------------------------------------------

async function Start() {
  const [json, instance] = await Promise.all([
    fetch('settings.json').then((r) => r.json()),
    ZektrelModule(),
  ]);
  settings = json;
  module = instance;
  BuildControls();
  CropDragging();
  $('open').addEventListener('change', (e) => {
    OpenFiles(e.target.files);
    e.target.value = '';
  });
  $('save').addEventListener('click', Save);
  const drop = document.body;
  drop.addEventListener('dragover', (e) => e.preventDefault());
  drop.addEventListener('drop', (e) => {
    e.preventDefault();
    OpenFiles(e.dataTransfer.files);
  });
  document.addEventListener('paste', (e) => {
    if (e.target === $('text')) return;
    const files = Array.from(e.clipboardData.items)
      .filter((item) => item.kind === 'file')
      .map((item) => item.getAsFile());
    if (files.length) {
      e.preventDefault();
      // A pasted picture has no name of its own; it is saved as the window names a new one.
      OpenFiles(files.map((f) => (f.name ? f : new File([f], 'clipboard.png', { type: f.type }))));
    }
  });
  window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
    DrawSource();
    DrawPreviews();
  });
  DrawPreviews();
  Busy(false);
  document.body.dataset.ready = 'true';
}

Start();
