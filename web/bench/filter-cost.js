// What the ISF filter costs per frame beside an ISF passthrough, at 1920 x 1080, in the renderer
// the playground and the tests use (interactive-shader-format through web/playground/isf-host.js)
// in headless Chromium. A benchmark, not a test: it prints a Markdown table and asserts nothing.
//
//   node web/bench/filter-cost.js [--rounds N] [--gl swiftshader|llvmpipe] [--baseline FILE.fs]
//
// --baseline measures a second version of the filter (any .fs file, e.g. an earlier
// one from git) in the same rounds, each case beside its baseline, so that the two compare under the
// same load.
//
// Needs what the browser tests need (`npm ci` in web/, Debian's chromium).
import { readdirSync, readFileSync } from 'node:fs';
import { basename, dirname, resolve } from 'node:path';
import { launchChromium, openPage } from '../support/browser.js';
import { serveSite } from '../support/site.js';

const width = 1920;
const height = 1080;

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at < 0 ? fallback : process.argv[at + 1];
};
const rounds = Number(option('--rounds', 7));
const gl = option('--gl', 'swiftshader');
const baseline = option('--baseline', null);
// A sample is at least this long, so that the CPU clock's 10 ms ticks stay small beside it.
const sampleSeconds = 0.5;

const wobble = { noiseAmount: 0.5, noiseSize: 0.3, animate: 0.6 };
// The settings measured, by ISF input name. "Animate" moves the wobble on every frame.
const settings = [
  { name: 'defaults ("Fit To Content" on)', values: {} },
  { name: '"Fit To Content" off', values: { fitToContent: false } },
  { name: 'radial, feathered', values: { shape: 1, feather: 0.4 } },
  { name: 'wobble', values: wobble },
  { name: 'glow', values: { feather: 0.2, glowSize: 0.4, glowColorSat: 1 } },
  {
    name: 'everything',
    values: {
      ...wobble,
      feather: 0.4,
      cornerRadius: 0.5,
      rotation: 20,
      skew: 10,
      glowSize: 0.4,
      glowColorSat: 1,
      softness: 0.3,
      edgeBias: 30,
      invert: true,
    },
  },
];

// Runs in the page: one host per filter with the same input, and window.benchFrames(index, n),
// which draws n frames of case `index` and returns their wall time. Each frame ends with a one-pixel
// readPixels, which waits for the GL (here the CPU) to finish it.
async function setUp({ width, height, settings, filterUrls, passthroughUrl }) {
  const { createContext, IsfHost } = await import('/playground/isf-host.js');
  const load = async (url) => {
    const host = new IsfHost(createContext(document.createElement('canvas')));
    host.load(await (await fetch(url)).text());
    return host;
  };
  // An opaque picture in a transparent frame (content 7.5 % to 92.5 % across, 5 % to 90 % up), so
  // that "Fit To Content" has a rectangle to find, as in the plug-in's own benchmark.
  const data = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      const up = 1 - (y + 0.5) / height;
      const inside = x >= 0.075 * width && x < 0.925 * width && up >= 0.05 && up < 0.9;
      if (inside) data.set([(x * 255) / width, up * 255, (x ^ y) & 255, 255], (y * width + x) * 4);
    }
  }
  const filters = [];
  for (const url of filterUrls) filters.push(await load(url));
  const passthrough = await load(passthroughUrl);
  for (const host of [...filters, passthrough])
    host.setImage('inputImage', { width, height, data }, { premultiplied: false });

  const cases = [{ host: passthrough, values: null }];
  for (const { values } of settings) for (const host of filters) cases.push({ host, values });
  const apply = ({ host, values }) => {
    if (!values) return;
    for (const input of host.inputs) {
      if (input.TYPE !== 'image' && input.DEFAULT !== undefined) host.setValue(input.NAME, input.DEFAULT);
    }
    for (const [name, value] of Object.entries(values)) host.setValue(name, value);
  };
  const pixel = new Uint8Array(4);
  window.benchFrames = (index, frames) => {
    const { host } = cases[index];
    apply(cases[index]);
    const context = host.gl;
    const start = performance.now();
    for (let frame = 0; frame < frames; frame += 1) {
      host.draw({ width, height, timeDelta: 1 / 60 });
      context.bindFramebuffer(context.FRAMEBUFFER, host.output.framebuffer);
      context.readPixels(0, 0, 1, 1, context.RGBA, context.UNSIGNED_BYTE, pixel);
      context.bindFramebuffer(context.FRAMEBUFFER, null);
    }
    return performance.now() - start;
  };
  return passthrough.gl.getParameter(passthrough.gl.getExtension('WEBGL_debug_renderer_info').UNMASKED_RENDERER_WEBGL);
}

// CPU seconds used so far by every process of the browser (their command lines name its profile).
function browserCpuSeconds(profile) {
  let ticks = 0;
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (!readFileSync(`/proc/${entry}/cmdline`, 'utf8').includes(profile)) continue;
      const fields = readFileSync(`/proc/${entry}/stat`, 'utf8').split(') ')[1].split(' ');
      ticks += Number(fields[11]) + Number(fields[12]); // utime, stime
    } catch {
      // The process ended while being read.
    }
  }
  return ticks / 100; // USER_HZ
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const server = await serveSite(baseline ? { 'baseline/': dirname(resolve(baseline)) } : {});
const chromium = await launchChromium({ gl });
try {
  const { page, errors } = await openPage(chromium.browser, `${server.url}support/harness.html`);
  const renderer = await page.evaluate(setUp, {
    width,
    height,
    settings,
    filterUrls: ['/isf/TarvolkLumivale.fs', ...(baseline ? [`/baseline/${basename(baseline)}`] : [])],
    passthroughUrl: '/bench/passthrough.fs',
  });
  const names = [
    'ISF passthrough',
    ...settings.flatMap(({ name }) => (baseline ? [name, `${name}, baseline`] : [name])),
  ];
  // Compiling and first frames out of the way, and how many frames make a sample.
  const framesPerSample = [];
  for (let index = 0; index < names.length; index += 1) {
    await page.evaluate((index) => window.benchFrames(index, 2), index);
    const once = await page.evaluate((index) => window.benchFrames(index, 1), index);
    framesPerSample.push(Math.max(1, Math.ceil((sampleSeconds * 1000) / once)));
  }
  // Every case once per round, in turn, so that a change of load hits all of them alike.
  const wall = names.map(() => []);
  const cpu = names.map(() => []);
  for (let round = 0; round < rounds; round += 1) {
    for (let index = 0; index < names.length; index += 1) {
      const frames = framesPerSample[index];
      const cpuBefore = browserCpuSeconds(chromium.profile);
      const milliseconds = await page.evaluate((index, frames) => window.benchFrames(index, frames), index, frames);
      cpu[index].push(((browserCpuSeconds(chromium.profile) - cpuBefore) * 1000) / frames);
      wall[index].push(milliseconds / frames);
    }
  }
  if (errors.length) throw new Error(`console errors: ${errors.join(' | ')}`);
  const [wallReference, cpuReference] = [median(wall[0]), median(cpu[0])];
  const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  console.log(
    `ISF filter at ${width} x ${height}; WebGL on ${renderer}; medians of ${rounds} rounds; load average ${load}\n`,
  );
  console.log('| setting | wall ms per frame | x passthrough | CPU ms per frame | x passthrough |');
  console.log('|---|---|---|---|---|');
  names.forEach((name, index) => {
    const [w, c] = [median(wall[index]), median(cpu[index])];
    console.log(
      `| ${name} | ${w.toFixed(1)} | ${(w / wallReference).toFixed(2)} | ${c.toFixed(1)} | ${(c / cpuReference).toFixed(2)} |`,
    );
  });
} finally {
  await chromium.close();
  await server.close();
}
