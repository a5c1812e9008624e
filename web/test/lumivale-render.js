// Pictures from the real plug-in, through `lumivale render`.
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { toolText } from '../playground/command-words.js';
import { readPng } from './pixels.js';

const run = promisify(execFile);

// settings: { "Host Name": value } with numbers, option labels, or true/false for switches.
// Returns the straight-alpha picture the tool writes with a transparent background.
export async function renderWithPlugin({ lumivale, plugin, input, width, height, settings, time, directory, name }) {
  const output = join(directory, `${name}.plugin.png`);
  const args = ['--plugin', plugin, 'render'];
  if (input) args.push(input);
  args.push('-o', output, '--size', `${width}x${height}`, '--background', 'transparent');
  for (const [parameter, value] of Object.entries(settings)) args.push('--set', `${parameter}=${toolText(value)}`);
  if (time !== undefined) args.push('--time', String(time));
  await run(lumivale, args);
  return readPng(output);
}
