// Headless Chromium for the page's tests and benchmark, with the page served from a
// folder on 127.0.0.1.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import { serveDirectory } from '../../../src/frontend/web/static-server.mjs';

// CHROMIUM names the browser; else the first of these on PATH.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no Chromium found: install Debian\'s chromium (scripts/setup) or set CHROMIUM');
}

// The machine has no network beyond its own addresses, so everything that would
// reach out is off, and each run gets a profile of its own. Chromium's sandbox
// cannot start for root.
const kFlags = [
  '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  // A page in the background must keep its timers, as the tests never bring it forward.
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  '--autoplay-policy=no-user-gesture-required',
];

// Starts the server for `siteDirectory` and a browser. Returns { browser, url, close }.
export async function startBrowser(siteDirectory) {
  const profile = mkdtempSync(path.join(os.tmpdir(), 'slideshow-chromium-'));
  const server = await serveDirectory(siteDirectory);
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: findChromium(),
      headless: true,
      userDataDir: profile,
      args: process.getuid?.() === 0 ? [...kFlags, '--no-sandbox'] : kFlags,
    });
  } catch (error) {
    server.close();
    rmSync(profile, { recursive: true, force: true });
    throw error;
  }
  return {
    browser,
    url: server.url,
    async close() {
      await browser.close();
      server.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Opens the page at `query` and collects its errors and the addresses it asked for in
// vain (status 400 and up), which fail a test. `viewport` sets the window's size and
// whether it is a touch screen first.
export async function openPage(session, query = '', viewport = null) {
  const page = await session.browser.newPage();
  page.errors = [];
  page.failedRequests = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.on('response', (response) => {
    if (response.status() >= 400) page.failedRequests.push(`${response.status()} ${response.url()}`);
  });
  if (viewport !== null) await page.setViewport(viewport);
  await page.goto(session.url + query);
  return page;
}

// Chooses the files `paths` through the page's file picker, which starts a run
// afresh with them; the run before counts as ended no more.
export async function chooseFiles(page, paths) {
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('label[for="pictures"]')]);
  await page.evaluate(() => { window.slideshowScreenshot = undefined; });
  await chooser.accept(paths);
}

// Waits for the end of the current run: its report (null when the run never started)
// and its screenshot.
export async function waitForEnd(page, timeout = 30000) {
  await page.waitForFunction(() => window.slideshowScreenshot !== undefined, { timeout });
  return page.evaluate(() => ({
    report: window.slideshowReport ?? null,
    screenshot: window.slideshowScreenshot,
    problem: document.getElementById('problem').textContent,
  }));
}
