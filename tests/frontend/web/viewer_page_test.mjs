// The page's viewer in headless Chromium: a pack of three pieces, one 70 rows tall,
// one 160 columns wide, one with iCE colours in its SAUCE record, chosen as files and
// as a .zip, viewed whole with the keys, the wheel and the touch screen's arrows.
//
//   SLIDESHOW_SITE=build-web/site SLIDESHOW_BINARY=build/slideshow node --test tests/frontend/web/
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { isDeepStrictEqual } from 'node:util';

import { chooseFiles, openPage, startBrowser, waitForEnd } from './chromium.mjs';

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const site = path.resolve(process.env.SLIDESHOW_SITE ?? path.join(repository, 'build-web/site'));

// A SAUCE record after a piece of `bytes` (with the end-of-file byte before it).
function sauced(bytes, { title = '', author = '', group = '', dataType = 1, fileType = 1, width = 0, height = 0,
  flags = 0 }) {
  const record = Buffer.alloc(128, 0);
  record.write('SAUCE00', 0, 'latin1');
  for (const [text, at, length] of [[title, 7, 35], [author, 42, 20], [group, 62, 20], ['20270104', 82, 8]]) {
    record.write(text.padEnd(length), at, length, 'latin1');
  }
  record.writeUInt32LE(bytes.length, 90);
  record.writeUInt8(dataType, 94);
  record.writeUInt8(fileType, 95);
  record.writeUInt16LE(width, 96);
  record.writeUInt16LE(height, 98);
  record.writeUInt8(flags, 105);
  return Buffer.concat([bytes, Buffer.from([0x1a]), record]);
}

// The flags of a SAUCE record: iCE colours, letters 8 dots apart, the legacy
// monitor's aspect.
const kIceColorsFlag = 1;
const kEightDotsFlag = 1 << 1;
const kLegacyAspectFlag = 1 << 3;
const kTallRows = 70;
const kWideColumns = 160;

// The pieces: each row of the tall one says which it is, and it asks for the legacy
// aspect; the wide one, a BIN without a record (160 columns, its format's own width),
// has "Z" in its last column; the iCE one asks for letters 8 dots apart.
const kPieces = {
  'a-tall.ans': sauced(Buffer.from(Array.from({ length: kTallRows }, (_, row) => (
    `\x1b[${31 + row % 7}mrow ${row + 1}\r\n`)).join(''), 'latin1'),
  { title: 'Tall', author: 'Someone', group: 'Group', width: 80, height: kTallRows, flags: kLegacyAspectFlag }),
  'b-wide.bin': Buffer.from(Array.from({ length: 30 * kWideColumns }, (_, cell) => {
    const column = cell % kWideColumns;
    return [column === kWideColumns - 1 ? 0x5a : 0x30 + column % 10, 0x1f];
  }).flat()),
  'c-ice.ans': sauced(Buffer.from('\x1b[0;5;47;30m iCE on bright grey \x1b[0m\r\n', 'latin1'),
    { title: 'Ice', author: 'Someone', width: 80, height: 1, flags: kIceColorsFlag | kEightDotsFlag }),
};

// The pack as a folder and as the .zip of that folder, made afresh for the run.
const scratch = mkdtempSync(path.join(os.tmpdir(), 'slideshow-viewer-test-'));
const folder = path.join(scratch, 'pack');
mkdirSync(folder);
for (const [name, bytes] of Object.entries(kPieces)) writeFileSync(path.join(folder, name), bytes);
// With the folder's own entry, which the viewer leaves out, and its files deflated.
execFileSync('zip', ['-q', '-r', '-X', path.join(scratch, 'pack.zip'), 'pack'], { cwd: scratch });

// Where the viewer is, from its report: the piece (from 1), the rows and columns
// shown (first and last, from 1) and the panel.
function placeOf(report) {
  return report === null ? null : {
    piece: report.piece.index,
    rows: [report.rows.first, report.rows.last],
    columns: [report.columns.first, report.columns.last],
    panel: report.panel,
  };
}

// The viewer's report once it is at `place`, or after ten seconds however it is.
async function viewerAt(page, place) {
  const deadline = Date.now() + 10000;
  for (;;) {
    const report = await page.evaluate(() => window.slideshowViewer());
    if (isDeepStrictEqual(placeOf(report), place) || Date.now() > deadline) return report;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

// A tablet: a touch screen, so that the touch field and its arrows are there too.
const kTablet = { width: 1024, height: 1366, isMobile: true, hasTouch: true };

// The steps through the pack: what is done (keys pressed on the screen, keys of the
// touch field tapped, the wheel turned over the screen), where the viewer is then, a
// text on its screen then, and the shape of the screen on the page: the piece's PNG's
// (the monitor's 4:3 for the legacy aspect, square pixels else, letters of 9 dots or 8).
const kTallShape = 720 / 540;
const kWideShape = 1440 / 400;
const kIceShape = 640 / 400;
const kSteps = [
  { name: 'the first piece at its top', place: { piece: 1, rows: [1, 25], columns: [1, 80], panel: 'none' },
    shows: 'row 1', shape: kTallShape },
  { name: 'the wheel scrolls three rows a notch', wheel: 100,
    place: { piece: 1, rows: [4, 28], columns: [1, 80], panel: 'none' } },
  { name: 'End shows the last row', keys: ['End'],
    place: { piece: 1, rows: [46, 70], columns: [1, 80], panel: 'none' }, lastRow: 'row 70' },
  { name: 'n the wide piece, whole to column 160', keys: ['n'],
    place: { piece: 2, rows: [1, 25], columns: [1, 160], panel: 'none' }, lastColumn: 'Z', shape: kWideShape },
  { name: 'the touch arrows', taps: ['ArrowDown', 'ArrowDown', 'ArrowUp', 'ArrowRight'],
    place: { piece: 2, rows: [2, 26], columns: [1, 160], panel: 'none' } },
  { name: 'i shows the SAUCE title of the iCE piece', keys: ['n', 'i'],
    place: { piece: 3, rows: [1, 1], columns: [1, 80], panel: 'sauce' }, shows: 'Title     Ice', iceColors: true,
    shape: kIceShape },
  { name: 'Esc closes the panel, p goes back', keys: ['Escape', 'p'],
    place: { piece: 2, rows: [1, 25], columns: [1, 160], panel: 'none' }, shape: kWideShape },
];

const kSources = [
  { name: 'chosen as files', paths: Object.keys(kPieces).map((name) => path.join(folder, name)),
    note: 'Your files, in the viewer.' },
  { name: 'chosen as a .zip', paths: [path.join(scratch, 'pack.zip')],
    note: 'Your files, in the viewer. pack.zip holds 3 files.' },
];

let session;
before(async () => { session = await startBrowser(site); });
after(async () => {
  await session?.close();
  rmSync(scratch, { recursive: true, force: true });
});

describe('the viewer views a pack whole', () => {
  const screens = {};  // each source's screens, step by step
  for (const source of kSources) {
    test(source.name, async () => {
      const page = await openPage(session, '?keys={Enter}{Enter}', kTablet);
      await waitForEnd(page);
      await chooseFiles(page, source.paths);
      screens[source.name] = [];
      for (const step of kSteps) {
        await page.focus('#screen');
        for (const key of step.keys ?? []) await page.keyboard.press(key);
        for (const key of step.taps ?? []) await page.tap(`[data-key="${key}"]`);
        if (step.wheel) {
          const box = await page.$eval('#screen', (screen) => screen.getBoundingClientRect().toJSON());
          await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
          await page.mouse.wheel({ deltaY: step.wheel });
        }
        const report = await viewerAt(page, step.place);
        assert.deepEqual(placeOf(report), step.place, step.name);
        const text = report.text.join('\n');
        if (step.shows) assert.ok(text.includes(step.shows), `${step.name}: "${step.shows}" in\n${text}`);
        if (step.lastRow) assert.equal(report.text.at(-1).trimEnd(), step.lastRow, step.name);
        if (step.lastColumn) {
          assert.ok(report.text.every((row) => row.at(-1) === step.lastColumn), `${step.name}:\n${text}`);
        }
        if (step.iceColors) assert.equal(report.blink, false, `${step.name}: iCE colours, not blink`);
        if (step.shape) {
          const { width, height } = await page.$eval('#screen', (screen) => screen.getBoundingClientRect().toJSON());
          assert.ok(Math.abs(width / height - step.shape) < 0.02, `${step.name}: ${width}x${height}`);
        }
        assert.equal(await page.$eval('#caption', (caption) => caption.textContent), report.status, step.name);
        screens[source.name].push(report.text);
      }
      assert.equal(await page.$eval('#pictures-note', (note) => note.textContent), source.note);
      await page.focus('#screen');
      await page.keyboard.press('q');
      const { report, problem, screenshot } = await waitForEnd(page);
      assert.equal(report.stop, 'quit');
      // The last frame is the wide piece's whole width: the size in the PNG's header.
      const png = Buffer.from(screenshot.slice(screenshot.indexOf(',') + 1), 'base64');
      assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [kWideColumns * 9, 400]);
      assert.equal(problem, '');
      assert.equal(await page.$eval('#status', (status) => status.textContent), 'The viewer has ended.');
      assert.deepEqual(page.errors, []);
      assert.deepEqual(page.failedRequests, []);
      await page.close();
    });
  }

  test('the .zip gives the screens the files give', () => {
    const [files, zip] = kSources.map((source) => screens[source.name]);
    assert.equal(files?.length, kSteps.length);
    assert.deepEqual(zip, files);
  });
});

describe('a piece larger than the viewer reads is told, and read no further', () => {
  // A byte past 64 MiB: as a file (a hole, that costs the disk nothing) and packed.
  const large = path.join(scratch, 'large');
  mkdirSync(large);
  for (const name of ['huge.ans', 'b.ans', 'c.ans']) {
    writeFileSync(path.join(large, name), name === 'huge.ans' ? '' : 'small');
    if (name === 'huge.ans') truncateSync(path.join(large, name), 64 * 1024 * 1024 + 1);
  }
  execFileSync('zip', ['-q', '-j', path.join(large, 'huge.zip'), path.join(large, 'huge.ans')]);
  const cases = [
    { name: 'a file', files: ['huge.ans', 'b.ans', 'c.ans'] },
    { name: 'a file of a .zip', files: ['huge.zip'] },
  ];
  for (const { name, files } of cases) {
    test(name, async () => {
      const page = await openPage(session, '?keys={Enter}{Enter}');
      await waitForEnd(page);
      await chooseFiles(page, files.map((file) => path.join(large, file)));
      await page.waitForFunction(() => window.slideshowViewer() !== null);
      const report = await page.evaluate(() => window.slideshowViewer());
      assert.equal(report.piece.failure, 'is larger than 64 MiB; files of up to that are read');
      assert.match(report.status, /^huge\.ans {2}1\/\d {2}cannot be shown$/);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

// The link that "Share a link" makes of what the viewer views, once its note is there.
async function sharedLink(page) {
  await page.click('#share');
  await page.waitForFunction(() => document.getElementById('share-note').textContent !== '');
  return page.$eval('#share-link', (field) => field.value);
}

describe('a shared link carries the pack to another page\'s viewer', () => {
  for (const source of kSources) {
    test(source.name, async () => {
      const page = await openPage(session, '?keys={Enter}{Enter}');
      await waitForEnd(page);
      await chooseFiles(page, source.paths);
      const [first] = kSteps;
      const viewed = await viewerAt(page, first.place);
      const link = new URL(await sharedLink(page));
      assert.ok(link.href.length <= 16 * 1024, `${link.href.length} characters`);
      assert.deepEqual([...new URLSearchParams(link.hash.slice(1)).keys()],
                       ['view', ...source.paths.map((file) => path.basename(file))]);
      await page.close();

      const shared = await openPage(session, link.hash);
      const report = await viewerAt(shared, first.place);
      assert.deepEqual(placeOf(report), first.place);
      assert.deepEqual(report.text, viewed.text);
      assert.equal(report.piece.count, Object.keys(kPieces).length);
      assert.equal(await shared.$eval('#pictures-note', (note) => note.textContent),
                   source.note.replace('Your files', 'The files of the link'));
      assert.deepEqual(shared.errors, []);
      await shared.close();
    });
  }

  test('files that make a longer link are not put in one', async () => {
    // Bytes that deflate hardly at all.
    let seed = 12345;
    const noise = Buffer.alloc(20000, 0).map(() => {
      seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
      return seed >>> 24;
    });
    const noisy = path.join(scratch, 'noisy');
    mkdirSync(noisy);
    const names = ['a.bin', 'b.bin', 'c.bin'];
    for (const name of names) writeFileSync(path.join(noisy, name), noise);
    const page = await openPage(session, '?keys={Enter}{Enter}');
    await waitForEnd(page);
    await chooseFiles(page, names.map((name) => path.join(noisy, name)));
    await page.waitForFunction(() => window.slideshowViewer() !== null);
    assert.equal(await sharedLink(page), '');
    assert.match(await page.$eval('#share-note', (note) => note.textContent),
                 /^Your files make a link of \d+\.\d KB, more than the 16\.0 KB a link to the viewer may have/);
    await page.close();
  });
});
