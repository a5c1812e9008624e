// The `lumivale render` line that draws the picture the playground shows, through the plug-in, at
// the picture's full size.
import { shellWord, toolText } from './command-words.js';
import { floatText, shortestNumberText } from './number-text.js';
import { toHostValue } from './panel-description.js';

// source: { kind, name }; parameters: the panel description's parameters in order; values: by ISF
// input name; phase: the wobble phase the filter holds now.
// Returns { command, note }: note says what the line cannot carry over, or is empty.
export function renderCommand({ source, width, height, parameters, values, phase }) {
  const words = ['lumivale', 'render'];
  let note = '';
  if (source.kind === 'picture') {
    words.push(shellWord(source.name));
  } else if (source.kind === 'video') {
    words.push('frame.png');
    note = 'lumivale draws single pictures: save the video frame as frame.png first.';
  }
  words.push('-o', 'lumivale.png', '--size', `${width}x${height}`);

  const setting = {};
  for (const entry of parameters) {
    const value = values[entry.input];
    if (value !== entry.default) setting[entry.name] = toolText(toHostValue(entry, value));
  }

  // --time T shows the wobble as it is T seconds into a steady run: phase 2 x Animate x T. Where
  // that cannot reach the phase (Animate 0 now, or turned the other way since), one step of 0.1 s
  // with the speed that lands on it draws the same picture: "Animate" acts through the phase only.
  const timeWords = [];
  if (phase !== 0) {
    const animateEntry = parameters.find((entry) => entry.name === 'Animate');
    const animate = Math.fround(values[animateEntry.input]);
    const seconds = animate !== 0 ? phase / (2 * animate) : -1;
    if (seconds > 0) {
      // lumivale forms the phase as 2 x Animate x seconds and hands the plug-in a float.
      const target = Math.fround(phase);
      timeWords.push(
        '--time',
        shortestNumberText(seconds, (read) => Math.fround(2 * animate * read) === target),
      );
    } else {
      setting.Animate = floatText(phase / 0.2);
      timeWords.push('--time', '0.1');
    }
  }
  for (const [name, text] of Object.entries(setting)) words.push('--set', shellWord(`${name}=${text}`));
  words.push(...timeWords);
  return { command: words.join(' '), note };
}
