// The generated panel description (docs/isf/TarvolkLumivale.params.json): per parameter its ISF
// input, the host's name, the label shown, kind, default, range or option labels, the shape it is
// shown for and its heading; the filter's own inputs apart. Conversions between a host's value
// ("Edge Mode=Top + Bottom", "Invert=on", "Feather=0.3") and the value the ISF input takes.

export async function loadPanelDescription(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url} could not be loaded (${response.status})`);
  return response.json();
}

// Every entry, the filter's own inputs included, by the host's name.
export function entriesByName(description) {
  return new Map([...description.parameters, ...description.filterInputs].map((entry) => [entry.name, entry]));
}

// value: a number, an option label, or true/false for a switch.
export function toInputValue(entry, value) {
  if (entry.kind === 'options' && typeof value === 'string') {
    const index = entry.options.indexOf(value);
    if (index < 0) throw new Error(`"${entry.name}" has no option "${value}"`);
    return index;
  }
  return value;
}

// The host's value for an ISF value: the option label for an option list.
export function toHostValue(entry, value) {
  if (entry.kind === 'options') return entry.options[value] ?? value;
  return value;
}
