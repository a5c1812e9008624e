// Runs in the test page: the minimal filters of this folder through the renderer as it ships, and
// through the playground's host adapter, reading back what each drew.
import { createContext, IsfHost } from '/playground/isf-host.js';

const Renderer = () => globalThis.InteractiveShaderFormat.Renderer;

export async function fetchFilter(name) {
  const response = await fetch(`/test/faults/${name}`);
  return response.text();
}

// A 4 x 4 picture, every texel its own colour: red = 40 x column + 10, green = 40 x row + 10,
// rows top first.
export function gridPicture(width = 4, height = 4) {
  const data = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) data.set([40 * x + 10, 40 * y + 10, 200, 255], (y * width + x) * 4);
  }
  return { width, height, data };
}

function canvasOf(width, height, cssWidth) {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  if (cssWidth) {
    canvas.style.width = `${cssWidth}px`;
    document.body.append(canvas);
  }
  return canvas;
}

// The renderer as it ships, on a canvas of its own (WebGL 1, the context it was written for, unless
// asked otherwise). Its last pass draws into the canvas.
export async function rawRenderer(filterName, { width = 8, height = 8, webgl = 'webgl', cssWidth } = {}) {
  const canvas = canvasOf(width, height, cssWidth);
  const gl = canvas.getContext(webgl, { preserveDrawingBuffer: true, premultipliedAlpha: false, antialias: false });
  const renderer = new (Renderer())(gl);
  renderer.loadSource(await fetchFilter(filterName));
  return { canvas, gl, renderer, readCentre: () => readPixel(gl, null, width >> 1, height >> 1) };
}

export async function adaptedHost(filterName, { width = 8, height = 8, glslEs300 = true } = {}) {
  const host = new IsfHost(createContext(canvasOf(width, height)), { glslEs300 });
  host.load(await fetchFilter(filterName));
  const draw = (timeDelta = 0) => host.draw({ width, height, timeDelta });
  const readCentre = () => {
    const rows = host.readPixels();
    const i = ((height >> 1) * width + (width >> 1)) * 4;
    return Array.from(rows.subarray(i, i + 4));
  };
  return { host, draw, readCentre };
}

// One pixel of a framebuffer (null: the canvas), bottom-up coordinates as GL counts them.
export function readPixel(gl, framebuffer, x, y) {
  const pixel = new Uint8Array(4);
  gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
  gl.readPixels(x, y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
  return Array.from(pixel);
}

// What a texture holds, as floats, or why it cannot be read.
export function readFloatTexture(gl, texture) {
  const framebuffer = gl.createFramebuffer();
  gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
  gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
  const status = gl.checkFramebufferStatus(gl.FRAMEBUFFER);
  if (status !== gl.FRAMEBUFFER_COMPLETE) return { complete: false };
  const value = new Float32Array(4);
  gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.FLOAT, value);
  gl.bindFramebuffer(gl.FRAMEBUFFER, null);
  return { complete: true, value: Array.from(value) };
}

// Every GL error raised since the last call.
export function glErrors(gl) {
  const errors = [];
  for (let error = gl.getError(); error !== gl.NO_ERROR; error = gl.getError()) errors.push(error);
  return errors;
}

// A red 2 x 2 picture on a 2D canvas, as a page would hand the renderer an image.
function redCanvas() {
  const canvas = document.createElement('canvas');
  canvas.width = 2;
  canvas.height = 2;
  const context = canvas.getContext('2d');
  context.fillStyle = '#ff0000';
  context.fillRect(0, 0, 2, 2);
  return canvas;
}

function canvasWith(picture) {
  const canvas = document.createElement('canvas');
  canvas.width = picture.width;
  canvas.height = picture.height;
  const context = canvas.getContext('2d');
  const image = context.createImageData(picture.width, picture.height);
  image.data.set(picture.data);
  context.putImageData(image, 0, 0);
  return canvas;
}

// Each fault: what the renderer as it ships shows, and what it shows through the adapter.
export const faults = {
  async floatTarget() {
    const observed = {};
    for (const webgl of ['webgl', 'webgl2']) {
      const raw = await rawRenderer('float-target.fs', { webgl });
      glErrors(raw.gl);
      raw.renderer.draw(raw.canvas);
      raw.renderer.draw(raw.canvas);
      observed[webgl] = {
        glErrors: glErrors(raw.gl),
        stored:
          webgl === 'webgl2' ? readFloatTexture(raw.gl, raw.renderer.renderBuffers[0].readTexture().texture) : null,
        picture: raw.readCentre(),
      };
    }
    const adapted = await adaptedHost('float-target.fs');
    adapted.draw();
    observed.adapted = { stored: Array.from(adapted.host.readTarget('stored')) };
    return observed;
  },

  async passOrder() {
    const raw = await rawRenderer('pass-order.fs');
    const adapted = await adaptedHost('pass-order.fs');
    const observed = { raw: [], adapted: [] };
    for (let frame = 0; frame < 3; frame += 1) {
      raw.renderer.draw(raw.canvas);
      observed.raw.push(raw.readCentre()[0]);
      adapted.draw(0.1);
      observed.adapted.push(adapted.readCentre()[0]);
    }
    return observed;
  },

  async clock() {
    const raw = await rawRenderer('clock.fs');
    raw.renderer.setValue('TIMEDELTA', 0.1);
    raw.renderer.draw(raw.canvas);
    const adapted = await adaptedHost('clock.fs');
    adapted.draw();
    adapted.draw(0.1);
    const secondFrame = adapted.readCentre();
    adapted.host.restart();
    adapted.draw();
    return { raw: raw.readCentre(), adapted: secondFrame, adaptedAfterRestart: adapted.readCentre() };
  },

  async imgPixel() {
    const grid = gridPicture(4, 1);
    const adapted = await adaptedHost('img-pixel.fs');
    adapted.host.setImage('inputImage', grid, { premultiplied: false });
    adapted.draw();
    return { adapted: adapted.readCentre() };
  },

  async nestedCall() {
    const adapted = await adaptedHost('nested-call.fs');
    adapted.host.setImage('inputImage', gridPicture(), { premultiplied: false });
    adapted.draw();
    return { adapted: adapted.readCentre() };
  },

  async targetSize() {
    const raw = await rawRenderer('target-size.fs');
    raw.renderer.draw(raw.canvas);
    const firstFrame = raw.readCentre();
    raw.renderer.draw(raw.canvas);
    const adapted = await adaptedHost('target-size.fs');
    adapted.draw();
    return { raw: [firstFrame, raw.readCentre()], adapted: adapted.readCentre() };
  },

  async textureUnits() {
    const raw = await rawRenderer('image-and-target.fs');
    raw.renderer.setValue('inputImage', redCanvas());
    const observed = { raw: [], adapted: [] };
    const adapted = await adaptedHost('image-and-target.fs');
    adapted.host.setImage('inputImage', redCanvas(), { premultiplied: false });
    for (let frame = 0; frame < 3; frame += 1) {
      raw.renderer.draw(raw.canvas);
      observed.raw.push(raw.readCentre());
      adapted.draw(0.1);
      observed.adapted.push(adapted.readCentre());
    }
    return observed;
  },

  async cssSize() {
    const raw = await rawRenderer('half-width.fs', { width: 64, height: 8, cssWidth: 200 });
    raw.renderer.draw(raw.canvas);
    const adapted = await adaptedHost('half-width.fs', { width: 64, height: 8 });
    adapted.draw();
    return { raw: raw.renderer.renderBuffers[0].width, adapted: adapted.host.renderer.renderBuffers[0].width };
  },

  async uploadState() {
    const raw = await rawRenderer('long-and-bool.fs');
    const gl = raw.gl;
    // A texture uploaded on the same context after the renderer made its textures.
    const texture = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, texture);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, canvasWith(gridPicture(1, 2)));
    const framebuffer = gl.createFramebuffer();
    gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
    const firstRow = readPixel(gl, framebuffer, 0, 0);
    return { flipLeftOn: gl.getParameter(gl.UNPACK_FLIP_Y_WEBGL), firstRowGreen: firstRow[1] };
  },

  async floatPrecision() {
    const raw = await rawRenderer('float-copy.fs');
    const copies = {};
    for (const glslEs300 of [false, true]) {
      const adapted = await adaptedHost('float-copy.fs', { glslEs300 });
      adapted.draw();
      copies[glslEs300 ? 'adapted' : 'shippedGlsl'] = Array.from(adapted.host.readTarget('copied'));
    }
    const gl = raw.gl;
    return {
      shipsGlslEs100: !/#version/.test(raw.renderer.fragmentShader),
      glRenderer: gl.getParameter(gl.getExtension('WEBGL_debug_renderer_info').UNMASKED_RENDERER_WEBGL),
      ...copies,
    };
  },

  async linkError() {
    const source = await fetchFilter('link-error.fs');
    const observed = {};
    try {
      new (Renderer())(canvasOf(8, 8).getContext('webgl')).loadSource(source);
      observed.raw = 'loaded';
    } catch (error) {
      observed.raw = `${error.name}: ${error.message}`;
    }
    try {
      await adaptedHost('link-error.fs');
      observed.adapted = 'loaded';
    } catch (error) {
      observed.adapted = `${error.name}: ${error.message}`;
    }
    return observed;
  },

  async longAndBool() {
    const raw = await rawRenderer('long-and-bool.fs');
    raw.renderer.draw(raw.canvas);
    const defaults = raw.readCentre();
    raw.renderer.setValue('mode', 1);
    raw.renderer.setValue('flag', false);
    raw.renderer.draw(raw.canvas);
    return { defaults, changed: raw.readCentre() };
  },
};
