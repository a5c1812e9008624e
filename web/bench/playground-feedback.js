// How live the playground feels: in headless Chromium on this machine's GL (SwiftShader unless told),
// the time from navigation to the loading state and to the first picture on a fresh profile, the
// time a slider change on a 4032 x 3024 picture takes to reach the screen, pictures per second
// while a slider is dragged on the test card, and whether the wobble keeps real time. A benchmark,
// not a test: it prints a Markdown table and asserts nothing.
//
//   node web/bench/playground-feedback.js [--rounds N] [--gl swiftshader|llvmpipe]
//
// Needs what the browser tests need (`npm ci` in web/, Debian's chromium).
import { readFileSync } from 'node:fs';
import { launchChromium, openPage } from '../support/browser.js';
import { serveSite } from '../support/site.js';

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at < 0 ? fallback : process.argv[at + 1];
};
const rounds = Number(option('--rounds', 3));
const gl = option('--gl', 'swiftshader');
const viewport = { width: 1280, height: 800 };
const dragSeconds = 3;
const wobbleSeconds = 3;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// Runs in the page: milliseconds since navigation to the first paint (the loading state), to the
// largest paint (the test card shown while the filter loads) and to the filter's first frame.
async function startTimes() {
  await window.lumivalePlayground.ready;
  await window.lumivalePlayground.nextFrame();
  const paint = await new Promise((resolve) => {
    new PerformanceObserver((list) => resolve(list.getEntries()[0]?.startTime)).observe({
      type: 'paint',
      buffered: true,
    });
  });
  const largest = await new Promise((resolve) => {
    new PerformanceObserver((list) => resolve(list.getEntries().at(-1)?.startTime)).observe({
      type: 'largest-contentful-paint',
      buffered: true,
    });
  });
  const filter = performance.getEntriesByName('lumivale-first-filter-frame')[0]?.startTime;
  return { paint, largest, filter };
}

// Runs in the page: a 4032 x 3024 photo-like PNG dropped on the page, as a phone photo is.
async function dropPhoto(width, height) {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  const gradient = context.createLinearGradient(0, 0, width, height);
  gradient.addColorStop(0, '#204080');
  gradient.addColorStop(0.5, '#c08040');
  gradient.addColorStop(1, '#40a060');
  context.fillStyle = gradient;
  context.fillRect(0, 0, width, height);
  for (let i = 0; i < 200; i += 1) {
    context.fillStyle = `hsl(${(i * 37) % 360} 60% 50% / 0.5)`;
    context.beginPath();
    context.arc((i * 997) % width, (i * 613) % height, 40 + (i % 7) * 30, 0, 2 * Math.PI);
    context.fill();
  }
  const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
  const transfer = new DataTransfer();
  transfer.items.add(new File([blob], 'photo.png', { type: 'image/png' }));
  const drawn = window.lumivalePlayground.framesDrawn();
  document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  while (
    document.getElementById('source-name').textContent !== 'photo.png' ||
    window.lumivalePlayground.framesDrawn() === drawn
  ) {
    await new Promise((resolve) => requestAnimationFrame(resolve));
  }
}

// Runs in the page: a slider moved to `value` as a hand moves it ('input'), then let go ('change')
// after `restMs`. Milliseconds from the move to the end of the first frame that shows it, and from
// letting go to the end of the refined frame at the shown size, with the sizes drawn.
async function sliderChange({ label, value, restMs }) {
  const slider = document.querySelector(`.row[data-parameter="${label}"] input[type=range]`);
  const playground = window.lumivalePlayground;
  const nextFrameAfter = async (drawn) => {
    while (playground.framesDrawn() === drawn) await new Promise((resolve) => requestAnimationFrame(resolve));
    return performance.now();
  };
  let drawn = playground.framesDrawn();
  const moved = performance.now();
  slider.value = String(value);
  slider.dispatchEvent(new Event('input'));
  const shownMoving = (await nextFrameAfter(drawn)) - moved;
  const movingSize = playground.shownSize();
  await new Promise((resolve) => setTimeout(resolve, restMs));
  drawn = playground.framesDrawn();
  const letGo = performance.now();
  slider.dispatchEvent(new Event('change'));
  const shownSettled = (await nextFrameAfter(drawn)) - letGo;
  return { shownMoving, movingSize, shownSettled, settledSize: playground.shownSize() };
}

// Runs in the page: a slider dragged back and forth for `seconds`, one 'input' per animation frame
// as a pointer delivers them; pictures drawn per second, and the sizes drawn at.
async function drag({ label, seconds }) {
  const slider = document.querySelector(`.row[data-parameter="${label}"] input[type=range]`);
  const playground = window.lumivalePlayground;
  const sizes = new Set();
  const drawnBefore = playground.framesDrawn();
  const start = performance.now();
  let now = start;
  while (now - start < seconds * 1000) {
    slider.value = String(0.5 + 0.4 * Math.sin((now - start) / 300));
    slider.dispatchEvent(new Event('input'));
    await new Promise((resolve) => requestAnimationFrame(resolve));
    now = performance.now();
    sizes.add(`${playground.shownSize().width} × ${playground.shownSize().height}`);
  }
  const drawn = playground.framesDrawn() - drawnBefore;
  slider.dispatchEvent(new Event('change'));
  return { perSecond: (drawn * 1000) / (now - start), sizes: [...sizes] };
}

// Runs in the page: the wobble played for `seconds` at Animate 0.5; the seconds of wobble it moved
// (phase / (2 x Animate)) beside the wall time.
async function wobble(seconds) {
  const playground = window.lumivalePlayground;
  const set = (label, value) => {
    const field = document.querySelector(`.row[data-parameter="${label}"] input[type=text]`);
    field.value = String(value);
    field.dispatchEvent(new Event('change'));
  };
  set('Noise Amount', 0.5);
  set('Animate', 0.5);
  document.getElementById('restart').click();
  await playground.nextFrame();
  const phaseBefore = playground.phase();
  const play = document.getElementById('play');
  const drawnBefore = playground.framesDrawn();
  play.click();
  const start = performance.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  play.click();
  const wall = (performance.now() - start) / 1000;
  await playground.nextFrame();
  const frames = playground.framesDrawn() - drawnBefore;
  return { wobbleSeconds: (playground.phase() - phaseBefore) / (2 * 0.5), wall, frames };
}

const server = await serveSite();
const url = `${server.url}playground/`;
const results = { paint: [], largest: [], filter: [], moving: [], settled: [], drag: [], wobble: [] };
const notes = new Set();
let renderer = '';
try {
  for (let round = 0; round < rounds; round += 1) {
    // A fresh profile every round: nothing of the site cached.
    const chromium = await launchChromium({ gl });
    try {
      const page = await chromium.browser.newPage();
      await page.setViewport(viewport);
      const errors = [];
      page.on('pageerror', (error) => errors.push(String(error)));
      // The browser already running, as a user's is (its GPU process up, a page painted), with
      // nothing of the site in its cache.
      await page.goto('data:text/html,<p>a page before the playground</p>', { waitUntil: 'load' });
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 100))));
      await page.goto(url, { waitUntil: 'load' });
      const start = await page.evaluate(startTimes);
      results.paint.push(start.paint);
      results.largest.push(start.largest);
      results.filter.push(start.filter);
      renderer ||= await page.evaluate(() => {
        const context = document.createElement('canvas').getContext('webgl2');
        return context.getParameter(context.getExtension('WEBGL_debug_renderer_info').UNMASKED_RENDERER_WEBGL);
      });

      const dragged = await page.evaluate(drag, { label: 'Feather', seconds: dragSeconds });
      results.drag.push(dragged.perSecond);
      notes.add(`drag on the test card drawn at ${dragged.sizes.join(', ')}`);
      const wobbled = await page.evaluate(wobble, wobbleSeconds);
      results.wobble.push(wobbled.wobbleSeconds / wobbled.wall);
      notes.add(`wobble: ${wobbled.frames} frames in ${wobbled.wall.toFixed(1)} s`);

      await page.evaluate(dropPhoto, 4032, 3024);
      for (const [index, value] of [0.2, 0.35, 0.5].entries()) {
        const change = await page.evaluate(sliderChange, { label: 'Corner Radius', value, restMs: 300 });
        if (index > 0) {
          results.moving.push(change.shownMoving);
          results.settled.push(change.shownSettled);
        }
        notes.add(
          `4032 x 3024: moving frames at ${change.movingSize.width} × ${change.movingSize.height}, ` +
            `settled at ${change.settledSize.width} × ${change.settledSize.height}`,
        );
      }
      if (errors.length) throw new Error(`errors in the page: ${errors.join(' | ')}`);
    } finally {
      await chromium.close();
    }
  }
} finally {
  await server.close();
}

const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
const measured = (values) => values.filter((value) => Number.isFinite(value));
const ms = (values) => (measured(values).length ? `${median(measured(values)).toFixed(0)} ms` : 'not measured');
console.log(
  `The playground on WebGL on ${renderer}; viewport ${viewport.width} x ${viewport.height}; medians of ${rounds} fresh profiles; load average ${load}\n`,
);
console.log('| what | measured | target |');
console.log('|---|---|---|');
console.log(`| navigation to the loading state (first paint) | ${ms(results.paint)} | at once |`);
console.log(`| navigation to the first picture (the test card, largest paint) | ${ms(results.largest)} | 3 s |`);
console.log(`| navigation to the filter's first frame | ${ms(results.filter)} | |`);
console.log(`| 4032 x 3024: slider moved to the frame that shows it | ${ms(results.moving)} | 0.3 s |`);
console.log(`| 4032 x 3024: slider let go to the refined frame | ${ms(results.settled)} | |`);
console.log(
  `| 640 x 360 test card: pictures per second while dragging | ${median(measured(results.drag)).toFixed(1)} | 15 |`,
);
console.log(`| wobble seconds per wall second while playing | ${median(results.wobble).toFixed(2)} | 1.00 |`);
console.log('');
for (const note of notes) console.log(`- ${note}`);
console.log(`- every round: ${JSON.stringify(results)}`);
