// What the web page costs: the time from loading the page to the first picture
// presented, the size of what the browser downloads, and the CPU the browser takes
// while the show waits at a prompt: in the seconds after a key, the cursor blinking;
// once the blink rests, some seconds after the last key; and with the keyboard left
// to the page. For scale, the CPU a bare page takes that only toggles a cursor-sized
// box at the cursor's rate: what the browser itself spends on a blink, whoever
// draws it. And the most memory the page's renderer holds when a person chooses
// two files of 64 MiB for the show, eight for the viewer (which reads the one it
// shows), and a .zip of a file that inflates to 256 MiB (of which the viewer inflates
// no more than the 64 MiB it reads of a piece).
//
//   scripts/build-web && node bench/web_page_bench.mjs [SITE_DIR]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { startBrowser } from '../tests/frontend/web/chromium.mjs';

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const site = path.resolve(process.argv[2] ?? path.join(repository, 'build-web/site'));
const kLoads = 10;
const kIdleSeconds = 10;
const kBlinkSeconds = 5;  // the page blinks for as long after a key
const kCursorBlinkMilliseconds = 1000 * 8 / 70;  // the adapter's cursor: 8 frames on, 8 off, at 70 Hz

function kilobytes(bytes) {
  return (bytes / 1024).toFixed(1);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const waitForFirstFrame = (page) =>
  page.waitForFunction(() => performance.getEntriesByName('slideshow-first-frame').length > 0);

// The page marks the moment it first puts a frame on the canvas: the first picture,
// since the machine presents its screen first when the program waits at the prompt.
async function firstPictureMs(session) {
  const page = await session.browser.newPage();
  await page.goto(session.url);
  await waitForFirstFrame(page);
  const ms = await page.evaluate(() => performance.getEntriesByName('slideshow-first-frame')[0].startTime);
  await page.close();
  return ms;
}

// CPU seconds of each kind of the browser's processes (the page's renderer, the GPU
// process that composites its frames, the browser's own), as the browser counts them.
async function cpuSecondsByProcess(browserSession) {
  const { processInfo } = await browserSession.send('SystemInfo.getProcessInfo');
  const seconds = {};
  for (const { type, cpuTime } of processInfo) seconds[type] = (seconds[type] ?? 0) + cpuTime;
  return seconds;
}

// The CPU the browser takes over `seconds` with `page` as it is: in all and by
// process, as percentages of one core.
async function idleCpu(session, page, seconds = kIdleSeconds) {
  const browserSession = await session.browser.target().createCDPSession();
  const pageSession = await page.target().createCDPSession();
  await pageSession.send('Performance.enable');
  const scriptSeconds = async () =>
    (await pageSession.send('Performance.getMetrics')).metrics.find((metric) => metric.name === 'ScriptDuration').value;
  const [processesBefore, scriptBefore] = [await cpuSecondsByProcess(browserSession), await scriptSeconds()];
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const [processesAfter, scriptAfter] = [await cpuSecondsByProcess(browserSession), await scriptSeconds()];
  const percent = (spent) => 100 * spent / seconds;
  const byProcess = Object.entries(processesAfter).map(([type, seconds]) => [type, seconds - (processesBefore[type] ?? 0)]);
  await browserSession.detach();
  await pageSession.detach();
  return {
    all: percent(byProcess.reduce((sum, [, seconds]) => sum + seconds, 0)),
    renderer: percent(byProcess.find(([type]) => type === 'renderer')?.[1] ?? 0),
    gpu: percent(byProcess.find(([type]) => type === 'GPU')?.[1] ?? 0),
    scriptMs: 1000 * (scriptAfter - scriptBefore),
  };
}

function printIdle(what, cpu) {
  console.log(`  ${what}: ${cpu.all.toFixed(2)} % of one core in all: renderer ${cpu.renderer.toFixed(2)} %, ` +
              `GPU process ${cpu.gpu.toFixed(2)} %; script ${cpu.scriptMs.toFixed(0)} ms`);
}

// The most resident memory, in MiB, that each renderer process of the browser has
// held so far (the kernel's high-water mark), by process id.
async function rendererPeaks(session) {
  const browserSession = await session.browser.target().createCDPSession();
  const { processInfo } = await browserSession.send('SystemInfo.getProcessInfo');
  await browserSession.detach();
  const peaks = new Map();
  for (const { type, id } of processInfo) {
    if (type !== 'renderer') continue;
    const status = readFileSync(`/proc/${id}/status`, 'utf8');
    peaks.set(id, Number(/^VmHWM:\s+(\d+) kB/m.exec(status)[1]) / 1024);
  }
  return peaks;
}

// The renderer's peak memory with the show at its end, and once a person has chosen
// `count` files of `mebibytes` MiB each (holes, that cost the disk nothing), or,
// with `zipped`, a .zip of them; then the show has ended, or the viewer shows the first.
async function chosenFilesMemory(session, { count, mebibytes, zipped = false }) {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'slideshow-bench-files-'));
  try {
    let files = Array.from({ length: count }, (_, i) => path.join(folder, `piece${i + 1}.ans`));
    for (const file of files) {
      writeFileSync(file, '');
      truncateSync(file, mebibytes * 1024 * 1024);
    }
    if (zipped) {
      execFileSync('zip', ['-q', '-j', path.join(folder, 'pack.zip'), ...files]);
      files = [path.join(folder, 'pack.zip')];
    }
    const before = await rendererPeaks(session);
    const context = await session.browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(`${session.url}?keys={Enter}{Enter}`);
    await page.waitForFunction(() => window.slideshowScreenshot !== undefined);
    const loaded = await rendererPeaks(session);
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('label[for="pictures"]')]);
    await page.evaluate(() => { window.slideshowScreenshot = undefined; });
    await chooser.accept(files);
    await page.waitForFunction(() => window.slideshowScreenshot !== undefined || window.slideshowViewer() !== null,
                               { timeout: 600000 });
    const chosen = await rendererPeaks(session);
    await context.close();
    // The page's renderer is the largest of those that were not there before it.
    const [id] = [...chosen].filter(([pid]) => !before.has(pid)).sort((a, b) => b[1] - a[1])[0];
    return { loaded: loaded.get(id), chosen: chosen.get(id) };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

const session = await startBrowser(site);
try {
  console.log('web page benchmark');
  for (const file of ['slideshow.wasm', 'slideshow.js', 'page.js', 'page.css', 'index.html']) {
    const bytes = readFileSync(path.join(site, file));
    console.log(`  ${file.padEnd(15)} ${kilobytes(bytes.length).padStart(7)} KB, ` +
                `${kilobytes(gzipSync(bytes, { level: 9 }).length).padStart(6)} KB gzip-compressed`);
  }

  await firstPictureMs(session);  // the first load warms the browser's caches of the code
  const loads = [];
  for (let i = 0; i < kLoads; ++i) loads.push(await firstPictureMs(session));
  console.log(`  load to first picture: median ${median(loads).toFixed(0)} ms, ` +
              `min ${Math.min(...loads).toFixed(0)} ms, max ${Math.max(...loads).toFixed(0)} ms (${kLoads} loads)`);

  console.log('  the browser\'s CPU at the first prompt, the screen holding the keyboard:');
  const page = await session.browser.newPage();
  await page.goto(session.url);
  await waitForFirstFrame(page);
  await page.focus('#screen');
  await page.keyboard.press('Shift');  // a key the PC does not take: nothing but the blink changes
  printIdle(`${kBlinkSeconds - 1} s right after a key, the cursor blinking`, await idleCpu(session, page, kBlinkSeconds - 1));
  await new Promise((resolve) => setTimeout(resolve, 1000));
  printIdle(`${kIdleSeconds} s from ${kBlinkSeconds} s after the key on, the blink at rest`, await idleCpu(session, page));
  // Ctrl+Alt+Enter leaves the PC's keyboard for the page.
  for (const key of ['Control', 'Alt']) await page.keyboard.down(key);
  await page.keyboard.press('Enter');
  for (const key of ['Alt', 'Control']) await page.keyboard.up(key);
  printIdle(`${kIdleSeconds} s with the keyboard left to the page`, await idleCpu(session, page));
  await page.close();

  const blinking = await session.browser.newPage();
  await blinking.setContent(`<div id="box" style="width: 9px; height: 4px; background: #aaa"></div><script>
    let shown = true;
    setInterval(() => { shown = !shown; box.style.visibility = shown ? 'visible' : 'hidden'; }, ${kCursorBlinkMilliseconds});
  </script>`);
  printIdle(`for scale, ${kIdleSeconds} s of a bare page toggling a 9x4 box at the cursor's rate`,
            await idleCpu(session, blinking));
  await blinking.close();

  for (const [what, choice] of [
    ['2 files of 64 MiB are chosen for the show', { count: 2, mebibytes: 64 }],
    ['8 files of 64 MiB are chosen for the viewer', { count: 8, mebibytes: 64 }],
    ['a .zip of a file of 256 MiB is chosen for the viewer', { count: 1, mebibytes: 256, zipped: true }],
  ]) {
    const memory = await chosenFilesMemory(session, choice);
    console.log(`  the renderer's peak memory: ${memory.loaded.toFixed(0)} MiB at the end of a run; ` +
                `${memory.chosen.toFixed(0)} MiB once ${what}`);
  }
} finally {
  await session.close();
}
