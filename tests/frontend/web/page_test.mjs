// The web page in headless Chromium, held against the native program: for the same
// keys and pictures the page's report equals the native headless report, and its
// last frame equals the native screenshot pixel for pixel. A person reaches all of it
// from the keyboard alone, through a screen reader and on a touch screen.
//
//   SLIDESHOW_SITE=build-web/site SLIDESHOW_BINARY=build/slideshow node --test tests/frontend/web/
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { chooseFiles, openPage, startBrowser, waitForEnd } from './chromium.mjs';

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const site = path.resolve(process.env.SLIDESHOW_SITE ?? path.join(repository, 'build-web/site'));
const binary = path.resolve(process.env.SLIDESHOW_BINARY ?? path.join(repository, 'build/slideshow'));
const bundled = path.join(repository, 'pictures');

// Folders of pictures for the cases, made afresh for the run.
const scratch = mkdtempSync(path.join(os.tmpdir(), 'slideshow-page-test-'));
function pictureFolder(name, files) {
  const folder = path.join(scratch, name);
  execFileSync('mkdir', ['-p', folder]);
  for (const [file, content] of Object.entries(files)) {
    const target = path.join(folder, file);
    if (typeof content === 'string') copyFileSync(content, target);
    else writeFileSync(target, content);
  }
  return folder;
}

// The native headless run of the same keys and pictures: its report and its
// screenshot, as a PNG data URL.
let nativeRuns = 0;
function nativeRun(keys, folder = bundled, more = []) {
  const screenshot = path.join(scratch, `native-${++nativeRuns}.png`);
  let output;
  try {
    output = execFileSync(binary, ['--dir', folder, '--keys', keys, '--report', '-', '--screenshot', screenshot,
                                   ...more], { encoding: 'utf8' });
  } catch (error) {
    output = error.stdout;  // a run that ends after an error exits with its end status
  }
  return { report: JSON.parse(output), screenshot: `data:image/png;base64,${readFileSync(screenshot).toString('base64')}` };
}

// The pixels of two PNG images, decoded by the browser as they are (no colour
// management), compared: their sizes and how many pixels differ.
function comparePictures(page, first, second) {
  return page.evaluate(async (a, b) => {
    const decode = async (url) => {
      const bitmap = await createImageBitmap(await (await fetch(url)).blob(),
                                             { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return { size: `${bitmap.width}x${bitmap.height}`, data: context.getImageData(0, 0, bitmap.width, bitmap.height).data };
    };
    const [x, y] = [await decode(a), await decode(b)];
    let differing = 0;
    if (x.size === y.size) {
      for (let i = 0; i < x.data.length; i += 4) {
        if (x.data[i] !== y.data[i] || x.data[i + 1] !== y.data[i + 1] || x.data[i + 2] !== y.data[i + 2]) ++differing;
      }
    }
    return { sizes: [x.size, y.size], differing };
  }, first, second);
}

// The page's end of a run against the native run's: the same report, and the same
// last frame, pixel for pixel.
async function assertSameAsNative(page, run, native) {
  assert.deepEqual(run.report, native.report);
  assert.deepEqual(await comparePictures(page, run.screenshot, native.screenshot),
                   { sizes: ['720x400', '720x400'], differing: 0 });
}

// Chooses `folder`'s pictures through the page's file picker, which starts the show
// again with them.
function choosePictures(page, folder, files) {
  return chooseFiles(page, files.map((file) => path.join(folder, file)));
}

let session;
before(async () => { session = await startBrowser(site); });
after(async () => {
  await session?.close();
  rmSync(scratch, { recursive: true, force: true });
});

describe('a run with keys from the address gives the native report', () => {
  const kLineLimit = 'x'.repeat(260);
  const cases = [
    { name: 'the plain show', keys: '{Enter}{Enter}' },
    { name: 'a redo', keys: 'abc{Enter}12.5{Enter}-3{Enter}' },
    { name: 'a break', keys: '12{Ctrl-Break}' },
    { name: 'Ctrl-C at the second prompt', keys: '{Enter}7{Ctrl-C}' },
    { name: 'the line limit and its refusal sound', keys: `${kLineLimit}{Enter}{Enter}` },
    { name: 'editing keys', keys: '123{Left}{Left}{Del}{Home}9{End}{Ins}4{Enter}{Enter}' },
  ];
  for (const { name, keys } of cases) {
    test(name, async () => {
      const page = await openPage(session, `?keys=${encodeURIComponent(keys)}`);
      const run = await waitForEnd(page);
      await assertSameAsNative(page, run, nativeRun(keys));
      assert.equal(run.problem, '');
      assert.deepEqual(page.errors, []);
      assert.deepEqual(page.failedRequests, []);
      await page.close();
    });
  }
});

test('a run on the address\'s keys is shown and read as it goes', async () => {
  // The first picture for as long as eight refused keys' tones last at its prompt (about
  // 0.9 s, three times what the log waits for the screen to settle), then the second.
  const keys = `${'{F1}'.repeat(8)}1{Enter}2{Enter}`;
  const page = await openPage(session, `?keys=${encodeURIComponent(keys)}`);
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('keys of the address'));
  const run = await waitForEnd(page);
  await assertSameAsNative(page, run, nativeRun(keys));
  // The last screen holds only the second picture; the log read out the first as well.
  assert.ok(!run.report.text.some((row) => row.includes('picture 1 of 2')), run.report.text.join('\n'));
  const logged = await page.$eval('#screen-news', (log) => log.textContent);
  assert.match(logged, /picture 1 of 2/);
  assert.match(logged, /picture 2 of 2/);
  assert.ok(await page.evaluate(() => performance.getEntriesByName('slideshow-first-frame').length === 1));
  assert.deepEqual(page.errors, []);
  await page.close();
});

describe('pictures of your own', () => {
  test('with one picture chosen the bundled one is the other, and the page says so', async () => {
    // The bundled second picture first, so that the run shows which is which.
    const cases = [
      { chosen: 'demo1.pic', note: 'demo1.pic is C:\\DEMO1.PIC. C:\\DEMO2.PIC is the bundled picture.',
        native: { 'demo1.pic': path.join(bundled, 'demo2.pic'), 'demo2.pic': path.join(bundled, 'demo2.pic') } },
      { chosen: 'DEMO2.PIC', note: 'DEMO2.PIC is C:\\DEMO2.PIC. C:\\DEMO1.PIC is the bundled picture.',
        native: { 'demo1.pic': path.join(bundled, 'demo1.pic'), 'demo2.pic': path.join(bundled, 'demo1.pic') } },
    ];
    for (const { chosen, note, native } of cases) {
      const folder = pictureFolder(`one-${chosen}`, { [chosen]: path.join(bundled, chosen === 'demo1.pic' ? 'demo2.pic' : 'demo1.pic') });
      const page = await openPage(session, '?keys=1{Enter}2{Enter}');
      await waitForEnd(page);
      await choosePictures(page, folder, [chosen]);
      const run = await waitForEnd(page);
      await assertSameAsNative(page, run, nativeRun('1{Enter}2{Enter}', pictureFolder(`native-${chosen}`, native)));
      assert.equal(run.report.endStatus, 0);
      assert.equal(run.problem, '');
      assert.equal(await page.$eval('#pictures-note', (line) => line.textContent), `Your pictures: ${note}`);
      await page.close();
    }
  });

  test('chosen pictures are shown in their order', async () => {
    const folder = pictureFolder('swapped', {
      'demo1.pic': path.join(bundled, 'demo2.pic'),
      'demo2.pic': path.join(bundled, 'demo1.pic'),
    });
    const page = await openPage(session, '?keys=1{Enter}2{Enter}');
    await waitForEnd(page);
    await choosePictures(page, folder, ['demo1.pic', 'demo2.pic']);
    const run = await waitForEnd(page);
    await assertSameAsNative(page, run, nativeRun('1{Enter}2{Enter}', folder));
    await page.close();
  });

  test('a picture that is no memory image gives the loader\'s error row', async () => {
    const folder = pictureFolder('bad', { 'demo1.pic': Buffer.from('not a picture\n') });
    const page = await openPage(session, '?keys={Enter}{Enter}');
    await waitForEnd(page);
    await choosePictures(page, folder, ['demo1.pic']);
    const run = await waitForEnd(page);
    await assertSameAsNative(page, run, nativeRun('{Enter}{Enter}', folder));
    assert.ok(run.report.text.some((row) => row.startsWith('Bad file mode in line 10')), run.report.text.join('\n'));
    // Under the screen, what is wrong with which file, by the name the person knows it by.
    const note = await page.$eval('#problem', (element) => (element.hidden ? '' : element.textContent));
    assert.equal(note, 'C:\\DEMO1.PIC is demo1.pic: it does not start with FDh: it is no picture');
    await page.close();
  });

  test('a picture file longer than the loader reads shows as the native one does', async () => {
    // A whole screen of cells, then a megabyte the loader never reaches.
    const header = Buffer.from([0xfd, 0x00, 0xb8, 0x00, 0x00, 0xa0, 0x0f]);
    const cells = Buffer.alloc(4000, Buffer.from([0xb1, 0x1e]));
    // The native run's second picture is the bundled one the page takes.
    const folder = pictureFolder('long', { 'demo1.pic': Buffer.concat([header, cells, Buffer.alloc(1 << 20, 0x41)]),
                                           'demo2.pic': path.join(bundled, 'demo2.pic') });
    const page = await openPage(session, '?keys={Enter}{Enter}');
    await waitForEnd(page);
    await choosePictures(page, folder, ['demo1.pic']);
    const run = await waitForEnd(page);
    await assertSameAsNative(page, run, nativeRun('{Enter}{Enter}', folder));
    await page.close();
  });

  // Pictures that stop the machine: 1 KiB of zeros over the vector table (every
  // vector then points at 0000:0000), and INT EFh or INT F0h, the slots the hooks
  // chain to, pointed at the BIOS's lone IRET, so that the keyboard's or the timer's
  // line stays in service; a key buffer whose tail lies outside it, and INT 16h
  // pointed at that IRET, which hand out keys nobody typed. Each stops with its fault
  // under the screen.
  const stoppers = [
    ['over the vector table', Buffer.concat([Buffer.from([0xfd, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04]), Buffer.alloc(1024)]),
      /./],
    ['that wedges the keyboard', Buffer.from([0xfd, 0x00, 0x00, 0xbc, 0x03, 0x04, 0x00, 0x53, 0xff, 0x00, 0xf0]),
      /^IRQ 1 was in service/],
    ['that wedges the timer', Buffer.from([0xfd, 0x00, 0x00, 0xc0, 0x03, 0x04, 0x00, 0x53, 0xff, 0x00, 0xf0]),
      /^IRQ 0 was in service/],
    ['that puts the key buffer\'s tail outside it', Buffer.from([0xfd, 0x40, 0x00, 0x1a, 0x00, 0x04, 0x00, 0x1e, 0x00, 0x01, 0x00]),
      /^the BIOS key buffer's tail at 0040:001C is 0001h/],
    ['that points INT 16h at the lone IRET', Buffer.from([0xfd, 0x00, 0x00, 0x58, 0x00, 0x04, 0x00, 0x53, 0xff, 0x00, 0xf0]),
      /^the program took keys nobody typed/],
  ];
  for (const [what, picture, fault] of stoppers) {
    test(`a picture ${what} stops the machine with its fault under the screen`, async () => {
      const folder = pictureFolder(what.replaceAll(' ', '-'), { 'demo1.pic': picture });
      // A refused key first, whose tone wants the timer.
      const keys = '{F1}{Enter}{Enter}';
      const page = await openPage(session, `?keys=${encodeURIComponent(keys)}`);
      await waitForEnd(page);
      await choosePictures(page, folder, ['demo1.pic']);
      const run = await waitForEnd(page);
      const native = nativeRun(keys, folder);
      assert.equal(native.report.stop, 'fault');
      assert.match(native.report.fault, fault);
      await assertSameAsNative(page, run, native);
      assert.equal(run.problem, `The machine stopped: ${native.report.fault}`);
      await page.close();
    });
  }
});

describe('the address', () => {
  test('a key text the notation refuses is named under the screen and nothing runs', async () => {
    const page = await openPage(session, `?keys=${encodeURIComponent('{Nope}')}`);
    const run = await waitForEnd(page);
    assert.equal(run.report, null);
    assert.match(run.problem, /unknown key name "\{Nope\}" at position 1/);
    await page.close();
  });

  test('typeahead is pressed while the first picture loads', async () => {
    // No keys at all: the typeahead stands at the first prompt when Ctrl-Break comes.
    const page = await openPage(session, '?typeahead=42&keys=');
    const run = await waitForEnd(page);
    const native = nativeRun('', bundled, ['--typeahead', '42']);
    assert.ok(native.report.text.some((row) => row.startsWith('press any key? 42')), native.report.text.join('\n'));
    await assertSameAsNative(page, run, native);
    await page.close();
  });

  test('a piece of art chosen is the picture no file names, made as the native program makes it', async () => {
    // Four rows of ANSI, the first wrapping at 80 columns, and the bundled second picture by its name.
    const piece = Buffer.from(`\x1b[0;1;33;44m${'wide '.repeat(20)}\r\n\x1b[0;32mgreen\r\n` +
                              '\x1b[5;31;47mblinking\x1b[0m\r\n', 'latin1');
    const folder = pictureFolder('art', { 'piece.ans': piece, 'demo2.pic': path.join(bundled, 'demo2.pic') });
    for (const keys of ['', '1{Enter}2{Enter}']) {
      const page = await openPage(session, `?keys=${encodeURIComponent(keys)}`);
      await waitForEnd(page);
      await choosePictures(page, folder, ['demo2.pic', 'piece.ans']);
      const run = await waitForEnd(page);
      const native = nativeRun(keys, folder, [path.join(folder, 'piece.ans'), path.join(folder, 'demo2.pic')]);
      await assertSameAsNative(page, run, native);
      assert.equal(await page.$eval('#pictures-note', (note) => note.textContent),
                   'Your pictures: demo2.pic is C:\\DEMO2.PIC. piece.ans is C:\\DEMO1.PIC: padded from 4 to 25 rows ' +
                   'with blanks.');
      await page.close();
    }
  });

  test('a piece whose attribute 1Ah begins a record of its picture loads whole, with the tool\'s note', async () => {
    // Bright green on blue at row 1, column 61: byte 128 of the picture's file.
    const piece = Buffer.from(`${' '.repeat(60)}\x1b[1;32;44mX\x1b[0m\r\n`, 'latin1');
    const folder = pictureFolder('end-mark', { 'a.ans': piece, 'b.ans': piece });
    const page = await openPage(session, '?keys={Enter}{Enter}');
    await waitForEnd(page);
    await choosePictures(page, folder, ['a.ans', 'b.ans']);
    const run = await waitForEnd(page);
    const native = nativeRun('{Enter}{Enter}', folder, [path.join(folder, 'a.ans'), path.join(folder, 'b.ans')]);
    await assertSameAsNative(page, run, native);
    assert.equal(run.problem, '');
    const mended = 'padded from 1 to 25 rows with blanks; row 1, column 61: attribute 1Ah, which would end the file ' +
                   'for the show\'s run-time, is 1Bh: bright cyan on blue in place of bright green';
    assert.equal(await page.$eval('#pictures-note', (note) => note.textContent),
                 `Your pictures: a.ans is C:\\DEMO1.PIC: ${mended}. b.ans is C:\\DEMO2.PIC: ${mended}.`);
    await page.close();
  });

  test('a file that can be no picture is left out, and the note says why', async () => {
    const folder = pictureFolder('unfit', { 'broken.xb': Buffer.from('XBIN\x1a', 'latin1') });
    const page = await openPage(session, '?keys={Enter}{Enter}');
    await waitForEnd(page);
    await choosePictures(page, folder, ['broken.xb']);
    const run = await waitForEnd(page);
    await assertSameAsNative(page, run, nativeRun('{Enter}{Enter}'));
    assert.equal(await page.$eval('#pictures-note', (note) => note.textContent),
                 'Your pictures: broken.xb is left out: the file ends inside its header. C:\\DEMO1.PIC is the ' +
                 'bundled picture. C:\\DEMO2.PIC is the bundled picture.');
    await page.close();
  });

  test('only the files the show takes are read, each no further than it reads them', async () => {
    // Eight files of 64 MiB and more, holes that cost the disk nothing: a picture by its
    // name, read as far as the loader reads it and a SAUCE record after that, a piece
    // larger than any, read to a byte past the most, and six the show has no place for.
    const kPiece = 64 * 1024 * 1024;
    const folder = pictureFolder('large-files', {});
    const names = ['a.ans', 'b.ans', 'demo1.pic', 'c.ans', 'd.ans', 'e.ans', 'f.ans', 'g.ans'];
    for (const name of names) {
      writeFileSync(path.join(folder, name), '');
      truncateSync(path.join(folder, name), kPiece + 100);
    }
    const page = await openPage(session, '?keys={Enter}{Enter}');
    await waitForEnd(page);
    await page.evaluate(() => {
      window.bytesRead = 0;
      const arrayBuffer = Blob.prototype.arrayBuffer;
      Blob.prototype.arrayBuffer = function read() {
        window.bytesRead += this.size;
        return arrayBuffer.call(this);
      };
    });
    await choosePictures(page, folder, names);
    const run = await waitForEnd(page);
    assert.equal(await page.evaluate(() => window.bytesRead), (7 + 65536 + 1 + 5 + 255 * 64 + 128) + (kPiece + 1));
    assert.equal(await page.$eval('#pictures-note', (note) => note.textContent),
                 'Your pictures: a.ans is left out: it is larger than 64 MiB, which no picture, piece of art or font ' +
                 'comes near. ' +
                 'b.ans is left out: the show has two pictures. demo1.pic is C:\\DEMO1.PIC. ' +
                 ['c.ans', 'd.ans', 'e.ans', 'f.ans', 'g.ans'].map((name) => `${name} is left out: the show has two pictures. `)
                   .join('') + 'C:\\DEMO2.PIC is the bundled picture.');
    // The picture of holes is no picture.
    assert.equal(run.problem, 'C:\\DEMO1.PIC is demo1.pic: it does not start with FDh: it is no picture');
    await page.close();
  });

  test('ice=1 shows bit 7 as bright backgrounds, as --ice does', async () => {
    // A screen of 'A' in light grey on red with bit 7: bright red with ice=1.
    const header = Buffer.from([0xfd, 0x00, 0xb8, 0x00, 0x00, 0xa0, 0x0f]);
    const picture = Buffer.concat([header, Buffer.alloc(4000, Buffer.from([0x41, 0xc7]))]);
    const folder = pictureFolder('bit-7', { 'demo1.pic': picture, 'demo2.pic': picture });
    const page = await openPage(session, '?ice=1&keys={Enter}{Enter}');
    await waitForEnd(page);
    await choosePictures(page, folder, ['demo1.pic', 'demo2.pic']);
    const run = await waitForEnd(page);
    const native = nativeRun('{Enter}{Enter}', folder, ['--ice']);
    assert.equal(native.report.blink, false);
    await assertSameAsNative(page, run, native);
    await page.close();
  });

  test('a piece whose bright backgrounds blink here is said to need iCE colours, which ice=1 shows', async () => {
    const piece = Buffer.from('\x1b[101mbright\x1b[0m\r\n', 'latin1');
    const folder = pictureFolder('needs-ice', { 'ice.ans': piece, 'demo2.pic': path.join(bundled, 'demo2.pic') });
    const read = 'ice.ans is C:\\DEMO1.PIC: the piece asks for bright backgrounds, so it is read with iCE colours; ' +
                 'padded from 1 to 25 rows with blanks';
    const cases = [
      ['0', `${read}; 6 cells have bright backgrounds (iCE colours), which this screen shows as blinking. ice.ans ` +
            'needs iCE colours: ?ice=1 in the address shows its bright backgrounds instead of blinking.'],
      ['1', `${read}.`],
    ];
    for (const [ice, told] of cases) {
      const page = await openPage(session, `?ice=${ice}&keys=`);
      await waitForEnd(page);
      await choosePictures(page, folder, ['ice.ans', 'demo2.pic']);
      await waitForEnd(page);
      assert.equal(await page.$eval('#pictures-note', (note) => note.textContent),
                   `Your pictures: ${told} demo2.pic is C:\\DEMO2.PIC.`);
      await page.close();
    }
  });

  test('an ice that is neither 1 nor 0 is named under the screen and nothing runs', async () => {
    const page = await openPage(session, '?ice=yes&keys=');
    const run = await waitForEnd(page);
    assert.equal(run.report, null);
    assert.equal(run.problem, 'The address\'s ice=yes: it takes 1 or 0');
    await page.close();
  });
});

describe('a person at the page', () => {
  // The canvas's pixels of screen row `row` (from 1), as the page shows them now.
  function rowPixels(page, row) {
    return page.evaluate((top) => {
      const canvas = document.getElementById('screen');
      return Array.from(canvas.getContext('2d').getImageData(0, top, canvas.width, 16).data);
    }, (row - 1) * 16);
  }

  async function openLivePage() {
    const page = await openPage(session, '');
    await page.waitForFunction(() => performance.getEntriesByName('slideshow-first-frame').length > 0);
    await page.focus('#screen');
    return page;
  }

  test('keys typed at the page echo on the screen and end the show', async () => {
    const page = await openLivePage();
    const prompt = await rowPixels(page, 24);
    await page.keyboard.type('12');
    // The echo: row 24 changes while the show waits for Enter.
    await page.waitForFunction((before) => {
      const canvas = document.getElementById('screen');
      const now = canvas.getContext('2d').getImageData(0, 23 * 16, canvas.width, 16).data;
      return now.some((value, i) => value !== before[i]);
    }, { timeout: 5000 }, prompt);
    await page.keyboard.press('Enter');
    await page.keyboard.type('3.5');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Enter');
    const run = await waitForEnd(page);
    await assertSameAsNative(page, run, nativeRun('12{Enter}3.{Enter}'));
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  const breaks = [
    { name: 'Ctrl+Pause', press: (page) => page.keyboard.down('Control').then(() => page.keyboard.press('Pause'))
                                                 .then(() => page.keyboard.up('Control')) },
    { name: 'the Ctrl-Break button', press: (page) => page.click('#break') },
  ];
  for (const { name, press } of breaks) {
    test(`${name} breaks the show`, async () => {
      const page = await openLivePage();
      await page.keyboard.type('7');
      await press(page);
      const run = await waitForEnd(page);
      await assertSameAsNative(page, run, nativeRun('7{Ctrl-Break}'));
      await page.close();
    });
  }

  test('Run again starts the show afresh', async () => {
    const page = await openPage(session, '?keys={Enter}{Enter}');
    const first = await waitForEnd(page);
    assert.equal(await page.$eval('#break', (button) => button.checkVisibility()), false,
                 'Ctrl-Break goes with the show');
    await page.evaluate(() => { window.slideshowScreenshot = undefined; });
    await page.click('#again');
    const second = await waitForEnd(page);
    assert.deepEqual(second.report, first.report);
    await page.close();
  });
});

// The live page at `query`, once it shows the first picture.
async function openShowingPage(query = '', viewport = null) {
  const page = await openPage(session, query, viewport);
  await page.waitForFunction(() => performance.getEntriesByName('slideshow-first-frame').length > 0);
  return page;
}

const focusedId = (page) => page.evaluate(() => document.activeElement.id);

describe('the keyboard alone', () => {
  test('leaves the screen for the buttons, and comes back to type', async () => {
    const page = await openShowingPage();
    assert.equal(await focusedId(page), 'screen', 'the screen has the keys from the start');
    await page.keyboard.type('7');
    const leave = async () => {
      await page.keyboard.down('Control');
      await page.keyboard.down('Alt');
      await page.keyboard.press('Enter');
      await page.keyboard.up('Alt');
      await page.keyboard.up('Control');
    };
    await leave();
    assert.equal(await focusedId(page), 'break');
    assert.match(await page.$eval('#status', (status) => status.textContent), /your keys go to the page/);
    // Tab goes among the buttons now, and Space presses one without leaving it.
    await page.keyboard.press('Tab');
    assert.equal(await focusedId(page), 'mute');
    await page.keyboard.press('Space');
    assert.equal(await page.$eval('#mute', (mute) => mute.getAttribute('aria-pressed')), 'true');
    assert.equal(await focusedId(page), 'mute');
    // Back to the screen, whose keys go to the PC again.
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.equal(await focusedId(page), 'screen');
    await page.keyboard.type('8');
    await leave();
    await page.keyboard.press('Enter');  // on the Ctrl-Break button
    const run = await waitForEnd(page);
    await assertSameAsNative(page, run, nativeRun('78{Ctrl-Break}'));
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe('a page nobody types at', () => {
  // Whether the cursor's cell (row 24, column 16) changes in the page's frame over a
  // third of a second, which holds two edges of its blink at least, and whether the
  // cursor was drawn.
  function watchCursor(page) {
    return page.evaluate(async () => {
      const context = frame.getContext('2d');
      const looks = [];
      for (let i = 0; i < 6; ++i) {
        looks.push(Array.from(context.getImageData(15 * 9, 23 * 16, 9, 16).data).join());
        await new Promise((resolve) => setTimeout(resolve, 60));
      }
      // The cell is blank: only the cursor's lines, in its lower half, light it.
      const drawn = context.getImageData(15 * 9, 23 * 16 + 8, 9, 8).data.some((value, i) => i % 4 !== 3 && value > 0);
      return { blinks: new Set(looks).size > 1, drawn };
    });
  }

  test('rests its blink and its audio while the keys go elsewhere', async () => {
    const page = await openShowingPage();
    await page.keyboard.press('Shift');  // the page may make sound from now on
    assert.equal((await watchCursor(page)).blinks, true);
    for (const key of ['Control', 'Alt']) await page.keyboard.down(key);
    await page.keyboard.press('Enter');
    for (const key of ['Alt', 'Control']) await page.keyboard.up(key);
    await page.waitForFunction(() => audio.state === 'suspended', { timeout: 3000 });
    assert.deepEqual(await watchCursor(page), { blinks: false, drawn: true });
    await page.click('#screen');
    assert.equal((await watchCursor(page)).blinks, true);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe('a screen reader', () => {
  // The texts of the accessibility tree's nodes under the element `selector`, in order.
  async function accessibleTexts(page, selector) {
    const root = await page.accessibility.snapshot({ root: await page.$(selector), interestingOnly: false });
    const texts = [];
    const walk = (node) => {
      if (node.role === 'StaticText') texts.push(node.name);
      for (const child of node.children ?? []) walk(child);
    };
    walk(root);
    return { role: root.role, texts };
  }

  test('hears the prompt and the redo as they come, and the scroll and the blink add nothing', async () => {
    const page = await openShowingPage();
    const cdp = await page.createCDPSession();
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const log = nodes.find((node) => node.role?.value === 'log');
    assert.equal(log.name.value, 'New on the PC\'s screen');
    assert.equal(log.properties.find((property) => property.name === 'live').value.value, 'polite');
    await page.waitForFunction(() => document.getElementById('screen-news').textContent.includes('press any key?'));
    const first = await accessibleTexts(page, '#screen-news');
    assert.equal(first.role, 'log');
    assert.equal(first.texts.at(-1), 'press any key?');
    // The frame's row is its words; no line, block or shade is read out, nor a run of blanks.
    assert.ok(first.texts.includes('picture 1 of 2'), first.texts.join('\n'));
    assert.ok(first.texts.includes('two pictures · one question each'), first.texts.join('\n'));
    for (const text of first.texts) assert.doesNotMatch(text, /[\u2500-\u259f]|\s\s|^\s|\s$/);

    await page.keyboard.type('abc');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('screen-news').textContent.includes('Redo'));
    const second = await accessibleTexts(page, '#screen-news');
    assert.deepEqual(second.texts.slice(first.texts.length),
                     ['press any key? abc', '?Redo from start', 'press any key?']);
    // A second of the cursor's blinking changes no text.
    await new Promise((resolve) => setTimeout(resolve, 1000));
    assert.deepEqual((await accessibleTexts(page, '#screen-news')).texts, second.texts);
    // The whole screen is there to read as well, a row a line, its runs of blanks read
    // as one; at the end, the last screen.
    await page.click('#break');
    const run = await waitForEnd(page);
    const native = nativeRun('abc{Enter}{Ctrl-Break}');
    await assertSameAsNative(page, run, native);
    const rows = await accessibleTexts(page, '#screen-rows');
    assert.deepEqual(rows.texts, native.report.text.map((row) => row.replace(/ +/g, ' ').trim()).filter((row) => row));
    assert.equal((await accessibleTexts(page, '#screen-news')).texts.at(-1), '*Break*');
    await page.close();
  });
});

describe('a touch screen', () => {
  const kPhone = { width: 390, height: 844, isMobile: true, hasTouch: true };

  test('has a field to type into, with the keys a soft keyboard lacks', async () => {
    const page = await openShowingPage('', kPhone);
    assert.ok(await page.$eval('#typing', (field) => field.checkVisibility()), 'the typing field shows');
    await page.tap('#typing');
    await page.type('#typing', '12');
    await page.tap('[data-key="Enter"]');
    await page.type('#typing', '3.5');
    await page.tap('[data-key="Backspace"]');
    assert.equal(await focusedId(page), 'typing', 'the keys leave the soft keyboard up');
    await page.tap('[data-key="Enter"]');
    const run = await waitForEnd(page);
    await assertSameAsNative(page, run, nativeRun('12{Enter}3.{Enter}'));
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  // The controls a screen reader finds on the page, by role and name.
  async function accessibleControls(page) {
    const controls = [];
    const walk = (node) => {
      if (['button', 'textbox'].includes(node.role)) controls.push(`${node.role} ${node.name}`);
      for (const child of node.children ?? []) walk(child);
    };
    walk(await page.accessibility.snapshot());
    return controls;
  }

  const kSides = [
    // Upright: the screen as wide as the page, its controls below.
    { name: 'upright', viewport: kPhone, canvas: { width: 390 - 32, height: Math.round((390 - 32) * 3 / 4) } },
    // On its side: the screen as high as the phone's, the controls a scroll away.
    { name: 'on its side', viewport: { ...kPhone, width: 844, height: 390, isLandscape: true },
      canvas: { width: 520, height: 390 } },
  ];
  for (const { name, viewport, canvas } of kSides) {
    test(`on a phone ${name}, the screen is as large as it fits and only the controls that apply are there`, async () => {
      const page = await openShowingPage('', viewport);
      const box = await page.$eval('#screen', (screen) => {
        const { width, height } = screen.getBoundingClientRect();
        return { width: Math.round(width), height: Math.round(height) };
      });
      assert.deepEqual(box, canvas);
      const running = await accessibleControls(page);
      for (const control of ['button Ctrl-Break', 'textbox Type to the PC', 'button Enter', 'button Mute']) {
        assert.ok(running.includes(control), `${control} in ${running.join(', ')}`);
      }
      assert.ok(!running.includes('button Run again'), running.join(', '));
      await page.tap('#typing');
      await page.type('#typing', '5');
      await page.tap('#break');
      const run = await waitForEnd(page);
      await assertSameAsNative(page, run, nativeRun('5{Ctrl-Break}'));
      const ended = await accessibleControls(page);
      for (const gone of ['button Ctrl-Break', 'textbox Type to the PC', 'button Enter']) {
        assert.ok(!ended.includes(gone), `${gone} in ${ended.join(', ')}`);
      }
      assert.ok(ended.includes('button Run again'), ended.join(', '));
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  test('is the only one to have it', async () => {
    const page = await openShowingPage();
    assert.equal(await page.$eval('#typing', (field) => field.checkVisibility()), false);
    await page.close();
  });
});

describe('links', () => {
  test('a page opened as a file says it needs a web server', async () => {
    const page = await session.browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(`file://${path.join(site, 'index.html')}`);
    const problem = await page.$eval('#problem', (line) => (line.hidden ? '' : line.textContent));
    assert.match(problem, /Open it through scripts\/web or any web server/);
    assert.equal(await page.$eval('#status', (status) => status.textContent), 'The show has not started.');
    assert.deepEqual(errors, []);
    await page.close();
  });

  const tooLong = 'x'.repeat(17 * 1024);
  test('an address too long for the server gets its page that says so', async () => {
    const page = await session.browser.newPage();
    const response = await page.goto(`${session.url}?keys=${tooLong}`);
    assert.equal(response.status(), 431);
    assert.match(await page.$eval('h1', (heading) => heading.textContent), /The link is too long/);
    await page.close();
  });

  const refused = [
    { name: 'a fragment too long', fragment: `#demo1.pic=${tooLong}`, problem: /This link is too long: 17\.\d KB/,
      status: 'The show has not started.' },
    { name: 'a picture that is not base64url', fragment: '#demo1.pic=not*base64', problem: /cannot be read/,
      status: /The show is running/ },
    { name: 'a picture that does not inflate', fragment: '#demo1.pic=AAAA', problem: /cannot be read/,
      status: /The show is running/ },
    { name: 'a path for a name', fragment: '#..%2Fdemo1.pic=AAAA', problem: /"\.\.\/demo1\.pic" is no file name/,
      status: /The show is running/ },
  ];
  for (const { name, fragment, problem, status } of refused) {
    test(`${name} is refused with a message`, async () => {
      const page = await openPage(session, fragment);
      await page.waitForFunction(() => !document.getElementById('problem').hidden);
      assert.match(await page.$eval('#problem', (line) => line.textContent), problem);
      const shown = await page.$eval('#status', (line) => line.textContent);
      if (typeof status === 'string') assert.equal(shown, status);
      else assert.match(shown, status);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  // A text screen's worth of cells that deflate hardly at all: a 4 KB picture at its
  // most awkward.
  function noisyPicture(bytes) {
    const header = Buffer.from([0xfd, 0x00, 0xb8, 0x00, 0x00, bytes & 0xff, bytes >> 8]);
    let seed = 12345;
    const cells = Buffer.alloc(bytes, 0).map(() => {
      seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
      return seed >>> 24;
    });
    return Buffer.concat([header, cells]);
  }

  test('a shared link carries your own pictures to another page', async () => {
    const folder = pictureFolder('shared', {
      'demo1.pic': noisyPicture(4000), 'demo2.pic': path.join(bundled, 'demo1.pic'), 'third.ans': Buffer.from('left out'),
    });
    const keys = '1{Enter}2{Enter}';
    const page = await openPage(session, `?keys=${encodeURIComponent(keys)}`);
    await waitForEnd(page);
    await choosePictures(page, folder, ['demo1.pic', 'third.ans', 'demo2.pic']);
    await waitForEnd(page);
    await page.click('#share');
    await page.waitForFunction(() => document.getElementById('share-link').value !== '');
    const link = new URL(await page.$eval('#share-link', (field) => field.value));
    assert.ok(link.href.length <= 16 * 1024, `${link.href.length} characters`);
    assert.equal(link.search, '', 'the link carries the pictures, not the keys');
    assert.deepEqual([...new URLSearchParams(link.hash.slice(1)).keys()], ['demo1.pic', 'demo2.pic'],
                     'the link carries only what the show shows');
    await page.close();

    const shared = await openPage(session, `?keys=${encodeURIComponent(keys)}${link.hash}`);
    const run = await waitForEnd(shared);
    await assertSameAsNative(shared, run, nativeRun(keys, folder));
    assert.match(await shared.$eval('#pictures-note', (note) => note.textContent),
                 /^The pictures of the link: demo1\.pic is C:\\DEMO1\.PIC\. demo2\.pic is C:\\DEMO2\.PIC\.$/);
    await shared.close();
  });

  test('one picture of your own makes a link of one, the bundled one the other', async () => {
    const folder = pictureFolder('shared-one', { 'piece.ans': Buffer.from('\x1b[1;33mone piece\r\n', 'latin1') });
    const page = await openPage(session, '?keys={Enter}{Enter}');
    await waitForEnd(page);
    await choosePictures(page, folder, ['piece.ans']);
    const chosen = await waitForEnd(page);
    await page.click('#share');
    await page.waitForFunction(() => document.getElementById('share-link').value !== '');
    const link = new URL(await page.$eval('#share-link', (field) => field.value));
    assert.deepEqual([...new URLSearchParams(link.hash.slice(1)).keys()], ['piece.ans']);
    await page.close();

    const shared = await openPage(session, `?keys={Enter}{Enter}${link.hash}`);
    const run = await waitForEnd(shared);
    assert.deepEqual(run.report, chosen.report);
    assert.equal(await shared.$eval('#pictures-note', (note) => note.textContent),
                 'The pictures of the link: piece.ans is C:\\DEMO1.PIC: padded from 1 to 25 rows with blanks. ' +
                 'C:\\DEMO2.PIC is the bundled picture.');
    await shared.close();
  });

  test('pictures too large for a link are not put in one', async () => {
    const folder = pictureFolder('large', { 'demo1.pic': noisyPicture(20000) });
    const page = await openPage(session, '?keys={Enter}');
    await waitForEnd(page);
    await choosePictures(page, folder, ['demo1.pic']);
    await waitForEnd(page);
    await page.click('#share');
    await page.waitForFunction(() => document.getElementById('share-note').textContent !== '');
    assert.equal(await page.$eval('#share-link', (field) => field.value), '');
    assert.match(await page.$eval('#share-note', (note) => note.textContent),
                 /Your pictures make a link of 2\d\.\d KB, more than the 16\.0 KB a link to the show may have/);
    await page.close();
  });
});

describe('the page\'s own', () => {
  test('screenshot button saves the screen as the native screenshot', async () => {
    const downloads = mkdtempSync(path.join(scratch, 'downloads-'));
    const page = await openPage(session, '?keys=12{Enter}{Enter}');
    await waitForEnd(page);
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
    const saved = new Promise((resolve) => {
      cdp.on('Browser.downloadProgress', (event) => { if (event.state === 'completed') resolve(); });
    });
    await page.click('#screenshot');
    await saved;
    assert.deepEqual(readdirSync(downloads), ['slideshow.png']);
    const png = `data:image/png;base64,${readFileSync(path.join(downloads, 'slideshow.png')).toString('base64')}`;
    assert.deepEqual(await comparePictures(page, png, nativeRun('12{Enter}{Enter}').screenshot),
                     { sizes: ['720x400', '720x400'], differing: 0 });
    await page.close();
  });

  test('icon is there', async () => {
    const page = await openPage(session);
    const icon = await page.evaluate(async () => {
      const response = await fetch(document.querySelector('link[rel="icon"]').href);
      return [response.status, response.headers.get('content-type')];
    });
    assert.deepEqual(icon, [200, 'image/svg+xml']);
    await page.close();
  });
});
