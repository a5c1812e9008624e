// The playground page: the filter drawn live over the test card or a dropped picture or video, the
// parameter panel, play and pause for the wobble, the frame time, a full-size download, and the
// command that draws the same picture.
import { hsvToRgb } from './colour.js';
import { createContext, IsfHost } from './isf-host.js';
import { loadPanelDescription } from './panel-description.js';
import { buildPanel } from './param-panel.js';
import { loadFile, loadTestCard, NotAPictureError } from './picture-source.js';
import { movingSize, shownSize } from './picture-size.js';
import { renderCommand } from './render-command.js';
import { drawAtRealSpeed } from './wobble-clock.js';

const filterUrl = new URL('../isf/TarvolkLumivale.fs', import.meta.url);
const descriptionUrl = new URL('../isf/TarvolkLumivale.params.json', import.meta.url);
const phaseTarget = 'frameState'; // the filter's 1 x 1 float state, phase in red
// While a slider moves, the filter's drawing should take about this long; it is drawn coarser if
// need be, and at the shown size once the slider rests. Presenting and compositing the canvas come on
// top (measured on SwiftShader: at 45 ms of drawing a picture reached the screen every 80 ms, at 30
// ms every 62 ms), so 30 ms leaves room for 15 pictures a second.
const movingBudgetMs = 30;
const settleMs = 200;
const alphaNote =
  'How your ISF host’s textures hold alpha. Here the picture is uploaded to match, so it looks the same ' +
  'either way; “Straight, host blends” is drawn as a GL 2 host draws it, blending every pass.';

const page = {
  canvas: document.getElementById('picture'),
  frame: document.querySelector('.picture'),
  placeholder: document.getElementById('placeholder'),
  progress: document.getElementById('progress'),
  panel: document.getElementById('panel'),
  play: document.getElementById('play'),
  restart: document.getElementById('restart'),
  file: document.getElementById('file'),
  card: document.getElementById('card'),
  resetAll: document.getElementById('reset-all'),
  download: document.getElementById('download'),
  message: document.getElementById('message'),
  sourceName: document.getElementById('source-name'),
  size: document.getElementById('size'),
  frameTime: document.getElementById('frame-time'),
  copy: document.getElementById('copy'),
  command: document.getElementById('command'),
  commandNote: document.getElementById('command-note'),
};

const state = {
  host: null,
  panel: null,
  description: null,
  source: null,
  playing: false,
  lastFrameTime: null,
  drawRequested: true,
  moving: false,
  settleTimer: null,
  msPerPixel: 0,
  phase: 0,
  loads: 0, // counts files opened, so that only the latest one becomes the input
  framesDrawn: 0, // for benchmarks: frames drawn for the screen so far
};

async function start() {
  const [filterSource, description, card] = await Promise.all([
    fetchText(filterUrl),
    loadPanelDescription(descriptionUrl),
    loadTestCard(import.meta.url),
  ]);
  state.description = description;
  // Compiling the filter holds the page's thread for seconds on a CPU GL: the loading state and the
  // card are painted first.
  await page.placeholder.decode().catch(() => {});
  await painted();
  state.host = new IsfHost(createContext(page.canvas));
  state.host.load(filterSource);

  state.panel = buildPanel(page.panel, {
    description,
    notes: { Alpha: alphaNote },
    onChange: (input, value, { settled }) => {
      state.host.setValue(input, value);
      if (input === alphaEntry().input) {
        state.host.blendsPasses = hostBlends();
        uploadSource();
      }
      setMoving(!settled);
      requestDraw();
    },
  });
  for (const [input, value] of Object.entries(state.panel.values())) state.host.setValue(input, value);
  state.host.blendsPasses = hostBlends();

  useSource(card);
  wireControls();
  requestAnimationFrame(frame);
}

function alphaEntry() {
  return state.description.filterInputs.find((entry) => entry.name === 'Alpha');
}

function alphaLabel() {
  const entry = alphaEntry();
  return entry.options[state.panel.values()[entry.input]];
}

// The picture as the filter writes it holds straight alpha; a host that blends stores it premultiplied.
function straightAlpha() {
  return alphaLabel() === 'Straight';
}

function hostBlends() {
  return alphaLabel() === 'Straight, host blends';
}

// While a slider moves, frames are drawn coarser; once it rests, at the shown size again.
function setMoving(moving) {
  clearTimeout(state.settleTimer);
  state.moving = moving;
  if (moving) {
    state.settleTimer = setTimeout(() => {
      state.moving = false;
      requestDraw();
    }, settleMs);
  }
}

function useSource(source) {
  state.source?.element.pause?.();
  state.source = source;
  page.sourceName.textContent = source.name;
  page.size.textContent = `${source.width} × ${source.height}`;
  if (source.kind === 'video' && state.playing) source.element.play();
  uploadSource();
  requestDraw();
}

function uploadSource() {
  state.host.setImage('inputImage', state.source.element, { premultiplied: alphaLabel() === 'Premultiplied' });
}

function requestDraw() {
  state.drawRequested = true;
}

// One frame of the filter at `size`, `elapsed` seconds after the last one, the wobble in real time.
function drawFilter(size, elapsed) {
  const speedInput = state.description.parameters.find((entry) => entry.name === 'Animate').input;
  drawAtRealSpeed(state.host, { size, elapsed, speedInput, speed: state.panel.values()[speedInput] });
}

// The CSS pixels the picture may take: the frame's width, and 70 % of the window's height.
function pictureBox() {
  return { width: page.frame.clientWidth || state.source.width, height: innerHeight * 0.7 };
}

// One animation frame: the wobble moves by the real time since the last frame while playing, and
// holds while paused (TIMEDELTA 0).
function frame(now) {
  if (state.playing || state.drawRequested) {
    const elapsed = state.playing && state.lastFrameTime !== null ? (now - state.lastFrameTime) / 1000 : 0;
    state.lastFrameTime = state.playing ? now : null;
    if (state.source.kind === 'video') uploadSource();
    const shown = shownSize(state.source, pictureBox(), devicePixelRatio);
    const size = state.moving ? movingSize(shown, { msPerPixel: state.msPerPixel, budgetMs: movingBudgetMs }) : shown;
    if (page.canvas.width !== size.width || page.canvas.height !== size.height) {
      page.canvas.width = size.width;
      page.canvas.height = size.height;
    }
    const started = performance.now();
    drawFilter(size, elapsed);
    state.host.present({ straight: straightAlpha() });
    state.host.finish();
    const ms = performance.now() - started;
    const msPerPixel = ms / (size.width * size.height);
    state.msPerPixel = state.msPerPixel ? (state.msPerPixel + msPerPixel) / 2 : msPerPixel;
    page.frameTime.textContent = `${ms.toFixed(ms < 10 ? 1 : 0)} ms per frame at ${size.width} × ${size.height}`;
    state.phase = state.host.readTarget(phaseTarget)[0];
    state.drawRequested = false;
    state.framesDrawn += 1;
    showCommand();
    showGlowColour();
    showReady();
  }
  requestAnimationFrame(frame);
}

// The first picture from the filter replaces the loading state.
function showReady() {
  if (page.placeholder.hidden) return;
  performance.mark('lumivale-first-filter-frame');
  page.placeholder.hidden = true;
  page.progress.hidden = true;
  page.canvas.hidden = false;
  document.body.classList.remove('loading');
}

// The picture at its full size, as the copied command draws it: RGBA bytes, top row first, and
// whether they hold straight alpha. The page's own frame is drawn anew after.
function readFullPicture() {
  const size = { width: state.source.width, height: state.source.height };
  state.host.draw({ ...size, timeDelta: 0 });
  const data = state.host.readPixels();
  requestDraw();
  return { ...size, straight: straightAlpha(), data };
}

// Downloads the full-size picture as a PNG (straight alpha, as PNG holds it).
async function downloadPicture() {
  const picture = readFullPicture();
  const bytes = new Uint8ClampedArray(picture.data);
  if (!picture.straight) {
    for (let i = 0; i < bytes.length; i += 4) {
      const alpha = bytes[i + 3];
      if (alpha === 0) continue;
      for (let c = 0; c < 3; c += 1) bytes[i + c] = Math.round((bytes[i + c] * 255) / alpha);
    }
  }
  const canvas = document.createElement('canvas');
  canvas.width = picture.width;
  canvas.height = picture.height;
  canvas.getContext('2d').putImageData(new ImageData(bytes, picture.width, picture.height), 0, 0);
  const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = `${state.source.name.replace(/\.[^.]*$/, '')}-lumivale.png`;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10_000);
}

function showCommand() {
  const { command, note } = renderCommand({
    source: state.source,
    width: state.source.width,
    height: state.source.height,
    parameters: state.description.parameters,
    values: state.panel.values(),
    phase: state.phase,
  });
  page.command.textContent = command;
  page.commandNote.textContent = note;
  page.commandNote.hidden = !note;
}

// The swatch beside the glow colour's hue shows the colour its four parts make.
function showGlowColour() {
  const values = state.panel.values();
  const part = (kind) => {
    const entry = state.description.parameters.find((candidate) => candidate.kind === kind);
    return Math.min(1, Math.max(0, values[entry.input] || 0));
  };
  const [r, g, b] = hsvToRgb(part('hue') % 1, part('saturation'), part('brightness'));
  const swatch = page.panel.querySelector('.swatch');
  if (swatch) swatch.style.background = `rgb(${r * 255} ${g * 255} ${b * 255} / ${part('alpha')})`;
}

function setPlaying(playing) {
  state.playing = playing;
  page.play.textContent = playing ? 'Pause' : 'Play';
  page.play.setAttribute('aria-pressed', String(playing));
  if (state.source.kind === 'video') {
    if (playing) state.source.element.play();
    else state.source.element.pause();
  }
  requestDraw();
}

function showMessage(text) {
  page.message.textContent = text;
  page.message.hidden = !text;
}

// The largest picture this browser's GL takes, on a side.
function largestPicture() {
  const gl = state.host.gl;
  return Math.min(gl.getParameter(gl.MAX_TEXTURE_SIZE), gl.getParameter(gl.MAX_RENDERBUFFER_SIZE));
}

// Opens a file as the new input. A file opened while another loads wins over it; one that cannot
// be shown leaves everything as it was and says why.
async function openFile(file) {
  const load = (state.loads += 1);
  showMessage(`Loading “${file.name}”…`);
  try {
    const source = await loadFile(file);
    if (load !== state.loads) return;
    const largest = largestPicture();
    if (source.width > largest || source.height > largest) {
      throw new NotAPictureError(
        `“${file.name}” is ${source.width} × ${source.height} pixels; this browser draws pictures up to ` +
          `${largest} pixels on a side. Scale it down first. Nothing was changed.`,
      );
    }
    showMessage('');
    useSource(source);
  } catch (error) {
    if (load !== state.loads) return;
    if (!(error instanceof NotAPictureError)) console.warn(error);
    showMessage(
      error instanceof NotAPictureError ? error.message : `“${file.name}” could not be opened. Nothing was changed.`,
    );
  }
}

function wireControls() {
  page.play.addEventListener('click', () => setPlaying(!state.playing));
  page.restart.addEventListener('click', () => {
    state.host.restart();
    requestDraw();
  });
  page.card.addEventListener('click', async () => {
    state.loads += 1;
    showMessage('');
    useSource(await loadTestCard(import.meta.url));
  });
  page.resetAll.addEventListener('click', () => {
    state.panel.resetAll();
    requestDraw();
  });
  page.download.addEventListener('click', () => downloadPicture());
  page.file.addEventListener('change', () => {
    if (page.file.files[0]) openFile(page.file.files[0]);
    page.file.value = '';
  });
  page.copy.addEventListener('click', async () => {
    try {
      await navigator.clipboard.writeText(page.command.textContent);
      page.copy.textContent = 'Copied';
    } catch {
      // Without clipboard access the command is still there to select.
      getSelection().selectAllChildren(page.command);
      page.copy.textContent = 'Selected: press Ctrl+C';
    }
    setTimeout(() => {
      page.copy.textContent = 'Copy as command';
    }, 1500);
  });
  addEventListener('resize', requestDraw);
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', (event) => {
    if (!event.relatedTarget) document.body.classList.remove('dragging');
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    const file = event.dataTransfer?.files[0];
    if (file) openFile(file);
  });
}

// Resolves after the browser has painted the page as it is now.
function painted() {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

async function fetchText(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url} could not be loaded (${response.status})`);
  return response.text();
}

// For scripts, tests and benchmarks.
window.lumivalePlayground = {
  ready: start().catch((error) => {
    showMessage(`The playground could not start: ${error.message}`);
    page.progress.hidden = true;
    throw error;
  }),
  // The picture at its full size as the filter wrote it, and its alpha convention.
  readPicture: () => {
    const picture = readFullPicture();
    return { ...picture, data: Array.from(picture.data) };
  },
  // The size of the last frame drawn for the screen, and how many have been drawn.
  shownSize: () => ({ width: page.canvas.width, height: page.canvas.height }),
  framesDrawn: () => state.framesDrawn,
  // The wobble's phase now.
  phase: () => state.phase,
  // Resolves once the next frame has been drawn.
  nextFrame: () =>
    new Promise((resolve) => {
      requestDraw();
      requestAnimationFrame(() => requestAnimationFrame(resolve));
    }),
};
