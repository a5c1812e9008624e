// Input pictures the picture tests make for themselves, so that both renderers read the same bytes.

// Opaque, with something different everywhere: hue across, brightness down, a grid, and a marker
// in the top-left corner so that a flipped or shifted picture cannot pass.
export function opaquePicture(width, height) {
  const data = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      const i = (y * width + x) * 4;
      const gridLine = x % 16 === 0 || y % 16 === 0;
      const marker = x + y < Math.min(width, height) / 4;
      data[i] = marker ? 255 : gridLine ? 20 : Math.round((255 * x) / width);
      data[i + 1] = marker ? 255 : gridLine ? 20 : Math.round(255 * (1 - y / height));
      data[i + 2] = marker ? 255 : gridLine ? 30 : Math.round(128 + 100 * Math.sin(x * 0.2) * Math.cos(y * 0.15));
      data[i + 3] = 255;
    }
  }
  return { width, height, data };
}

// Transparent borders of different widths on each side around semi-transparent content whose
// alpha falls from 255 at the left to 40 at the right, and a faint speck (alpha 4) out in the
// border, below the level at which content is found.
export const borderedContent = { left: 23, top: 11, right: 129, bottom: 70 }; // inclusive

export function borderedPicture(width, height) {
  const picture = opaquePicture(width, height);
  const { left, top, right, bottom } = borderedContent;
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      const i = (y * width + x) * 4;
      const inside = x >= left && x <= right && y >= top && y <= bottom;
      picture.data[i + 3] = inside ? Math.round(255 - (215 * (x - left)) / (right - left)) : 0;
      if (!inside) picture.data[i] = picture.data[i + 1] = picture.data[i + 2] = 0;
    }
  }
  const speck = (5 * width + 150) * 4;
  picture.data.set([200, 200, 200, 4], speck);
  return picture;
}

// Opaque and photo-like: smooth fields of colour with fine grain, no grid, the way a photograph
// varies, at any size.
export function photoLikePicture(width, height) {
  const data = new Uint8Array(width * height * 4);
  const grain = (x, y) => {
    const h = Math.imul(x * 374761393 + y * 668265263, 1274126177) >>> 0;
    return ((h >>> 8) & 31) - 16;
  };
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      const i = (y * width + x) * 4;
      const u = x / width;
      const v = y / height;
      const field = (a, b, c) => 128 + 90 * Math.sin(a * u * 6.3 + b * v * 4.1 + c);
      data[i] = Math.max(0, Math.min(255, Math.round(field(1.3, 0.7, 0.2) + grain(x, y))));
      data[i + 1] = Math.max(0, Math.min(255, Math.round(field(0.6, 1.9, 1.7) + grain(y, x))));
      data[i + 2] = Math.max(0, Math.min(255, Math.round(field(2.1, 1.1, 3.9) + grain(x + 7, y + 3))));
      data[i + 3] = 255;
    }
  }
  return { width, height, data };
}
