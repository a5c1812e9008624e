// The shortest decimal text for a number that still reads back as the value a reader needs: the
// same 32-bit float the filter and the plug-in receive, or the same result of a formula on it.

// keeps(number): true when the number read from a candidate text is good enough.
export function shortestNumberText(value, keeps) {
  for (let digits = 1; digits < 18; digits += 1) {
    const text = String(Number(value.toPrecision(digits)));
    if (keeps(Number(text))) return text;
  }
  return String(value);
}

// The shortest text that reads back as the same 32-bit float.
export function floatText(value) {
  const single = Math.fround(value);
  return shortestNumberText(single, (read) => Math.fround(read) === single);
}
