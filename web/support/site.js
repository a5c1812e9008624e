// The playground's site on 127.0.0.1 and a free port, laid out as the pages site serves docs/:
// the page at /playground/ (from web/playground, which docs/playground publishes), the generated
// filter at /isf/, and the room's test and benchmark modules beside them. The browser needs http:
// fetch and ES modules do not work from file: URLs.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { dirname, extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

export const room = resolve(dirname(fileURLToPath(import.meta.url)), '..');
export const filterDirectory = resolve(room, '..', 'docs', 'isf');
export const filterPath = join(filterDirectory, 'TarvolkLumivale.fs');
export const panelPath = join(filterDirectory, 'TarvolkLumivale.params.json');

// URL prefix -> folder.
const siteLayout = {
  'playground/': join(room, 'playground'),
  'isf/': filterDirectory,
  'support/': join(room, 'support'),
  'test/': join(room, 'test'),
  'bench/': join(room, 'bench'),
};

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.fs': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

// extraMounts: more URL prefixes and their folders (a benchmark's baseline filter).
// Resolves with { url, close() }; url ends in '/'.
export function serveSite(extraMounts = {}) {
  const mounts = Object.entries({ ...siteLayout, ...extraMounts });
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname).slice(1);
    const mount = mounts.find(([prefix]) => path.startsWith(prefix));
    if (!mount) {
      response.writeHead(404).end();
      return;
    }
    const [prefix, root] = mount;
    let file = normalize(join(root, path.slice(prefix.length)));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    if (path.endsWith('/')) file = join(file, 'index.html');
    try {
      const body = await readFile(file);
      response.writeHead(200, {
        'Content-Type': types[extname(file)] ?? 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolveServer, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolveServer({ url: `http://127.0.0.1:${port}/`, close: () => new Promise((done) => server.close(done)) });
    });
  });
}
