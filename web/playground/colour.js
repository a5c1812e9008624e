// Hue, saturation and value (each 0..1) to red, green and blue (0..1), as the filter mixes the
// glow colour.
export function hsvToRgb(h, s, v) {
  const channel = (n) => {
    const k = (n + h * 6) % 6;
    return v - v * s * Math.max(0, Math.min(k, 4 - k, 1));
  };
  return [channel(5), channel(3), channel(1)];
}
