// The web playground in headless Chromium: it loads without a console error, its panel lists every
// parameter under the headings and hides them by shape, moving a control changes the picture, the
// picture equals what its "Copy as command" line draws through the real plug-in, a dropped picture
// or video becomes the input, and a dropped file that is neither a picture nor a video gives a
// message and changes nothing else.
//
//   LUMIVALE=build/tools/lumivale LUMIVALE_PLUGIN=build/plugin/TarvolkLumivale.so \
//     node --test web/test/playground.test.js
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';
import { after, before, test } from 'node:test';
import { pluginTools, sharedBrowser } from '../support/fixture.js';
import { comparePictures, premultiply, readPng, writePng } from './pixels.js';
import { panelPath } from '../support/site.js';
import { borderedPicture, opaquePicture } from './test-pictures.js';

const table = JSON.parse(readFileSync(panelPath, 'utf8'));
const run = promisify(execFile);

// The page's picture, premultiplied.
async function pagePicture(page) {
  await page.evaluate(() => window.lumivalePlayground.nextFrame());
  const picture = await page.evaluate(() => window.lumivalePlayground.readPicture());
  const bytes = { width: picture.width, height: picture.height, data: Uint8Array.from(picture.data) };
  return picture.straight ? premultiply(bytes) : bytes;
}

// What the user would do: type into a slider's number field, pick an option, tick a box.
async function setControl(page, label, value) {
  await page.evaluate(
    (label, value) => {
      const row = document.querySelector(`.row[data-parameter="${label}"]`);
      const control = row.querySelector('input[type=text], select, input[type=checkbox]');
      if (control.type === 'checkbox') {
        control.checked = value;
      } else if (control.tagName === 'SELECT') {
        control.value = [...control.options].find((option) => option.text === value).value;
      } else {
        control.value = String(value);
      }
      control.dispatchEvent(new Event(control.tagName === 'SELECT' || control.type !== 'range' ? 'change' : 'input'));
    },
    label,
    value,
  );
}

async function dropFile(page, name, type, bytes) {
  await page.evaluate(
    (name, type, bytes) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(bytes)], name, { type }));
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    },
    name,
    type,
    Array.from(bytes),
  );
}

// Runs in the page: a 96 x 54 WebM whose colour turns frame by frame, recorded from a canvas.
async function recordClip() {
  const canvas = document.createElement('canvas');
  canvas.width = 96;
  canvas.height = 54;
  const context = canvas.getContext('2d');
  const recorder = new MediaRecorder(canvas.captureStream(30), { mimeType: 'video/webm' });
  const chunks = [];
  recorder.ondataavailable = (event) => chunks.push(event.data);
  const stopped = new Promise((done) => {
    recorder.onstop = done;
  });
  recorder.start();
  for (let frame = 0; frame < 20; frame += 1) {
    context.fillStyle = `hsl(${frame * 18} 80% 50%)`;
    context.fillRect(0, 0, 96, 54);
    await new Promise((done) => setTimeout(done, 40));
  }
  recorder.stop();
  await stopped;
  return Array.from(new Uint8Array(await new Blob(chunks).arrayBuffer()));
}

// Runs the copied line through a shell, as a user pastes it, with `lumivale` on the PATH.
async function runCommand(command, { lumivale, plugin, directory }) {
  const bin = join(directory, 'bin');
  mkdirSync(bin, { recursive: true });
  rmSync(join(bin, 'lumivale'), { force: true });
  symlinkSync(resolve(lumivale), join(bin, 'lumivale'));
  await run('sh', ['-c', command], {
    cwd: directory,
    env: { ...process.env, PATH: `${bin}:${process.env.PATH}`, LUMIVALE_PLUGIN: resolve(plugin) },
  });
  return premultiply(readPng(join(directory, 'lumivale.png')));
}

const pageText = (page, selector) => page.$eval(selector, (element) => element.textContent);

// Every control's value, as the panel shows it, but for the row of parameter `except`.
const panelState = (page, except = '') =>
  page.$$eval(
    '.row input, .row select',
    (controls, except) =>
      controls
        .filter((control) => control.closest('.row').dataset.parameter !== except)
        .map((control) => (control.type === 'checkbox' ? control.checked : control.value)),
    except,
  );

const fixture = sharedBrowser();
const directory = mkdtempSync(join(tmpdir(), 'lumivale-playground-'));
let failed = false;
let page;
let errors;
// The command the wobble test copied: later tests check that bad input leaves it as it was.
let copiedCommand;

before(async () => {
  ({ page, errors } = await fixture.openPage('playground/'));
  await page.evaluate(() => window.lumivalePlayground.ready);
});
after(() => {
  if (failed) console.log(`files in ${directory}`);
  else rmSync(directory, { recursive: true, force: true });
});
// Keeps the files of a failing test for a look.
const keepFilesOnFailure = async (body) => {
  try {
    await body();
  } catch (error) {
    failed = true;
    throw error;
  }
};

test('the panel lists every parameter once, under its heading, hidden by shape', async (t) => {
  const rows = await page.$$eval('.row', (elements) =>
    elements.map((row) => ({
      name: row.dataset.parameter,
      heading: row.closest('.group').querySelector('h2')?.textContent ?? '',
    })),
  );
  const missing = table.parameters.filter((parameter) => !rows.some((row) => row.name === parameter.name));
  assert.deepEqual(
    missing.map((parameter) => parameter.name),
    [],
  );
  assert.ok(rows.length >= table.parameters.length);
  const misplaced = table.parameters.filter(
    (parameter) =>
      rows.find((row) => row.name === parameter.name)?.heading.toLowerCase() !== parameter.heading.toLowerCase(),
  );
  assert.deepEqual(
    misplaced.map((parameter) => parameter.name),
    [],
  );
  const shownFor = async () => {
    const shown = await page.$$eval('.row', (elements) =>
      Object.fromEntries(elements.map((row) => [row.dataset.parameter, row.checkVisibility()])),
    );
    return (shape) =>
      table.parameters.filter(
        (parameter) => shown[parameter.name] !== (parameter.shownFor === 'any' || parameter.shownFor === shape),
      );
  };
  await t.test("Rectangle shows the rectangle's parameters only", async () =>
    assert.deepEqual((await shownFor())('Rectangle'), []),
  );
  await setControl(page, 'Shape', 'Radial');
  await t.test("Radial shows the ellipse's parameters only", async () =>
    assert.deepEqual((await shownFor())('Radial'), []),
  );
  await setControl(page, 'Shape', 'Rectangle');
});

test('moving the Feather slider changes the picture', async () => {
  const before = await pagePicture(page);
  await page.evaluate(() => {
    const slider = document.querySelector('.row[data-parameter="Feather"] input[type=range]');
    slider.value = '0.4';
    slider.dispatchEvent(new Event('input'));
  });
  const after = await pagePicture(page);
  assert.ok(comparePictures(after, before).maxDifference > 100);
});

// Labels that need quoting, a switch turned off, a ranged slider and a wobble that has moved.
test("the picture equals the copied command's (test card, wobble moved)", () =>
  keepFilesOnFailure(async () => {
    for (const [label, value] of [
      ['Edge Mode', 'Top + Bottom'],
      ['Corner Radius', 0.35],
      ['Top Left', false],
      ['Rotation', -30],
      ['Glow Size', 0.3],
      ['Glow Color', 0.55],
      ['Glow Color_Sat', 1],
      ['Noise Amount', 0.4],
      ['Animate', 0.7],
    ])
      await setControl(page, label, value);
    await page.click('#play');
    await page.waitForFunction(() => /--time/.test(document.getElementById('command').textContent), {
      timeout: 60_000,
    });
    await page.click('#play');
    const wobbling = await pagePicture(page);
    copiedCommand = await pageText(page, '#command');
    const result = comparePictures(wobbling, await runCommand(copiedCommand, { ...pluginTools(), directory }));
    assert.ok(result.within, `${copiedCommand}: max ${result.maxDifference}, ${result.pixelsOver} pixels over 2/255`);
  }));

// A file that is not a picture or video, or a picture that cannot be read: a message naming it, and
// nothing else changes.
// A picture wider than any GL here takes: 40000 x 2, small as a file.
const tooWide = () => {
  const path = join(directory, 'wide.png');
  writePng(path, opaquePicture(40000, 2));
  return readFileSync(path);
};
// A clip cut short: its header and not one whole frame.
const cutClip = async () => (await page.evaluate(recordClip)).slice(0, 300);

// bytes: the file's bytes, or a function that makes them.
for (const [name, type, bytes, says] of [
  ['notes.txt', 'text/plain', Buffer.from('not a picture'), /is not a picture or a video/],
  ['broken.png', 'image/png', Buffer.from('not a PNG either'), /could not be read as a picture/],
  ['wide.png', 'image/png', tooWide, /is 40000 × 2 pixels; this browser draws pictures up to \d+ pixels on a side/],
  ['empty.webm', 'video/webm', Buffer.alloc(0), /is empty \(0 bytes\)/],
  ['cut.webm', 'video/webm', cutClip, /could not be played as a video/],
]) {
  test(`a dropped ${name}: a message naming it, and nothing else changes`, async () => {
    const fileBytes = typeof bytes === 'function' ? await bytes() : bytes;
    const panelBefore = await panelState(page);
    const pictureBefore = await pagePicture(page);
    const commandBefore = await pageText(page, '#command');
    await page.evaluate(() => {
      document.getElementById('message').hidden = true;
    });
    await dropFile(page, name, type, fileBytes);
    // The message says "Loading" first, then why the file cannot be shown.
    await page.waitForFunction(
      () => {
        const message = document.getElementById('message');
        return !message.hidden && !message.textContent.startsWith('Loading');
      },
      { timeout: 30_000 },
    );
    const message = await pageText(page, '#message');
    assert.ok(message.includes(name) && says.test(message), message);
    assert.deepEqual(await panelState(page), panelBefore);
    assert.equal(comparePictures(await pagePicture(page), pictureBefore).maxDifference, 0);
    assert.equal(await pageText(page, '#command'), commandBefore);
    assert.equal(await pageText(page, '#source-name'), 'test card');
  });
}

// The page uploads the picture in the convention "Alpha" names; the picture is the same.
test('a dropped PNG becomes the input, and its command (a name with a space) draws the same', (t) =>
  keepFilesOnFailure(async () => {
    const bordered = borderedPicture(160, 90);
    writePng(join(directory, 'my picture.png'), bordered);
    await dropFile(page, 'my picture.png', 'image/png', readFileSync(join(directory, 'my picture.png')));
    await page.waitForFunction(() => document.getElementById('source-name').textContent === 'my picture.png', {
      timeout: 10_000,
    });
    assert.ok(await page.$eval('#message', (element) => element.hidden), 'the message is cleared');
    await setControl(page, 'Feather', 0.25);
    for (const alpha of ['Straight', 'Premultiplied']) {
      await t.test(alpha, async () => {
        await setControl(page, 'Alpha', alpha);
        const dropped = await pagePicture(page);
        const command = await pageText(page, '#command');
        const result = comparePictures(dropped, await runCommand(command, { ...pluginTools(), directory }));
        assert.ok(result.within, `${command}: max ${result.maxDifference}, ${result.pixelsOver} pixels over 2/255`);
      });
    }
  }));

// The parameters go back to their defaults first, so that only the video can move the picture.
test('a dropped video becomes the input, asks for its frame as a PNG, and plays', async () => {
  await page.click('#reset-all');
  const clip = await page.evaluate(recordClip);
  await dropFile(page, 'clip.webm', 'video/webm', clip);
  await page.waitForFunction(() => document.getElementById('source-name').textContent === 'clip.webm', {
    timeout: 20_000,
  });
  const firstFrame = await pagePicture(page);
  assert.equal(firstFrame.width, 96);
  assert.equal(firstFrame.height, 54);
  assert.equal(await pageText(page, '#size'), '96 × 54');
  assert.match(await pageText(page, '#command'), /^lumivale render frame\.png /);
  assert.equal(await page.$eval('#command-note', (element) => element.hidden), false);
  await page.click('#play');
  let changed = false;
  for (let attempt = 0; attempt < 20 && !changed; attempt += 1) {
    await new Promise((done) => setTimeout(done, 150));
    changed = comparePictures(await pagePicture(page), firstFrame).maxDifference > 50;
  }
  await page.click('#play');
  assert.ok(changed, 'Play plays the video through the filter');
});

// Runs in the page: a picture encoded as JPEG by the browser, as a phone or camera writes one.
async function jpegBytes(width, height) {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  const gradient = context.createLinearGradient(0, 0, width, height);
  gradient.addColorStop(0, '#2060c0');
  gradient.addColorStop(1, '#f0a030');
  context.fillStyle = gradient;
  context.fillRect(0, 0, width, height);
  const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/jpeg', 0.9));
  return Array.from(new Uint8Array(await blob.arrayBuffer()));
}

test('a dropped JPEG: the command names the file as it is, with no note, and draws the same', async () => {
  const jpeg = await page.evaluate(jpegBytes, 200, 150);
  writeFileSync(join(directory, 'holiday photo.jpg'), Uint8Array.from(jpeg));
  await dropFile(page, 'holiday photo.jpg', 'image/jpeg', jpeg);
  await page.waitForFunction(() => document.getElementById('source-name').textContent === 'holiday photo.jpg', {
    timeout: 20_000,
  });
  await setControl(page, 'Feather', 0.3);
  const dropped = await pagePicture(page);
  const command = await pageText(page, '#command');
  assert.match(command, /^lumivale render 'holiday photo\.jpg' -o lumivale\.png --size 200x150/);
  assert.equal(await page.$eval('#command-note', (element) => element.hidden), true);
  // The browser and the tool decode the JPEG each with its own decoder.
  const result = comparePictures(dropped, await runCommand(command, { ...pluginTools(), directory }));
  assert.ok(result.within, `${command}: max ${result.maxDifference}, ${result.pixelsOver} pixels over 2/255`);
});

// A file dropped while an earlier one still loads becomes the input; the earlier one, arriving
// later, changes nothing.
test('a picture dropped while another loads: the last one dropped stays', async () => {
  const large = await page.evaluate(jpegBytes, 3000, 2000);
  const small = await page.evaluate(jpegBytes, 64, 48);
  await dropFile(page, 'large.jpg', 'image/jpeg', large);
  await dropFile(page, 'small.jpg', 'image/jpeg', small);
  await page.waitForFunction(() => document.getElementById('source-name').textContent === 'small.jpg', {
    timeout: 20_000,
  });
  // Long enough for the large one to have decoded on a busy machine.
  await new Promise((done) => setTimeout(done, 3000));
  await page.evaluate(() => window.lumivalePlayground.nextFrame());
  assert.equal(await pageText(page, '#source-name'), 'small.jpg');
  assert.equal(await pageText(page, '#size'), '64 × 48');
  assert.equal(await page.$eval('#message', (element) => element.hidden), true);
});

// The picture is drawn at the size it is shown at, and at its full size for the command and a
// download.
test('a large picture is drawn at its shown size, and at full size when read', () =>
  keepFilesOnFailure(async () => {
    writePng(join(directory, 'large.png'), opaquePicture(1600, 1200));
    await dropFile(page, 'large.png', 'image/png', readFileSync(join(directory, 'large.png')));
    await page.waitForFunction(() => document.getElementById('source-name').textContent === 'large.png', {
      timeout: 20_000,
    });
    await page.evaluate(() => window.lumivalePlayground.nextFrame());
    const shown = await page.evaluate(() => window.lumivalePlayground.shownSize());
    // The canvas fits the picture into its box (object-fit: contain).
    const box = await page.$eval('#picture', (canvas) => {
      const scale = Math.min(canvas.clientWidth / 1600, canvas.clientHeight / 1200) * devicePixelRatio;
      return { width: Math.round(1600 * scale), height: Math.round(1200 * scale) };
    });
    assert.ok(shown.width < 1600 && shown.height < 1200, `drawn at ${shown.width} x ${shown.height}`);
    assert.ok(Math.abs(shown.width - box.width) <= 1, `drawn ${shown.width} wide, shown ${box.width} wide`);
    assert.match(await pageText(page, '#frame-time'), new RegExp(`ms per frame at ${shown.width} × ${shown.height}`));
    const full = await pagePicture(page);
    assert.equal(full.width, 1600);
    assert.equal(full.height, 1200);
    assert.match(await pageText(page, '#command'), /--size 1600x1200/);
  }));

// "Download PNG" saves the full-size picture the page shows, straight alpha as PNG holds it.
test('Download PNG saves the picture at its full size', async () => {
  const downloads = mkdtempSync(join(directory, 'downloads-'));
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await setControl(page, 'Feather', 0.3);
  const shown = await pagePicture(page);
  await page.click('#download');
  const saved = join(downloads, 'large-lumivale.png');
  for (let waited = 0; waited < 30_000 && !existsSync(saved); waited += 200) {
    await new Promise((done) => setTimeout(done, 200));
  }
  await session.detach();
  const picture = premultiply(readPng(saved));
  assert.equal(picture.width, 1600);
  assert.equal(picture.height, 1200);
  assert.equal(comparePictures(picture, shown).maxDifference, 0);
  await page.click('.row[data-parameter="Feather"] .reset');
});

// Typed values: outside the range bounded, with a note saying so; text kept out, with a note.
for (const [label, typed, shows, note] of [
  ['Feather', '5', '1', /5 is outside 0 to 1: bounded to 1/],
  ['Rotation', '-999', '-180', /bounded to -180/],
  ['Feather', 'soft', '0.2', /“soft” is not a number: kept 0.2/],
]) {
  test(`${label} typed as “${typed}”: ${shows}, and a note`, async () => {
    await setControl(page, 'Feather', 0.2);
    const otherBefore = await panelState(page, label);
    await setControl(page, label, typed);
    const row = `.row[data-parameter="${label}"]`;
    assert.equal(await page.$eval(`${row} input[type=text]`, (field) => field.value), shows);
    const text = await page.$eval(`${row} .row-note`, (element) => (element.hidden ? '' : element.textContent));
    assert.match(text, note);
    assert.deepEqual(await panelState(page, label), otherBefore, 'nothing else changed');
    await page.click(`${row} .reset`);
  });
}

test("the glow colour's four parts are labelled as parts of the colour", async () => {
  const colourKinds = ['hue', 'saturation', 'brightness', 'alpha'];
  const parts = table.parameters.filter((entry) => colourKinds.includes(entry.kind));
  assert.equal(parts.length, colourKinds.length);
  const shown = await page.$$eval('.row', (rows) =>
    Object.fromEntries(rows.map((row) => [row.dataset.parameter, row.querySelector('label').textContent])),
  );
  for (const entry of parts) {
    const colour = entry.name.split('_')[0];
    assert.equal(shown[entry.name], entry.label);
    assert.ok(entry.label.startsWith(`${colour}: `), `${entry.name} shows as “${entry.label}”`);
  }
});

test('the command box breaks lines between words only', async () => {
  await page.setViewport({ width: 520, height: 900 });
  await setControl(page, 'Edge Mode', 'Top + Bottom');
  await setControl(page, 'Feather', 0.3);
  await page.evaluate(() => window.lumivalePlayground.nextFrame());
  const broken = await page.$eval('#command', (code) => {
    const text = code.firstChild;
    const lines = new Set();
    const split = [];
    let at = 0;
    for (const word of text.textContent.split(' ')) {
      const range = document.createRange();
      range.setStart(text, at);
      range.setEnd(text, at + word.length);
      const tops = new Set([...range.getClientRects()].map((rect) => Math.round(rect.top)));
      for (const top of tops) lines.add(top);
      if (tops.size > 1 && range.getBoundingClientRect().width < code.clientWidth) split.push(word);
      at += word.length + 1;
    }
    return { split, lines: lines.size };
  });
  await page.setViewport({ width: 800, height: 600 });
  assert.ok(broken.lines > 1, 'the command takes several lines in a narrow window');
  assert.deepEqual(broken.split, []);
});

test('a video opened while paused shows its own first frame', async () => {
  await page.click('#card');
  await page.click('#reset-all');
  const clip = await page.evaluate(recordClip);
  await dropFile(page, 'paused.webm', 'video/webm', clip);
  await page.waitForFunction(() => document.getElementById('source-name').textContent === 'paused.webm', {
    timeout: 20_000,
  });
  await setControl(page, 'Feather', 0.1);
  const picture = await pagePicture(page);
  const centre = 4 * (27 * picture.width + 48);
  const [red, green, blue] = picture.data.slice(centre, centre + 3);
  // The clip's first frame is hsl(0 80% 50%): red, nothing like the test card's centre.
  assert.ok(red > 150 && green < 90 && blue < 90, `centre ${red}, ${green}, ${blue}`);
  await page.click('#reset-all');
});

test('before its scripts run, the page shows that it is loading', async () => {
  const browser = await fixture.browser();
  const bare = await browser.newPage();
  await bare.setJavaScriptEnabled(false);
  await bare.goto(`${await fixture.siteUrl()}playground/`, { waitUntil: 'load' });
  const shown = await bare.evaluate(() => ({
    placeholder: document.getElementById('placeholder').checkVisibility(),
    progress: document.getElementById('progress').checkVisibility(),
    panel: document.getElementById('panel').textContent.trim(),
    caption: document.querySelector('.source-line').textContent.replace(/\s+/g, ' ').trim(),
  }));
  await bare.close();
  assert.ok(shown.placeholder, 'the test card shows');
  assert.ok(shown.progress, 'a progress bar shows');
  assert.match(shown.panel, /Loading/);
  assert.match(shown.caption, /test card · 640 × 360 · loading/);
});

test('opened as a file, the page says how to serve it', async () => {
  const browser = await fixture.browser();
  const opened = await browser.newPage();
  await opened.goto(new URL('../playground/index.html', import.meta.url).href, {
    waitUntil: 'load',
  });
  const message = await opened.$eval('#message', (element) => (element.hidden ? '' : element.textContent));
  await opened.close();
  assert.match(message, /python3 -m http\.server/);
  assert.match(message, /http:\/\/localhost:8000\/playground\//);
});

test('no console error', () => assert.deepEqual(errors, []));
