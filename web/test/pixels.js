// RGBA pictures as { width, height, data } (bytes, top row first): PNG files, the tool's alpha
// arithmetic, and the picture tolerance.
import { readFileSync, writeFileSync } from 'node:fs';
import { PNG } from 'pngjs';

export function readPng(path) {
  const png = PNG.sync.read(readFileSync(path));
  return { width: png.width, height: png.height, data: new Uint8Array(png.data) };
}

export function writePng(path, picture) {
  const png = new PNG({ width: picture.width, height: picture.height });
  png.data = Buffer.from(picture.data);
  writeFileSync(path, PNG.sync.write(png));
}

// value * numerator / denominator rounded to nearest in integers, as lumivale's compositing does.
function scale(value, numerator, denominator) {
  return Math.min(255, Math.floor((2 * value * numerator + denominator) / (2 * denominator)));
}

// Straight to premultiplied with the tool's rounding, so both sides of a comparison agree on it.
export function premultiply(picture) {
  const data = new Uint8Array(picture.data);
  for (let i = 0; i < data.length; i += 4) {
    for (let c = 0; c < 3; c += 1) data[i + c] = scale(data[i + c], data[i + 3], 255);
  }
  return { width: picture.width, height: picture.height, data };
}

// The picture tolerance: each channel within 2/255, at most 0.1 % of pixels over that, none over
// 8/255. Both pictures premultiplied.
export const tolerance = { channel: 2, shareOver: 0.001, never: 8 };

export function comparePictures(actual, expected) {
  if (actual.width !== expected.width || actual.height !== expected.height) {
    throw new Error(`sizes differ: ${actual.width}x${actual.height} against ${expected.width}x${expected.height}`);
  }
  let maxDifference = 0;
  let pixelsOver = 0;
  let worst = null;
  for (let i = 0; i < actual.data.length; i += 4) {
    let pixelMax = 0;
    for (let c = 0; c < 4; c += 1) pixelMax = Math.max(pixelMax, Math.abs(actual.data[i + c] - expected.data[i + c]));
    if (pixelMax > tolerance.channel) pixelsOver += 1;
    if (pixelMax > maxDifference) {
      maxDifference = pixelMax;
      const pixel = i / 4;
      worst = {
        x: pixel % actual.width,
        y: Math.floor(pixel / actual.width),
        actual: [...actual.data.subarray(i, i + 4)],
        expected: [...expected.data.subarray(i, i + 4)],
      };
    }
  }
  const pixels = actual.width * actual.height;
  const within = maxDifference <= tolerance.never && pixelsOver <= tolerance.shareOver * pixels;
  return { maxDifference, pixelsOver, pixels, within, worst };
}
