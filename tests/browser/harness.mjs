// Debian's headless Chromium driven by puppeteer-core, offline: the pages and
// the page's script are opened from files, and every request that is not for
// a file is refused and recorded, so that a test can say the page asked for
// nothing. Shared by the browser tests of this folder.
//
//   import { withBrowser, openFile } from './harness.mjs';
//   await withBrowser(async (browser) => {
//     const { page, refused } = await openFile(browser, '/path/page.html');
//     ...
//     assert.deepEqual(refused, []);
//   });
//
// When Chromium or the installed node_modules are missing, the test is
// skipped (exit status 77, ctest's SKIP_RETURN_CODE), but under CI=true,
// where scripts/deps.sh and the test command must have installed them.
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

export const kChromium = '/usr/bin/chromium';
export const kSkip = 77;

// Phone and desktop widths, for the screenshots and the layout checks.
export const kViewports = {
  desktop: { width: 1280, height: 900 },
  phone: { width: 375, height: 740, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
};

// Ends the test as skipped, or as failed under CI.
export function skip(why) {
  const ci = process.env.CI === 'true';
  console.error(`${ci ? 'failed (CI=true)' : 'skipped'}: ${why}`);
  process.exit(ci ? 1 : kSkip);
}

async function puppeteer() {
  try {
    return (await import('puppeteer-core')).default;
  } catch {
    return skip('puppeteer-core is not installed (npm ci in tests/browser)');
  }
}

// A browser that can reach nothing: besides the refusal of every request
// in each page, its proxy is a closed port of this machine and its own
// background traffic (updates, sync, metrics) is off.
export async function launch() {
  if (!existsSync(kChromium)) skip(`${kChromium} is missing (package chromium)`);
  const driver = await puppeteer();
  const profile = mkdtempSync(join(tmpdir(), 'vexalor-chromium-'));
  const browser = await driver.launch({
    executablePath: kChromium,
    headless: true,
    userDataDir: profile,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--no-first-run',
      '--no-default-browser-check',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-default-apps',
      '--disable-extensions',
      '--disable-sync',
      '--metrics-recording-only',
      '--proxy-server=127.0.0.1:9',
      '--proxy-bypass-list=<-loopback>',
    ],
  });
  profiles.set(browser, profile);
  return browser;
}

const profiles = new WeakMap();

// Closes a browser of launch() and removes its profile.
export async function close(browser) {
  try {
    await browser.close();
  } finally {
    const profile = profiles.get(browser);
    if (profile) rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
  }
}

// Runs `body` with a browser, closed afterwards whatever happens.
export async function withBrowser(body) {
  const browser = await launch();
  try {
    return await body(browser);
  } finally {
    await close(browser);
  }
}

// A new page in which only file: requests go through; the others are
// aborted and their addresses kept in `refused`. Console errors and page
// errors are kept in `errors`.
export async function newOfflinePage(browser, viewport = kViewports.desktop) {
  const page = await browser.newPage();
  const refused = [];
  const errors = [];
  await page.setViewport(viewport);
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    const url = request.url();
    if (url.startsWith('file:')) {
      request.continue();
    } else {
      refused.push(url);
      request.abort('blockedbyclient');
    }
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  return { page, refused, errors };
}

// Opens a file (a path) in a new offline page, once it is loaded.
export async function openFile(browser, path, { viewport } = {}) {
  const opened = await newOfflinePage(browser, viewport);
  await opened.page.goto(pathToFileURL(path).href, { waitUntil: 'load' });
  return opened;
}
