// The playground page: the filter drawn live over the test card or a dropped picture or video, the
// parameter panel, play and pause for the wobble, and the command that draws the same picture.
import { inputsByLabel, readFilterHeader } from './filter-inputs.js';
import { createContext, IsfHost } from './isf-host.js';
import { buildPanel } from './param-panel.js';
import { loadFile, loadTestCard, NotAPictureError } from './picture-source.js';
import { renderCommand } from './render-command.js';

const filterUrl = new URL('../isf/TarvolkLumivale.fs', import.meta.url);
const tableUrl = new URL('../isf/TarvolkLumivale.params.json', import.meta.url);
const phaseTarget = 'frameState'; // the filter's 1 x 1 float state, phase in red

const page = {
  canvas: document.getElementById('picture'),
  panel: document.getElementById('panel'),
  play: document.getElementById('play'),
  restart: document.getElementById('restart'),
  file: document.getElementById('file'),
  card: document.getElementById('card'),
  resetAll: document.getElementById('reset-all'),
  message: document.getElementById('message'),
  sourceName: document.getElementById('source-name'),
  size: document.getElementById('size'),
  copy: document.getElementById('copy'),
  command: document.getElementById('command'),
  commandNote: document.getElementById('command-note'),
};

const state = {
  host: null,
  panel: null,
  table: null,
  inputs: null,
  source: null,
  playing: false,
  lastFrameTime: null,
  drawRequested: true,
  phase: 0,
};

async function start() {
  const [filterSource, table] = await Promise.all([
    fetchText(filterUrl),
    fetchText(tableUrl).then((text) => JSON.parse(text)),
  ]);
  state.table = table;
  state.inputs = inputsByLabel(readFilterHeader(filterSource));
  state.host = new IsfHost(createContext(page.canvas));
  state.host.load(filterSource);

  state.panel = buildPanel(page.panel, {
    parameters: table.parameters,
    headings: table.headings,
    inputs: state.inputs,
    extraInputs: [{
      input: alphaInput(),
      note: 'How your ISF host’s textures hold alpha. Here the picture is uploaded to match, so it looks the same '
        + 'either way; “Straight, host blends” is drawn as a GL 2 host draws it, blending every pass.',
    }],
    onChange: (name, value) => {
      state.host.setValue(name, value);
      if (name === alphaInput().NAME) {
        state.host.blendsPasses = hostBlends();
        uploadSource();
      }
      requestDraw();
    },
  });
  for (const [name, value] of Object.entries(state.panel.values())) state.host.setValue(name, value);
  state.host.blendsPasses = hostBlends();

  useSource(await loadTestCard(import.meta.url));
  wireControls();
  requestAnimationFrame(frame);
}

function alphaInput() {
  return state.inputs.get('Alpha');
}

function alphaLabel() {
  const input = alphaInput();
  return input.LABELS[input.VALUES.indexOf(state.panel.values()[input.NAME])];
}

// The picture as the filter writes it holds straight alpha; a host that blends stores it premultiplied.
function straightAlpha() {
  return alphaLabel() === 'Straight';
}

function hostBlends() {
  return alphaLabel() === 'Straight, host blends';
}

function useSource(source) {
  state.source?.element.pause?.();
  state.source = source;
  page.canvas.width = source.width;
  page.canvas.height = source.height;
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

// One animation frame: the wobble moves by the real time since the last frame while playing, and
// holds while paused (TIMEDELTA 0).
function frame(now) {
  const moving = state.playing;
  if (moving || state.drawRequested) {
    const timeDelta = moving && state.lastFrameTime !== null ? (now - state.lastFrameTime) / 1000 : 0;
    state.lastFrameTime = moving ? now : null;
    if (state.source.kind === 'video') uploadSource();
    state.host.draw({ width: state.source.width, height: state.source.height, timeDelta });
    state.host.present({ straight: straightAlpha() });
    state.phase = state.host.readTarget(phaseTarget)[0];
    state.drawRequested = false;
    showCommand();
    showGlowColour();
  }
  requestAnimationFrame(frame);
}

function showCommand() {
  const { command, note } = renderCommand({
    source: state.source,
    width: state.source.width,
    height: state.source.height,
    parameters: state.table.parameters,
    inputs: state.inputs,
    values: state.panel.values(),
    phase: state.phase,
  });
  page.command.textContent = command;
  page.commandNote.textContent = note;
  page.commandNote.hidden = !note;
}

// The swatch beside "Glow Color" shows the colour its four values make.
function showGlowColour() {
  const values = state.panel.values();
  const part = (label) => Math.min(1, Math.max(0, values[state.inputs.get(label).NAME] || 0));
  const [r, g, b] = hsvToRgb(part('Glow Color') % 1, part('Glow Color_Sat'), part('Glow Color_Bri'));
  const swatch = page.panel.querySelector('.swatch');
  if (swatch) swatch.style.background = `rgb(${r * 255} ${g * 255} ${b * 255} / ${part('Glow Color_Alpha')})`;
}

function hsvToRgb(h, s, v) {
  const channel = (n) => {
    const k = (n + h * 6) % 6;
    return v - v * s * Math.max(0, Math.min(k, 4 - k, 1));
  };
  return [channel(5), channel(3), channel(1)];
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

async function openFile(file) {
  try {
    const source = await loadFile(file);
    showMessage('');
    useSource(source);
  } catch (error) {
    if (!(error instanceof NotAPictureError)) console.warn(error);
    showMessage(error instanceof NotAPictureError ? error.message : `“${file.name}” could not be opened. Nothing was changed.`);
  }
}

function wireControls() {
  page.play.addEventListener('click', () => setPlaying(!state.playing));
  page.restart.addEventListener('click', () => {
    state.host.restart();
    requestDraw();
  });
  page.card.addEventListener('click', async () => {
    showMessage('');
    useSource(await loadTestCard(import.meta.url));
  });
  page.resetAll.addEventListener('click', () => {
    state.panel.resetAll();
    requestDraw();
  });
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

async function fetchText(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url} could not be loaded (${response.status})`);
  return response.text();
}

// For scripts and tests: the picture as the filter wrote it, and its alpha convention.
window.lumivalePlayground = {
  ready: start().catch((error) => {
    showMessage(`The playground could not start: ${error.message}`);
    throw error;
  }),
  readPicture: () => ({
    width: state.source.width,
    height: state.source.height,
    straight: straightAlpha(),
    data: Array.from(state.host.readPixels()),
  }),
  // Resolves once the next frame has been drawn.
  nextFrame: () => new Promise((resolve) => {
    requestDraw();
    requestAnimationFrame(() => requestAnimationFrame(resolve));
  }),
};
