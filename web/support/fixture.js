// The one fixture of the browser tests and benchmarks: the site server and Chromium (one per GL
// implementation asked for), started when a test file first needs them and closed after its last
// test, and the plug-in's tools the tests hold pictures to.
import { after } from 'node:test';
import { launchChromium, openPage } from './browser.js';
import { serveSite } from './site.js';

// Each call registers its own teardown with the test file that makes it.
export function sharedBrowser() {
  let server = null;
  const browsers = new Map(); // GL implementation -> Promise of { browser, close() }
  after(async () => {
    for (const chromium of browsers.values()) await (await chromium).close();
    if (server) await (await server).close();
  });
  const fixture = {
    // The site's base URL, ending in '/'.
    async siteUrl() {
      server ??= serveSite();
      return (await server).url;
    },
    async browser(gl = 'swiftshader') {
      if (!browsers.has(gl)) browsers.set(gl, launchChromium({ gl }));
      return (await browsers.get(gl)).browser;
    },
    // A page at `path` on the site, collecting console errors: { page, errors }.
    async openPage(path, { gl } = {}) {
      return openPage(await fixture.browser(gl), `${await fixture.siteUrl()}${path}`);
    },
  };
  return fixture;
}

// `lumivale` and the plug-in, as CTest names them (LUMIVALE, LUMIVALE_PLUGIN). Missing ones fail the
// test: a machine that cannot run it does not pass it.
export function pluginTools() {
  const lumivale = process.env.LUMIVALE;
  const plugin = process.env.LUMIVALE_PLUGIN;
  if (!lumivale || !plugin) {
    throw new Error('set LUMIVALE and LUMIVALE_PLUGIN to the built lumivale tool and TarvolkLumivale plug-in');
  }
  return { lumivale, plugin };
}
