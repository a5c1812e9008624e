// Debian's Chromium, headless through puppeteer-core, with WebGL2 on SwiftShader. Nothing here
// downloads a browser: a missing Chromium is an error, so a machine without it fails the tests.
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const chromiumPath = process.env.LUMIVALE_CHROMIUM ?? '/usr/bin/chromium';

// The GL implementations WebGL can run on here, through ANGLE: SwiftShader (Chromium's own), and
// Mesa's llvmpipe (the one lumivale's headless context runs on, through EGL).
const angleBackends = { swiftshader: 'swiftshader', llvmpipe: 'gl-egl' };

// Resolves with { browser, profile, close() }; close() also removes the throw-away profile, whose
// path is on the command line of every process of this browser.
export async function launchChromium({ gl = 'swiftshader' } = {}) {
  if (!angleBackends[gl]) throw new Error(`unknown GL implementation ${gl}; use ${Object.keys(angleBackends)}`);
  if (!existsSync(chromiumPath)) {
    throw new Error(`Chromium not found at ${chromiumPath} (install Debian's chromium, or set LUMIVALE_CHROMIUM)`);
  }
  const profile = mkdtempSync(join(tmpdir(), 'lumivale-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    args: [
      '--headless=new',
      `--use-angle=${angleBackends[gl]}`,
      '--enable-unsafe-swiftshader',
      '--no-sandbox',
      '--disable-gpu-sandbox',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      `--user-data-dir=${profile}`,
      // Chromium blocks WebGL on llvmpipe as a software GL unless told otherwise.
      ...(gl === 'llvmpipe' ? ['--ignore-gpu-blocklist'] : []),
    ],
    // SwiftShader under a loaded machine can be slow to compile the larger programs.
    protocolTimeout: 240_000,
  });
  return {
    browser,
    profile,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A new page that collects console errors and uncaught exceptions, for the caller to check.
export async function openPage(browser, url) {
  const page = await browser.newPage();
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(url, { waitUntil: 'load' });
  return { page, errors };
}
