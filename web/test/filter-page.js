// The filter in Chromium through the playground's host adapter, driven frame by frame from node.
import { openPage } from '../support/browser.js';

// Numbers JSON cannot carry travel as their names.
const encode = (value) => (typeof value === 'number' && !Number.isFinite(value) ? String(value) : value);

// Loads the filter at filterPath (relative to the server root) into a page of its own.
// Host options as IsfHost takes them (floatTargets, blendsPasses).
export async function openFilterPage(browser, serverUrl, filterPath, hostOptions = {}) {
  const { page, errors } = await openPage(browser, `${serverUrl}support/harness.html`);
  await page.evaluate(
    async (path, hostOptions) => {
      const { createContext, IsfHost } = await import('/playground/isf-host.js');
      const response = await fetch(`/${path}`);
      if (!response.ok) throw new Error(`${path}: ${response.status}`);
      const host = new IsfHost(createContext(document.createElement('canvas')), hostOptions);
      host.load(await response.text());
      window.filterHost = host;
    },
    filterPath,
    hostOptions,
  );
  // Which GL implementation draws: ANGLE names it in the unmasked renderer string.
  const glRenderer = await page.evaluate(() => {
    const gl = window.filterHost.gl;
    return gl.getParameter(gl.getExtension('WEBGL_debug_renderer_info').UNMASKED_RENDERER_WEBGL);
  });

  // picture: { width, height, data } straight or premultiplied bytes as `premultiplied` says.
  // frames: [{ timeDelta, values: { inputName: value } }]; values hold from their frame on.
  // renderSize: { width, height } the host renders at (default: the picture's); a frame may carry its
  // own renderSize, for hosts whose render size changes between frames.
  // Returns the last frame's bytes as the filter wrote them and the pass targets it names.
  async function render({ picture, premultiplied, frames, readTargets = [], renderSize = picture }) {
    const job = {
      width: picture.width,
      height: picture.height,
      data: Array.from(picture.data),
      premultiplied,
      frames: frames.map(({ timeDelta = 0, values = {}, renderSize: frameSize = renderSize }) => ({
        timeDelta,
        width: frameSize.width,
        height: frameSize.height,
        values: Object.fromEntries(Object.entries(values).map(([name, value]) => [name, encode(value)])),
      })),
      readTargets,
    };
    const result = await page.evaluate((job) => {
      const host = window.filterHost;
      const decode = (value) => (typeof value === 'string' ? Number(value) : value);
      host.restart();
      for (const input of host.inputs) {
        if (input.TYPE !== 'image' && input.DEFAULT !== undefined) host.setValue(input.NAME, input.DEFAULT);
      }
      host.setImage(
        'inputImage',
        { width: job.width, height: job.height, data: new Uint8Array(job.data) },
        { premultiplied: job.premultiplied },
      );
      for (const frame of job.frames) {
        for (const [name, value] of Object.entries(frame.values)) host.setValue(name, decode(value));
        host.draw({ width: frame.width, height: frame.height, timeDelta: frame.timeDelta });
      }
      const targets = Object.fromEntries(job.readTargets.map((name) => [name, Array.from(host.readTarget(name))]));
      return { data: Array.from(host.readPixels()), targets };
    }, job);
    const last = job.frames[job.frames.length - 1];
    return {
      picture: { width: last.width, height: last.height, data: Uint8Array.from(result.data) },
      targets: result.targets,
    };
  }

  return { page, errors, glRenderer, render, close: () => page.close() };
}
