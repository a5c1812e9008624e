// The interactive-shader-format renderer's faults, each shown on a minimal filter in
// web/test/faults/: the renderer as it ships gets it wrong, and the playground's host adapter
// (web/playground/isf-host.js) gets it right. Faults the adapter leaves alone are ones the filter
// must avoid; for those the test checks that the filter does.
//
//   node --test web/test/renderer-faults.test.js
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { sharedBrowser } from '../support/fixture.js';
import { filterPath } from '../support/site.js';

const filterSource = readFileSync(filterPath, 'utf8');

const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
const near = (a, b, within = 1) => a.length === b.length && a.every((value, i) => Math.abs(value - b[i]) <= within);

// A 4 x 4 grid picture's texel at column x, row y from the top (see gridPicture in faults/probe.js).
const gridTexel = (x, y) => [40 * x + 10, 40 * y + 10, 200, 255];

// name: what is wrong; probe: the function in faults/probe.js; gl: the GL implementation it needs,
// if not SwiftShader; checks: [description, passes(observed)].
const faults = [
  {
    name: '(a) FLOAT targets are never allocated: no float texture, the pass writes nothing',
    probe: 'floatTarget',
    checks: [
      [
        'as shipped on WebGL 1: GL errors and a black picture',
        (o) => o.webgl.glErrors.length > 0 && same(o.webgl.picture, [0, 0, 0, 255]),
      ],
      [
        'as shipped on WebGL 2: GL errors and an incomplete target',
        (o) => o.webgl2.glErrors.length > 0 && !o.webgl2.stored.complete,
      ],
      [
        'adapted: 32-bit floats kept, 1/3, 1000 and -2',
        (o) => same(o.adapted.stored, [Math.fround(1 / 3), 1000, -2, 1]),
      ],
    ],
  },
  {
    name: '(b) a pass reads what earlier passes wrote in the previous frame, not this one',
    probe: 'passOrder',
    checks: [
      ['as shipped: frames 0, 1, 2 show 0, 1, 2 (one frame late)', (o) => same(o.raw, [0, 1, 2])],
      ['adapted: frames 0, 1, 2 show 1, 2, 3', (o) => same(o.adapted, [1, 2, 3])],
    ],
  },
  {
    name: '(c) TIME, TIMEDELTA and FRAMEINDEX follow the wall clock; a set TIMEDELTA is overwritten',
    probe: 'clock',
    checks: [
      ['as shipped: TIMEDELTA set to 0.1 does not reach the shader', (o) => o.raw[0] !== 51],
      ['adapted: TIMEDELTA 0.1, FRAMEINDEX 1, TIME 0.1 on the second frame', (o) => same(o.adapted, [51, 1, 51, 255])],
      ['adapted: a restart begins at FRAMEINDEX 0, TIME 0', (o) => same(o.adaptedAfterRestart, [0, 0, 0, 255])],
    ],
  },
  {
    name: '(d) IMG_PIXEL divides by RENDERSIZE, not the image size (not corrected: the filter must avoid it)',
    probe: 'imgPixel',
    checks: [
      [
        'IMG_PIXEL(image, (2.5, 0.5)) on a 4 x 1 image in an 8 x 8 picture misses the third texel',
        (o) => !near(o.adapted, gridTexel(2, 0)) && near(o.adapted, [40, 10, 200, 255]),
      ],
      ['the filter never calls IMG_PIXEL or IMG_THIS_PIXEL', () => !/IMG_(THIS_)?PIXEL\s*\(/.test(filterSource)],
    ],
  },
  {
    name: '(d) IMG_* arguments end at the first ")": a call inside drops the rest silently (the filter must avoid it)',
    probe: 'nestedCall',
    checks: [
      [
        'IMG_NORM_PIXEL(image, vec2(0.375, 0.125)) samples at vec2(0.375), texel (1, 1) from the bottom',
        (o) => same(o.adapted, gridTexel(1, 2)),
      ],
      [
        'the filter calls IMG_NORM_PIXEL(name, identifier), IMG_THIS_NORM_PIXEL(name) and IMG_SIZE(name) only',
        () => {
          const calls = [...filterSource.matchAll(/IMG_\w+\s*\(([^)]*)\)/g)].map((match) => match[0]);
          return (
            calls.length > 0 &&
            calls.every(
              (call) =>
                /^IMG_NORM_PIXEL\s*\(\s*\w+\s*,\s*\w+\s*\)$/.test(call) ||
                /^IMG_(SIZE|THIS_NORM_PIXEL)\s*\(\s*\w+\s*\)$/.test(call),
            )
          );
        },
      ],
    ],
  },
  {
    name: '(e) IMG_SIZE of a pass target is set before the target is sized: NaN on the first frame',
    probe: 'targetSize',
    checks: [
      [
        'as shipped: frame 0 reads NaN, frame 1 reads 3 x 2',
        (o) => o.raw[0][2] === 0 && same(o.raw[1], [3, 2, 255, 255]),
      ],
      ['adapted: frame 0 reads 3 x 2', (o) => same(o.adapted, [3, 2, 255, 255])],
    ],
  },
  {
    name: '(e) an image input and a pass target share a texture unit: the picture shows the target',
    probe: 'textureUnits',
    checks: [
      [
        'as shipped: the red image never shows; from frame 1 on the green target does',
        (o) =>
          o.raw.every((pixel) => !same(pixel, [255, 0, 0, 255])) &&
          same(o.raw.slice(1), [
            [0, 255, 0, 255],
            [0, 255, 0, 255],
          ]),
      ],
      ['adapted: the red image on every frame', (o) => o.adapted.every((pixel) => same(pixel, [255, 0, 0, 255]))],
    ],
  },
  {
    name: "(e) $WIDTH is the canvas's CSS width, not its width in pixels",
    probe: 'cssSize',
    checks: [
      ['as shipped: "$WIDTH / 2" of a 64-pixel canvas shown 200 wide is 100', (o) => o.raw === 100],
      ['adapted: 32', (o) => o.adapted === 32],
    ],
  },
  {
    name: '(e) the renderer turns UNPACK_FLIP_Y_WEBGL on for the whole context and leaves it on',
    probe: 'uploadState',
    checks: [
      ['as shipped: a later upload on the context is flipped', (o) => o.flipLeftOn === true && o.firstRowGreen === 50],
    ],
  },
  {
    name: '(e) GLSL ES 1.00 writes through a mediump gl_FragColor and reads through lowp samplers: where the GL honours that, FLOAT targets hold half floats',
    probe: 'floatPrecision',
    // Mesa's llvmpipe honours it (through ANGLE); SwiftShader computes everything in 32 bits.
    gl: 'llvmpipe',
    checks: [
      ['as shipped: the renderer compiles GLSL ES 1.00', (o) => o.shipsGlslEs100],
      [
        'in GLSL ES 1.00 on llvmpipe: 1/3 and 4097 copied from target to target come back as 0.33325 and 4096',
        (o) => /llvmpipe/.test(o.glRenderer) && same(o.shippedGlsl.slice(0, 2), [0.333251953125, 4096]),
      ],
      [
        'adapted (GLSL ES 3.00, highp output and samplers): 1/3 and 4097 kept',
        (o) => same(o.adapted, [Math.fround(1 / 3), 4097, -2, 1]),
      ],
    ],
  },
  {
    name: '(e) a filter that compiles but does not link: the renderer throws a TypeError from its error-line mapper',
    probe: 'linkError',
    checks: [
      ['as shipped: a TypeError, not the link error', (o) => /^TypeError/.test(o.raw)],
      ['adapted: the link error, named', (o) => /did not load/.test(o.adapted) && /neverWritten/.test(o.adapted)],
    ],
  },
  {
    name: '(e) long and bool inputs: no fault (DEFAULT and later values reach the shader as int)',
    probe: 'longAndBool',
    checks: [
      [
        'as shipped: defaults 2 and true, then 1 and false',
        (o) => same(o.defaults, [2, 255, 0, 255]) && same(o.changed, [1, 0, 0, 255]),
      ],
    ],
  },
];

const fixture = sharedBrowser();
// One page per GL implementation a fault needs, SwiftShader unless it says otherwise.
const pages = new Map();
const pageOn = (gl) => {
  if (!pages.has(gl)) pages.set(gl, fixture.openPage('support/harness.html', { gl }));
  return pages.get(gl);
};

for (const fault of faults) {
  test(fault.name, async (t) => {
    const { page } = await pageOn(fault.gl ?? 'swiftshader');
    const observed = await page.evaluate(async (probe) => {
      const { faults: probes } = await import('/test/faults/probe.js');
      return probes[probe]();
    }, fault.probe);
    t.diagnostic(`observed: ${JSON.stringify(observed)}`);
    for (const [description, passes] of fault.checks) {
      await t.test(description, () => assert.ok(passes(observed), `observed ${JSON.stringify(observed)}`));
    }
  });
}

test('no console error in the pages', async () => {
  const errors = (await Promise.all(pages.values())).flatMap((opened) => opened.errors);
  assert.deepEqual(errors, []);
});
