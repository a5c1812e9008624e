// The ISF filter draws the plug-in's picture: for every case below, the filter in Chromium (through
// the playground's host adapter) and the real plug-in (through `lumivale render`) draw the same input
// with the same settings at the same size, and the two pictures must agree within the picture
// tolerance in premultiplied space.
//
//   node tests/isf/pictures.test.js LUMIVALE PLUGIN [--only TEXT] [--keep DIR]
//
// Exits 1 on any difference beyond the tolerance, and on anything missing (Chromium, node_modules,
// the tool, the plug-in, the filter): a machine that cannot run the test fails it.
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { inputsByLabel, readFilterHeader, toInputValue } from '../../docs/playground/filter-inputs.js';
import { launchChromium } from './browser.js';
import { openFilterPage } from './filter-page.js';
import { renderWithPlugin } from './lumivale-render.js';
import { comparePictures, premultiply, tolerance, writePng } from './pixels.js';
import { serveDirectory } from './static-server.js';
import { borderedPicture, opaquePicture } from './test-pictures.js';

const repository = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const filterPath = 'docs/isf/TarvolkLumivale.fs';

// One step of the host's clock. The plug-in caps a step at 0.1 s, so steps of 0.1 s reach the same
// phase as `--time` does.
const frameStep = 0.1;

// A phase P is reached in one frame of 0.1 s with "Animate" = P / 0.2: "Animate" is not bounded by
// the plug-in, and `--set Animate=X --time 0.1` gives it the same single step.
const animateForPhase = (phase) => phase / (2 * frameStep);

const wobble = { 'Noise Amount': 0.6, 'Noise Size': 0.3 };

// Measured exceptions. In these cases SwiftShader and llvmpipe (the GL implementation lumivale draws
// on) evaluate the same shader differently; the test holds SwiftShader's difference to what was
// measured, and only while the same filter on llvmpipe is within the tolerance, which it checks each
// time. Measured on Chromium 156's SwiftShader and Mesa 22.3's llvmpipe (LLVM 15):
// - Trigonometry. The filter derives the rotation's cosine and sine and the skew's tangent in the
//   shader; the plug-in derives them with the C library on the CPU. SwiftShader's sin and cos are
//   approximations, off by up to 2e-4 relative (cos 10 degrees by 1.9e-4, sin 10 degrees by 1.2e-4;
//   tan within 2e-7), which GLSL ES allows. A -60 degree skew (a shear of 1.73) magnifies the turn to
//   about 0.02 px on the slanted edges.
const swiftShaderTrigonometry = { swiftshader: { maxDifference: 5, pixelsOver: 113 } };
// - The wobble noise on llvmpipe. Here it is llvmpipe that strays from single precision: the
//   plug-in's wobble evaluated in exact single precision (each operation rounded to a float) agreed
//   with the filter on SwiftShader at every pixel (max 1/255) and differed from lumivale's picture
//   in the pixels this test finds. Noise Size 0 at full Noise Amount folds the outline (it moves
//   +-11 px over a 4.5 px wavelength), and near phase -4096 the noise coordinates pass -8192, where
//   one float step is 1/1024: both turn the difference into whole pixels. Positive phases there agree.
const llvmpipeNoise = (maxDifference, pixelsOver) => ({ swiftshader: { maxDifference, pixelsOver } });

// name, settings (host names and values), and where needed: picture, alpha ('straight', the filter's
// default, 'premultiplied', or 'host blends'), time (seconds, for the wobble), isf (values only the
// filter gets, where the tool cannot send them), later (frames after `time`, for the filter only),
// filterTime (the filter's clock where the plug-in's phase stays 0), floatTargets (false: a host
// without float render targets), render (the size the host renders at, when not the input's),
// resizing (the earlier frames at other render sizes), blendsPasses (a GL 2 host that blends every
// pass), squaredAlpha (what such a host stores of a straight result), glslEs300 (false: the
// renderer's own GLSL ES 1.00, as WebGL 1 hosts compile it), exception (see above).
const cases = [
  // The rectangle
  { name: 'defaults', settings: {} },
  { name: 'feather, all sides', settings: { Feather: 0.3 } },
  ...['Left', 'Right', 'Top', 'Bottom', 'Left + Right', 'Top + Bottom'].map((mode) => ({
    name: `feather, ${mode}`,
    settings: { Feather: 0.45, 'Edge Mode': mode },
  })),
  { name: 'corner radius', settings: { Feather: 0.2, 'Corner Radius': 0.6 } },
  { name: 'corner radius, two corners off', settings: { 'Corner Radius': 0.8, 'Top Left': false, 'Bottom Right': false } },
  { name: 'corner radius, feathered sides', settings: { Feather: 0.35, 'Edge Mode': 'Left + Right', 'Corner Radius': 1 } },
  { name: 'inset and offset', settings: { Feather: 0.15, Inset: 0.3, 'Offset X': 25, 'Offset Y': -40 } },
  { name: 'rotation', settings: { Feather: 0.2, Rotation: 30 } },
  { name: 'rotation, half turn back', settings: { Rotation: -135, Inset: 0.2 } },
  { name: 'skew', settings: { Feather: 0.25, Skew: 25 } },
  { name: 'skew and rotation', settings: { Skew: -60, Rotation: 10, 'Corner Radius': 0.4 }, exception: swiftShaderTrigonometry },
  // The ellipse
  { name: 'radial', settings: { Shape: 'Radial' } },
  { name: 'radial, feathered and moved', settings: { Shape: 'Radial', Feather: 0.5, 'Center X': 0.3, 'Center Y': 0.6, Radius: 0.4, Aspect: 150 } },
  { name: 'radial, aspect 0 and radius 0', settings: { Shape: 'Radial', Aspect: 0, Radius: 0, 'Glow Size': 0.3 } },
  { name: 'radial, rotated and skewed', settings: { Shape: 'Radial', Feather: 0.3, Aspect: 60, Rotation: 70, Skew: 20 } },
  // Ramp shape
  { name: 'curve linear', settings: { Feather: 0.5, Curve: 'Linear' } },
  { name: 'curve ease out', settings: { Feather: 0.5, Curve: 'Ease Out' } },
  ...[0, 0.25, 0.75, 1].map((softness) => ({ name: `softness ${softness}`, settings: { Feather: 0.5, Softness: softness } })),
  { name: 'edge bias -100', settings: { Feather: 0.5, 'Edge Bias': -100 } },
  { name: 'edge bias 60, radial', settings: { Shape: 'Radial', Feather: 0.6, 'Edge Bias': 60 } },
  { name: 'invert', settings: { Feather: 0.3, Invert: true } },
  { name: 'invert, radial', settings: { Shape: 'Radial', Feather: 0.4, Invert: true } },
  // Glow
  { name: 'glow, coloured', settings: { Feather: 0.2, 'Glow Size': 0.4, 'Glow Color': 0.6, 'Glow Color_Sat': 1, 'Glow Color_Bri': 0.9, 'Glow Color_Alpha': 0.8 } },
  { name: 'glow, inverted and rounded', settings: { Invert: true, 'Corner Radius': 0.5, 'Glow Size': 0.7, 'Glow Color': 1, 'Glow Color_Sat': 0.5 } },
  // The wobble at a known phase, reached through TIMEDELTA
  { name: 'wobble at 0.75 s', settings: { ...wobble, Animate: 0.6 }, time: 0.75 },
  { name: 'wobble, small and large noise', settings: { 'Noise Amount': 1, 'Noise Size': 0, Animate: 1 }, time: 0.3, exception: llvmpipeNoise(255, 23) },
  { name: 'wobble, radial, feathered', settings: { ...wobble, 'Noise Size': 1, Shape: 'Radial', Feather: 0.4, Animate: 0.8 }, time: 1.2 },
  { name: 'wobble standing still', settings: { ...wobble }, time: 0.5 },
  // The phase wrap at 4096: before the fade, inside it, past the wrap, and inside it going backwards
  ...[4094.9, 4095.5, 4096.3, -4095.6].map((phase) => ({
    name: `wobble at phase ${phase}`,
    settings: { ...wobble, Animate: animateForPhase(phase) },
    time: frameStep,
    exception: phase < 0 ? llvmpipeNoise(114, 69) : undefined,
  })),
  // Fit To Content on a picture with transparent borders
  { name: 'fit on, bordered', picture: 'bordered', settings: { Feather: 0.3 } },
  { name: 'fit off, bordered', picture: 'bordered', settings: { Feather: 0.3, 'Fit To Content': false } },
  { name: 'fit on, bordered, radial', picture: 'bordered', settings: { Shape: 'Radial', Feather: 0.3, 'Center X': 0.7 } },
  { name: 'fit on, bordered, rounded with glow', picture: 'bordered', settings: { 'Corner Radius': 0.7, 'Glow Size': 0.3, 'Glow Color_Sat': 1 } },
  // Both alpha conventions
  ...['straight', 'premultiplied'].flatMap((alpha) => [
    { name: `${alpha}: defaults, bordered`, picture: 'bordered', alpha, settings: {} },
    { name: `${alpha}: feather and glow, bordered`, picture: 'bordered', alpha, settings: { Feather: 0.4, 'Glow Size': 0.5, 'Glow Color': 0.3, 'Glow Color_Sat': 0.8, 'Glow Color_Alpha': 0.6 } },
    { name: `${alpha}: invert, fit off, bordered`, picture: 'bordered', alpha, settings: { Invert: true, Feather: 0.2, 'Fit To Content': false } },
    { name: `${alpha}: radial wobble, opaque`, alpha, settings: { ...wobble, Shape: 'Radial', Feather: 0.3, Animate: 0.5 }, time: 0.4 },
  ]),
  // An odd size: no even halves anywhere
  { name: 'odd size, rotated rectangle', picture: 'odd', settings: { Feather: 0.3, Rotation: 20, 'Corner Radius': 0.3 } },
  { name: 'odd size, radial wobble', picture: 'odd', settings: { ...wobble, Shape: 'Radial', Feather: 0.2, Animate: 0.7 }, time: 0.6 },
  // Out of range: bounded as the plug-in bounds them (the tool passes them on with a warning)
  { name: 'out of range, low', settings: { Feather: -1, Softness: -3, 'Edge Bias': -250, Rotation: -400, Skew: -90, Inset: -2 } },
  { name: 'out of range, high', settings: { Feather: 1.5, 'Corner Radius': 2, 'Offset X': 300, 'Offset Y': 250, 'Glow Size': 7, 'Glow Color': 3, 'Glow Color_Alpha': 2 } },
  { name: 'out of range, radial', settings: { Shape: 'Radial', Aspect: 500, Radius: 3, 'Center X': -1, 'Center Y': 4, Feather: 2 } },
  { name: 'out of range, wobble', settings: { 'Noise Amount': 3, 'Noise Size': -1, Animate: 0.5 }, time: 0.3, exception: llvmpipeNoise(111, 4) },
  // NaN and infinities. The tool refuses them, so the plug-in side gets the value the plug-in reads
  // them as: its bounds compare so that NaN falls to the lower bound, and an infinity is bounded like
  // any other number. The picture must be that one, not a poisoned one.
  {
    name: 'NaN reads as the lower bound',
    settings: { Feather: 0, Rotation: -180, 'Edge Bias': -100, Softness: 0, 'Glow Size': 0, 'Corner Radius': 0 },
    isf: { Feather: NaN, Rotation: NaN, 'Edge Bias': NaN, Softness: NaN, 'Glow Size': NaN, 'Corner Radius': NaN },
  },
  {
    name: 'NaN in a feathered radial',
    settings: { Shape: 'Radial', Feather: 0.4, 'Center X': 0, Aspect: 0, 'Glow Size': 0.3, 'Glow Color': 0 },
    isf: { 'Center X': NaN, Aspect: NaN, 'Glow Color': NaN },
  },
  {
    name: 'infinities read as the bounds',
    settings: { Feather: 1, Rotation: -180, Inset: 1, Softness: 1 },
    isf: { Feather: Infinity, Rotation: -Infinity, Inset: Infinity, Softness: Infinity },
  },
  {
    name: 'NaN Animate holds the phase',
    settings: { ...wobble, Animate: 0.6 },
    time: 0.5,
    later: [{ timeDelta: frameStep, isf: { Animate: NaN } }, { timeDelta: frameStep, isf: { Animate: Infinity } }],
  },
  {
    name: 'NaN Animate from the start: phase 0',
    settings: { ...wobble },
    isf: { Animate: NaN },
    filterTime: 0.5,
  },
  // A host without float render targets: the adapter allocates the FLOAT targets as 8-bit. The
  // content rectangle must survive 8-bit storage, and the wobble follows the host's clock.
  ...[
    { name: 'fit on, bordered', picture: 'bordered', settings: { Feather: 0.3, 'Corner Radius': 0.4 } },
    { name: 'fit on, bordered, radial', picture: 'bordered', settings: { Shape: 'Radial', Feather: 0.5 } },
    { name: 'wobble at 0.75 s', settings: { ...wobble, Animate: 0.6 }, time: 0.75 },
    { name: 'NaN Animate from the start: phase 0', settings: { ...wobble }, isf: { Animate: NaN }, filterTime: 0.5 },
  ].map((testCase) => ({ ...testCase, name: `8-bit targets: ${testCase.name}`, floatTargets: false })),
  // Render sizes other than the input's: ISF hosts choose the size they render a filter at and sample
  // the input scaled. The plug-in's reference is the same input drawn into a viewport of that size
  // (`lumivale render --size`). Premultiplied input, so that the scaled input is interpolated as the
  // plug-in's host interpolates it (a straight input interpolated in straight space darkens soft
  // edges by a rim: README says so).
  ...[
    { name: 'twice', render: { width: 320, height: 180 } },
    { name: 'one and a half', render: { width: 240, height: 135 } },
    { name: 'half', render: { width: 80, height: 45 } },
    { name: 'odd, another aspect', render: { width: 97, height: 121 } },
    { name: '1 x 1', render: { width: 1, height: 1 } },
  ].flatMap(({ name, render }) => [
    { name: `render ${name}: fit on, bordered`, picture: 'bordered', alpha: 'premultiplied', render, settings: { Feather: 0.3, 'Corner Radius': 0.4 } },
    { name: `render ${name}: radial wobble`, alpha: 'premultiplied', render, settings: { ...wobble, Shape: 'Radial', Feather: 0.3, Animate: 0.5 }, time: 0.4 },
  ]),
  {
    name: 'render size changes between frames: wobble and fit',
    picture: 'bordered',
    alpha: 'premultiplied',
    render: { width: 200, height: 130 },
    resizing: [{ width: 1, height: 1 }, { width: 320, height: 180 }, { width: 97, height: 61 }],
    settings: { ...wobble, Feather: 0.2, Animate: 0.5 },
    time: 0.4,
  },
  // A GL 2 host blends every pass over a target cleared to 0. The data passes must come through
  // unchanged; with "Straight, host blends" the picture is stored as the plug-in's premultiplied one.
  ...[
    { name: 'defaults', settings: {} },
    { name: 'fit on, bordered', picture: 'bordered', settings: { Feather: 0.3, 'Corner Radius': 0.4 } },
    { name: 'feather and glow', settings: { Feather: 0.4, 'Glow Size': 0.5, 'Glow Color': 0.3, 'Glow Color_Sat': 0.8, 'Glow Color_Alpha': 0.6 } },
    { name: 'wobble at 0.75 s', settings: { ...wobble, Animate: 0.6 }, time: 0.75 },
    { name: 'render twice, fit on', render: { width: 320, height: 180 }, settings: { Feather: 0.3, Invert: true } },
    { name: '8-bit targets, fit on, bordered', picture: 'bordered', floatTargets: false, settings: { Feather: 0.3 } },
  ].map((testCase) => ({ ...testCase, name: `GL 2 host: ${testCase.name}`, blendsPasses: true, alpha: 'host blends' })),
  // The renderer's own GLSL ES 1.00 (WebGL 1 hosts): the wobble's loop takes its bounded form there.
  ...[
    { name: 'wobble at 0.75 s', settings: { ...wobble, Animate: 0.6 }, time: 0.75 },
    { name: 'wobble at phase 4095.5', settings: { ...wobble, Animate: animateForPhase(4095.5) }, time: frameStep },
    { name: 'fit on, bordered', picture: 'bordered', settings: { Feather: 0.3, 'Corner Radius': 0.4 } },
  ].map((testCase) => ({ ...testCase, name: `GLSL ES 1.00: ${testCase.name}`, glslEs300: false })),
  // What such a host stores of a "Straight" result: premultiplied colour, alpha squared.
  {
    name: 'GL 2 host, Straight: alpha arrives squared',
    picture: 'bordered',
    blendsPasses: true,
    squaredAlpha: true,
    settings: { Feather: 0.4, 'Glow Size': 0.3 },
  },
];

// The ISF frames that reach `time`: the first frame (FRAMEINDEX 0, phase 0), then steps of at most
// 0.1 s.
function clockSteps(time) {
  const steps = [0];
  for (let elapsed = 0; time !== undefined && elapsed < time - 1e-9; elapsed += frameStep) {
    steps.push(Math.min(frameStep, time - elapsed));
  }
  return steps;
}

function inputValues(inputs, settings) {
  const values = {};
  for (const [label, value] of Object.entries(settings)) {
    const input = inputs.get(label);
    if (!input) throw new Error(`the filter has no input labelled "${label}"`);
    values[input.NAME] = toInputValue(input, value);
  }
  return values;
}

function makePicture(kind) {
  if (kind === 'bordered') return borderedPicture(160, 90);
  if (kind === 'odd') return opaquePicture(97, 61);
  return opaquePicture(160, 90);
}

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at < 0 ? fallback : process.argv[at + 1];
}

// Opens the filter in a browser on one GL implementation, once per kind of host.
function filterPages(server, gl) {
  let chromium = null;
  const pages = new Map();
  return {
    async page({ floatTargets = true, blendsPasses = false, glslEs300 = true }) {
      chromium ??= await launchChromium({ gl });
      const key = `${floatTargets} ${blendsPasses} ${glslEs300}`;
      if (!pages.has(key)) {
        const page = await openFilterPage(chromium.browser, server.url, filterPath, { floatTargets, blendsPasses, glslEs300 });
        console.log(`WebGL on ${page.glRenderer}${floatTargets ? '' : ', FLOAT targets allocated as 8-bit'}` +
          `${blendsPasses ? ', every pass blended as a GL 2 host does' : ''}${glslEs300 ? '' : ', GLSL ES 1.00'}`);
        pages.set(key, page);
      }
      return pages.get(key);
    },
    errors: () => [...pages.values()].flatMap((page) => page.errors),
    close: () => chromium?.close(),
  };
}

const alphaLabels = { straight: 'Straight', premultiplied: 'Premultiplied', 'host blends': 'Straight, host blends' };

// The filter's picture for a case, premultiplied (for squaredAlpha: as the host stores it).
async function renderWithFilter(filterPage, inputs, testCase) {
  const alphaMode = inputs.get('Alpha');
  const picture = makePicture(testCase.picture);
  const alpha = testCase.alpha ?? 'straight';
  const premultiplied = alpha === 'premultiplied';
  const renderSize = testCase.render ?? picture;
  const frames = clockSteps(testCase.filterTime ?? testCase.time).map((timeDelta, index, all) => ({
    timeDelta,
    values: {},
    renderSize: testCase.resizing && index < all.length - 1 ? testCase.resizing[index % testCase.resizing.length] : renderSize,
  }));
  frames[0].values = {
    [alphaMode.NAME]: toInputValue(alphaMode, alphaLabels[alpha]),
    ...inputValues(inputs, { ...testCase.settings, ...testCase.isf }),
  };
  for (const later of testCase.later ?? []) {
    frames.push({ timeDelta: later.timeDelta, values: inputValues(inputs, later.isf), renderSize });
  }
  const { picture: written } = await filterPage.render({
    picture: premultiplied ? premultiply(picture) : picture,
    premultiplied,
    frames,
    renderSize,
  });
  // A blending host stores colour premultiplied by the alpha written.
  const storedPremultiplied = premultiplied || testCase.blendsPasses;
  return storedPremultiplied ? written : premultiply(written);
}

// What a host that blends the picture over 0 stores of a straight result: colour premultiplied, alpha
// squared. Alpha rounded from the plug-in's 8-bit alpha, within half a step of the host's.
function withSquaredAlpha(premultipliedPicture) {
  const data = new Uint8Array(premultipliedPicture.data);
  for (let i = 3; i < data.length; i += 4) data[i] = Math.round((data[i] * data[i]) / 255);
  return { ...premultipliedPicture, data };
}

const describe = (result) => `max ${result.maxDifference}, ${result.pixelsOver} over 2/255`;

async function main() {
  const [lumivale, plugin] = process.argv.slice(2);
  if (!lumivale || !plugin) throw new Error('usage: pictures.test.js LUMIVALE PLUGIN [--only TEXT] [--keep DIR] [--gl swiftshader|llvmpipe]');
  const only = option('--only', null);
  const keep = option('--keep', null);
  const gl = option('--gl', 'swiftshader');
  const directory = keep ?? mkdtempSync(join(tmpdir(), 'lumivale-isf-pictures-'));
  mkdirSync(directory, { recursive: true });

  const inputs = inputsByLabel(readFilterHeader(readFileSync(join(repository, filterPath), 'utf8')));
  const server = await serveDirectory(repository);
  const browsers = { [gl]: filterPages(server, gl) };
  // The GL implementation lumivale draws on, for the cases whose exception says the difference
  // comes from the GL implementation and not from the filter.
  const reference = 'llvmpipe';
  browsers[reference] ??= filterPages(server, reference);
  const selected = cases.filter((candidate) => !only || candidate.name.includes(only));
  const failures = [];
  try {
    console.log(`tolerance: each channel within ${tolerance.channel}/255, at most ${tolerance.shareOver * 100} % of pixels over that, none over ${tolerance.never}/255 (premultiplied)`);
    for (const testCase of selected) {
      const picture = makePicture(testCase.picture);
      const inputFile = join(directory, `${testCase.picture ?? 'opaque'}.png`);
      writePng(inputFile, picture);
      const fileName = testCase.name.replace(/[^A-Za-z0-9.-]+/g, '_');
      const renderSize = testCase.render ?? picture;
      const plugInPicture = premultiply(await renderWithPlugin({
        lumivale, plugin, input: inputFile, width: renderSize.width, height: renderSize.height,
        settings: testCase.settings, time: testCase.time, directory, name: fileName,
      }));
      const fromPlugin = testCase.squaredAlpha ? withSquaredAlpha(plugInPicture) : plugInPicture;
      const host = {
        floatTargets: testCase.floatTargets ?? true,
        blendsPasses: testCase.blendsPasses ?? false,
        glslEs300: testCase.glslEs300 ?? true,
      };
      const fromFilter = await renderWithFilter(await browsers[gl].page(host), inputs, testCase);
      writePng(join(directory, `${fileName}.isf.png`), fromFilter);
      writePng(join(directory, `${fileName}.plugin-premultiplied.png`), fromPlugin);

      const result = comparePictures(fromFilter, fromPlugin);
      let verdict = result.within ? 'ok' : 'FAIL';
      const notes = [];
      const exception = testCase.exception?.[gl];
      if (!result.within && exception) {
        // Held to what was measured, and only while the same filter on the reference's GL
        // implementation is within the tolerance.
        const onReference = comparePictures(
          await renderWithFilter(await browsers[reference].page(host), inputs, testCase), fromPlugin);
        const asMeasured = result.maxDifference <= exception.maxDifference && result.pixelsOver <= exception.pixelsOver;
        verdict = asMeasured && onReference.within ? 'ok (measured exception)' : 'FAIL';
        notes.push(`exception on ${gl}: measured ${exception.maxDifference}, ${exception.pixelsOver} over; on ${reference}: ${describe(onReference)}`);
      }
      console.log(testCase.name.padEnd(56), String(result.maxDifference).padStart(3), String(result.pixelsOver).padStart(6), verdict);
      for (const note of notes) console.log(`  ${note}`);
      if (verdict === 'FAIL') {
        failures.push(testCase.name);
        console.log(`  worst at ${result.worst.x},${result.worst.y}: filter ${result.worst.actual}, plug-in ${result.worst.expected}`);
      }
    }
    const errors = Object.values(browsers).flatMap((browser) => browser.errors());
    if (errors.length) {
      failures.push('console errors');
      console.log('console errors in the page:', errors);
    }
  } finally {
    for (const browser of Object.values(browsers)) await browser.close();
    await server.close();
  }
  if (failures.length || keep) console.log(`pictures in ${directory}`);
  else rmSync(directory, { recursive: true, force: true });
  const failedCases = failures.filter((name) => name !== 'console errors').length;
  console.log(`${selected.length - failedCases} passed, ${failures.length} failed`);
  return failures.length ? 1 : 0;
}

main().then((code) => process.exit(code), (error) => {
  console.error(error);
  process.exit(1);
});
