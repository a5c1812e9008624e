// The playground's wobble keeps real time whatever its frame rate: a gap longer than the filter's
// 0.1 s step, drawn in one frame, reaches the phase and the picture that steps of at most 0.1 s
// reach (the way `lumivale render --time` and a fast host get there), and the speed is left as set.
//
//   node --test web/test/wobble-clock.test.js
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { sharedBrowser } from '../support/fixture.js';

const fixture = sharedBrowser();

// Runs in the page: the filter's phase and picture after `gaps` drawn by the playground's clock,
// and after the same time in steps of at most 0.1 s; then one more 0.1 s frame of each.
async function phases({ gaps, speed }) {
  const { createContext, IsfHost } = await import('/playground/isf-host.js');
  const { drawAtRealSpeed, maxTimeStep } = await import('/playground/wobble-clock.js');
  const description = await (await fetch('/isf/TarvolkLumivale.params.json')).json();
  const input = (name) => description.parameters.find((entry) => entry.name === name).input;
  const host = new IsfHost(createContext(document.createElement('canvas')));
  host.load(await (await fetch('/isf/TarvolkLumivale.fs')).text());
  const data = new Uint8Array(32 * 18 * 4).map((_, i) => (i % 4 === 3 ? 255 : (i * 37) % 256));
  host.setImage('inputImage', { width: 32, height: 18, data }, { premultiplied: false });
  host.setValue(input('Noise Amount'), 0.6);
  host.setValue(input('Feather'), 0.3);
  host.setValue(input('Animate'), speed);
  const size = { width: 32, height: 18 };
  const run = (drawGap) => {
    host.restart();
    host.draw({ ...size, timeDelta: 0 });
    for (const gap of gaps) drawGap(gap);
    const after = { phase: host.readTarget('frameState')[0], picture: Array.from(host.readPixels()) };
    drawAtRealSpeed(host, { size, elapsed: maxTimeStep, speedInput: input('Animate'), speed });
    return { ...after, next: host.readTarget('frameState')[0] };
  };
  const clock = run((gap) => drawAtRealSpeed(host, { size, elapsed: gap, speedInput: input('Animate'), speed }));
  const stepped = run((gap) => {
    for (let left = gap; left > 1e-9; left -= maxTimeStep)
      host.draw({ ...size, timeDelta: Math.min(maxTimeStep, left) });
  });
  return { clock, stepped };
}

for (const [name, gaps, speed] of [
  ['frames within the step', [0.05, 0.1, 0.03], 0.6],
  ['one gap of 0.35 s', [0.35], 0.6],
  ['slow frames of 0.25 s and 1 s', [0.25, 1, 0.25], 0.6],
  ['backwards, 2.5 s', [2.5], -0.4],
]) {
  test(`${name}: the phase and picture of steps of 0.1 s`, async () => {
    const { page, errors } = await fixture.openPage('support/harness.html');
    const { clock, stepped } = await page.evaluate(phases, { gaps, speed });
    await page.close();
    const total = gaps.reduce((sum, gap) => sum + gap, 0);
    assert.ok(Math.abs(stepped.phase - 2 * speed * total) < 1e-4, `stepped phase ${stepped.phase}`);
    assert.ok(Math.abs(clock.phase - stepped.phase) < 1e-5, `clock ${clock.phase}, steps ${stepped.phase}`);
    const worst = clock.picture.reduce((max, value, i) => Math.max(max, Math.abs(value - stepped.picture[i])), 0);
    assert.ok(worst <= 1, `pictures differ by ${worst}/255`);
    assert.ok(Math.abs(clock.next - clock.phase - 2 * speed * 0.1) < 1e-5, 'the speed is left as set');
    assert.deepEqual(errors, []);
  });
}
