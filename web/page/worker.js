// Opens, decodes and converts off the page's thread, with the engine's module. One picture per
// worker: the page ends a worker whose picture a newer open replaces.
'use strict';
importScripts('zektrel.js', 'module_memory.js');

const ready = ZektrelModule({
  onProgress: (rows, total) => postMessage({ kind: 'progress', rows, total }),
});
const folder = '/pictures';

function Text(module, at) {
  return module.UTF8ToString(at);
}

// Straight RGBA as the browser decodes the file, without colour conversion or premultiplying:
// through ImageDecoder where the browser has it (a 2D canvas keeps its pixels premultiplied, so
// reading one back changes the colour of translucent pixels), else through a canvas, which is
// exact for opaque pictures.
async function BrowserPixels(file) {
  const options = { colorSpaceConversion: 'none', premultiplyAlpha: 'none' };
  if (typeof ImageDecoder !== 'undefined' && file.type && (await ImageDecoder.isTypeSupported(file.type))) {
    const decoder = new ImageDecoder({ data: await file.arrayBuffer(), type: file.type, ...options });
    const { image } = await decoder.decode();
    try {
      const width = image.displayWidth, height = image.displayHeight;
      // The frame's own bytes: a conversion to another order would go through premultiplied
      // values.
      const order = ['RGBA', 'BGRA', 'RGBX', 'BGRX'].indexOf(image.format);
      if (order >= 0 && image.allocationSize() === width * height * 4) {
        const data = new Uint8Array(width * height * 4);
        await image.copyTo(data);
        return { width, height, data, order };
      }
    } finally {
      image.close();
      decoder.close();
    }
  }
  const bitmap = await createImageBitmap(file, { ...options, imageOrientation: 'none' });
  const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
  const context = canvas.getContext('2d', { willReadFrequently: true });
  context.drawImage(bitmap, 0, 0);
  const { data } = context.getImageData(0, 0, bitmap.width, bitmap.height);
  return { width: bitmap.width, height: bitmap.height, data, order: 0 };
}

async function Open(module, { name, file }) {
  if (!module.FS.analyzePath(folder).exists) module.FS.mkdir(folder);
  const path = `${folder}/${name.replace(/\//g, '_')}`;
  module.FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
  const pathBytes = new TextEncoder().encode(path + '\0');
  if (WithBytes(module, pathBytes, (at) => module._zw_open(at))) {
    return { kind: 'failed', reason: Text(module, module._zw_reason()) };
  }
  if (module._zw_needs_pixels()) {
    postMessage({ kind: 'progress', rows: 0, total: 0 });
    let pixels;
    try {
      pixels = await BrowserPixels(file);
    } catch (error) {
      return { kind: 'failed', reason: `the browser cannot read it (${error.message})` };
    }
    const failed = WithBytes(module, pixels.data, (at) =>
      module._zw_set_pixels(at, pixels.width, pixels.height, pixels.order));
    if (failed) return { kind: 'failed', reason: Text(module, module._zw_reason()) };
  }
  return {
    kind: 'opened',
    width: module._zw_width(),
    height: module._zw_height(),
    warning: Text(module, module._zw_warning()),
  };
}

function Convert(module, { values }) {
  return WithNumbers(module, Float64Array.from(values), (at) => {
    const turnedWidth = module._zw_turned_width(at);
    const turnedHeight = module._zw_turned_height(at);
    const wholeTurn = module._zw_whole_turn(at);
    if (module._zw_convert(at, 0, 0, 0)) {
      return { kind: 'failed', reason: Text(module, module._zw_reason()), turnedWidth, turnedHeight, wholeTurn };
    }
    const answer = module._zw_answer();
    const zkt = module.HEAPU8.slice(answer, answer + module._zw_answer_size());
    return { kind: 'converted', zkt, turnedWidth, turnedHeight, wholeTurn };
  });
}

// Messages are handled one at a time, in order: an open finishes before the next convert.
let queue = Promise.resolve();
onmessage = ({ data }) => {
  queue = queue.then(async () => {
    const module = await ready;
    let reply;
    try {
      reply = data.kind === 'open' ? await Open(module, data) : Convert(module, data);
    } catch (error) {
      reply = { kind: 'failed', reason: String(error.message ?? error) };
    }
    reply.request = data.request;
    reply.stage = data.kind;
    postMessage(reply, reply.zkt ? [reply.zkt.buffer] : []);
  });
};
