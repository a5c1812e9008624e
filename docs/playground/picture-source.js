// What the filter draws: the test card, or a picture or video file the user drops or opens.
// A file that is neither is refused with a message, and what was shown stays.

export class NotAPictureError extends Error {}

// The test card as `lumivale render` draws it at 640 x 360 (it is that tool's output with the
// default settings, which leave the card as it is), so a copied command without an input file
// draws the same picture.
export async function loadTestCard(baseUrl) {
  const image = await loadImage(new URL('test-card.png', baseUrl));
  return { kind: 'card', name: 'test card', element: image, width: image.naturalWidth, height: image.naturalHeight };
}

// What can be opened, by media type: how to load it, its size, and what to say when it fails.
const media = [
  {
    type: 'image/',
    kind: 'picture',
    load: loadImage,
    size: (image) => [image.naturalWidth, image.naturalHeight],
    failure: (name) => `“${name}” could not be read as a picture. Nothing was changed.`,
  },
  {
    type: 'video/',
    kind: 'video',
    load: loadVideo,
    size: (video) => [video.videoWidth, video.videoHeight],
    failure: (name) => `“${name}” could not be played as a video in this browser. Nothing was changed.`,
  },
];

// Resolves with { kind: 'picture' | 'video', name, element, width, height } or rejects with
// NotAPictureError carrying the message to show.
export async function loadFile(file) {
  const type = file.type || guessType(file.name);
  const medium = media.find((candidate) => type.startsWith(candidate.type));
  if (!medium) {
    throw new NotAPictureError(
      `“${file.name}” is not a picture or a video. Drop a PNG, JPEG, WebP or GIF picture, or a video ` +
        'this browser plays (MP4 or WebM). Nothing was changed.',
    );
  }
  // The browser reports an empty file as a failed load on its console: it is refused before that.
  if (file.size === 0) throw new NotAPictureError(`“${file.name}” is empty (0 bytes). Nothing was changed.`);
  const url = URL.createObjectURL(file);
  try {
    const element = await medium.load(url);
    const [width, height] = medium.size(element);
    return { kind: medium.kind, name: file.name, element, width, height };
  } catch {
    URL.revokeObjectURL(url);
    throw new NotAPictureError(medium.failure(file.name));
  }
}

// Some systems give dropped files no type; the name is the next best hint.
function guessType(name) {
  const extension = name.toLowerCase().split('.').pop();
  if (['png', 'jpg', 'jpeg', 'webp', 'gif', 'bmp', 'avif'].includes(extension)) return `image/${extension}`;
  if (['mp4', 'webm', 'mov', 'ogv', 'm4v'].includes(extension)) return `video/${extension}`;
  return '';
}

async function loadImage(url) {
  const image = new Image();
  image.src = url;
  await image.decode();
  return image;
}

// Resolves once the first frame can be drawn. Chromium gives WebGL no frame of a paused video that
// has never played until a frame is presented, and a seek presents one: without it a clip opened
// while paused would show the previous picture.
// A clip whose first frame never arrives (cut short, or a format that only half plays) is refused
// after this long.
const videoTimeoutMs = 20_000;

function loadVideo(url) {
  return new Promise((resolve, reject) => {
    setTimeout(() => reject(new Error('no frame')), videoTimeoutMs);
    const video = document.createElement('video');
    video.muted = true;
    video.loop = true;
    video.playsInline = true;
    video.addEventListener(
      'loadeddata',
      () => {
        video.addEventListener('seeked', () => resolve(video), { once: true });
        video.currentTime = 0;
      },
      { once: true },
    );
    video.addEventListener('error', () => reject(video.error), { once: true });
    video.src = url;
  });
}
