// Words of a `lumivale` command line: a parameter's value as `--set NAME=VALUE` takes it, and a
// word quoted for a POSIX shell.
import { floatText } from './number-text.js';

// value: a number, an option label, or true/false for a switch (the host's value, not the ISF one).
export function toolText(value) {
  if (value === true) return 'on';
  if (value === false) return 'off';
  if (typeof value === 'string') return value;
  return floatText(value);
}

// Quotes a word for a POSIX shell when it needs quoting.
export function shellWord(word) {
  if (/^[A-Za-z0-9_./:=+,@%-]+$/.test(word)) return word;
  return `'${word.replaceAll("'", `'\\''`)}'`;
}
