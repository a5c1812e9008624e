// The size the page draws a picture at: the size it is shown at on screen (device pixels, never more
// than the picture's own), and a coarser one while a control moves, so that the picture follows the
// hand; the full size is drawn when asked (a download) and the copied command draws it too.

// picture: { width, height }; box: the CSS pixels the picture may take { width, height }.
export function shownSize(picture, box, devicePixelRatio = 1) {
  const scale = Math.min(
    1,
    (box.width * devicePixelRatio) / picture.width,
    (box.height * devicePixelRatio) / picture.height,
  );
  return scaledSize(picture, scale);
}

// The shown size scaled down so that a frame takes about budgetMs, from what the last frames cost
// per pixel; never below a quarter of the shown size on a side, and never above it.
export function movingSize(shown, { msPerPixel, budgetMs }) {
  if (!(msPerPixel > 0)) return shown;
  const scale = Math.sqrt(budgetMs / (msPerPixel * shown.width * shown.height));
  return scaledSize(shown, Math.min(1, Math.max(0.25, scale)));
}

function scaledSize({ width, height }, scale) {
  return {
    width: Math.max(1, Math.round(width * scale)),
    height: Math.max(1, Math.round(height * scale)),
  };
}
