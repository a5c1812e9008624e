// The parameter panel: one row per parameter, grouped under the plug-in's headings and hidden by
// shape as a host hides them, and the filter's own inputs under "Host". Built from the generated
// panel description alone, so it shows exactly what the filter takes.
import { toHostValue } from './panel-description.js';

// description: the panel description; notes: { name: hint } shown under a filter input;
// onChange(inputName, value, { settled }): settled is false while a slider is being dragged.
export function buildPanel(container, { description, notes = {}, onChange }) {
  container.replaceChildren();
  const rows = [];
  const sections = new Map();

  const section = (title, shownFor) => {
    const element = document.createElement('section');
    element.className = 'group';
    if (title) {
      const heading = document.createElement('h2');
      heading.textContent = title;
      element.append(heading);
    }
    container.append(element);
    const entry = { element, shownFor };
    sections.set(title, entry);
    return entry;
  };

  section('', 'any');
  for (const heading of description.headings) section(heading.label, heading.shownFor);
  for (const entry of description.parameters) {
    const row = createRow(entry, onChange);
    sections.get(entry.heading).element.append(row.element);
    rows.push(row);
  }
  const host = section('Host', 'any');
  for (const entry of description.filterInputs) {
    const row = createRow({ ...entry, shownFor: 'any' }, onChange);
    host.element.append(row.element);
    if (notes[entry.name]) {
      const hint = document.createElement('p');
      hint.className = 'hint';
      hint.textContent = notes[entry.name];
      host.element.append(hint);
    }
    rows.push(row);
  }

  // The option list whose labels name the shapes parameters are shown for.
  const shapes = new Set(description.parameters.map((entry) => entry.shownFor));
  const shapeRow = rows.find((row) => row.entry.kind === 'options' && row.entry.options.some((o) => shapes.has(o)));
  const showForShape = () => {
    const shape = toHostValue(shapeRow.entry, shapeRow.get());
    const visible = (shownFor) => shownFor === 'any' || shownFor === shape;
    for (const row of rows) row.element.hidden = !visible(row.entry.shownFor);
    for (const { element, shownFor } of sections.values()) element.hidden = !visible(shownFor);
  };
  shapeRow.onUserChange = showForShape;
  showForShape();

  return {
    rows,
    // Values by ISF input name, for the filter.
    values: () => Object.fromEntries(rows.map((row) => [row.entry.input, row.get()])),
    resetAll() {
      for (const row of rows) row.reset();
      showForShape();
    },
  };
}

// A labelled control for one entry, with a reset button that shows while the value differs from
// the default, and a note when a typed value was bounded or refused.
function createRow(entry, onChange) {
  const element = document.createElement('div');
  element.className = 'row';
  element.dataset.parameter = entry.name;
  element.dataset.kind = entry.kind;
  const id = `param-${entry.input}`;
  const name = document.createElement('label');
  name.htmlFor = id;
  name.textContent = entry.label;
  name.title = entry.label === entry.name ? entry.name : `${entry.label} (${entry.name})`;
  const reset = document.createElement('button');
  reset.type = 'button';
  reset.className = 'reset';
  reset.textContent = '↺';
  reset.title = `Reset ${entry.label}`;
  reset.setAttribute('aria-label', `Reset ${entry.label}`);
  const note = document.createElement('p');
  note.className = 'row-note';
  note.setAttribute('role', 'status');
  note.hidden = true;

  const control = createControl(id, entry);
  element.append(name, control.element, reset, note);

  const row = {
    entry,
    element,
    get: control.get,
    onUserChange: null,
    reset() {
      control.set(entry.default);
      refresh();
      onChange(entry.input, control.get(), { settled: true });
    },
  };
  const refresh = (noteText = '') => {
    reset.hidden = control.get() === entry.default;
    note.textContent = noteText;
    note.hidden = !noteText;
  };
  control.listen((noteText, { settled }) => {
    refresh(noteText);
    onChange(entry.input, control.get(), { settled });
    row.onUserChange?.();
  });
  reset.addEventListener('click', () => {
    row.reset();
    row.onUserChange?.();
  });
  control.set(entry.default);
  refresh();
  return row;
}

// listen(handler): handler(noteText, { settled }) after each change by the user.
function createControl(id, entry) {
  if (entry.kind === 'switch') {
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.id = id;
    return {
      element: box,
      get: () => box.checked,
      set: (value) => {
        box.checked = Boolean(value);
      },
      listen: (handler) => box.addEventListener('change', () => handler('', { settled: true })),
    };
  }
  if (entry.kind === 'options') {
    const select = document.createElement('select');
    select.id = id;
    entry.options.forEach((text, index) => select.append(new Option(text, String(index))));
    return {
      element: select,
      get: () => Number(select.value),
      set: (value) => {
        select.value = String(value);
      },
      listen: (handler) => select.addEventListener('change', () => handler('', { settled: true })),
    };
  }
  return createSlider(id, entry);
}

// A slider over the declared range and a number field for exact values. A typed value outside the
// range is bounded to it and says so; text that is no number is refused and the value kept.
function createSlider(id, entry) {
  const wrapper = document.createElement('span');
  wrapper.className = 'slider';
  const range = document.createElement('input');
  range.type = 'range';
  range.id = id;
  range.min = String(entry.min);
  range.max = String(entry.max);
  range.step = String((entry.max - entry.min) / 1000);
  const number = document.createElement('input');
  number.type = 'text';
  number.inputMode = 'decimal';
  number.setAttribute('aria-label', `${entry.label} value`);
  wrapper.append(range, number);
  if (entry.kind === 'hue') {
    const swatch = document.createElement('span');
    swatch.className = 'swatch';
    swatch.dataset.colour = entry.input;
    wrapper.append(swatch);
  }
  let value = entry.default;
  const numberText = (v) => String(Number(v.toFixed(4)));
  const show = () => {
    range.value = String(value);
    number.value = numberText(value);
  };
  return {
    element: wrapper,
    get: () => value,
    set: (next) => {
      value = next;
      show();
    },
    listen(handler) {
      range.addEventListener('input', () => {
        value = Number(range.value);
        number.value = numberText(value);
        handler('', { settled: false });
      });
      range.addEventListener('change', () => handler('', { settled: true }));
      number.addEventListener('change', () => {
        const typed = number.value.trim();
        const read = typed === '' ? NaN : Number(typed);
        if (!Number.isFinite(read)) {
          show();
          handler(`“${typed}” is not a number: kept ${numberText(value)}.`, { settled: true });
          return;
        }
        value = Math.min(entry.max, Math.max(entry.min, read));
        show();
        const bounded = value !== read;
        handler(bounded ? `${typed} is outside ${entry.min} to ${entry.max}: bounded to ${numberText(value)}.` : '', {
          settled: true,
        });
      });
    },
  };
}
