// The show's web page. The machine and the program are the same C++ as the native
// program, built to WebAssembly (slideshow.js); this script gives them the browser:
// the canvas, the keyboard, the timers, the sound and the person's own pictures.
// Files given to the page that are more than the show's two pictures (three pieces of
// art or more, or a pack's .zip) go to the viewer of the same C++, which shows them
// piece by piece.
//
// The address takes the native program's key options: ?keys=... types those keys,
// each as the program is ready for it, as a native --keys run does, and the page
// shows and plays the run as it goes; ?typeahead=... presses keys while the first
// picture loads. Its fragment may carry pictures of
// one's own, as the page's "Share a link" makes it. At the end the page sets
// window.slideshowReport (the report of --report) and window.slideshowScreenshot
// (the last frame, as a PNG data URL). ?ice=1 is --ice.
'use strict';

const screen = document.getElementById('screen');
const muteButton = document.getElementById('mute');
const breakButton = document.getElementById('break');
const problem = document.getElementById('problem');
const statusLine = document.getElementById('status');
const againButton = document.getElementById('again');
const picker = document.getElementById('pictures');
const bundledButton = document.getElementById('bundled');
const dropZone = document.getElementById('drop-zone');
const picturesNote = document.getElementById('pictures-note');
const typing = document.getElementById('typing');
const touchKeys = document.getElementById('touch-keys');
const screenRows = document.getElementById('screen-rows');
const screenNews = document.getElementById('screen-news');
const shareButton = document.getElementById('share');
const shareBox = document.getElementById('share-box');
const shareLink = document.getElementById('share-link');
const shareNote = document.getElementById('share-note');
const screenshotButton = document.getElementById('screenshot');
const caption = document.getElementById('caption');

const address = new URLSearchParams(location.search);

// The longest address the page takes, query and fragment included: the static server
// takes no longer a request, and a link's pictures are held to it as well.
const kLongestAddress = 16 * 1024;

// The most of a picture of a link that the page inflates: what the loader reads of a
// picture file, the 7-byte header and a payload of at most 65,536 bytes.
const kPictureExtent = 7 + 65536;

// Drive C: is a folder of the module's file system. The bundled pictures are built
// in; the person's own are written to a folder of their own.
const kBundledDrive = '/bundled';
const kOwnDrive = '/own';
let drive = kBundledDrive;
let ownPictures = [];  // { name, data } of each of the person's files that is a picture now

// What the page runs: the show, or the viewer of the files in `viewing`.
let mode = 'show';
// The viewer's files: the inputs as given ({ name, data }, the data a Blob), the
// description of the pack the module views (web::PagePack), and a reader for each
// of its files by number, which reads it up to so many bytes.
let viewing = null;
let packFiles = [];  // the readers of the pack the viewer in progress views

let slideshow = null;   // the module, once it has loaded
let running = null;     // the promise of the run in progress
let abandoning = false; // the page is ending the run in progress
let wake = null;        // ends the machine's wait early

// The machine's waits: resolves to true at the time asked for (none, when it is
// infinite) or when a key comes sooner, to false when the page ends the run.
function waitForKeys(milliseconds) {
  if (abandoning) return Promise.resolve(false);
  return new Promise((resolve) => {
    const timer = Number.isFinite(milliseconds) ? setTimeout(() => done(true), Math.ceil(milliseconds)) : null;
    function done(goOn) {
      clearTimeout(timer);
      wake = null;
      resolve(goOn);
    }
    wake = done;
  });
}

// Frames: the machine's pixel renderer draws them (RGBA, 720x400) and hands each over
// once per change, with the rectangle that changed. The frame is kept at its own size
// (the screenshot is taken from it); the canvas on the page has as many pixels as it
// takes on the screen and shows the frame sharp at any size, as the window does: the
// whole part of the scale nearest-neighbour and only the rest smooth. The frame is
// grown by whole factors, nearest-neighbour, to the least size that covers the
// canvas, and shrunk from there to the canvas smoothly, so that only a border between
// two of the frame's pixels is blended, over about one of the canvas's pixels. Only the
// changed rectangle is copied and drawn again, which spares the browser all but a
// cursor's worth of work at a blink.
const context = screen.getContext('2d', { alpha: false });
const frame = document.createElement('canvas');
const frameContext = frame.getContext('2d', { alpha: false });
const grown = document.createElement('canvas');
const grownContext = grown.getContext('2d', { alpha: false });
let image = null;

// Gives the canvas its size in the screen's own pixels, and the grown frame the whole
// factors that reach it; false when the canvas had that size (unless `always`).
function fitCanvas(always) {
  const box = screen.getBoundingClientRect();
  const width = Math.max(1, Math.round(box.width * devicePixelRatio));
  const height = Math.max(1, Math.round(box.height * devicePixelRatio));
  if (!always && screen.width === width && screen.height === height) return false;
  screen.width = width;
  screen.height = height;
  grown.width = frame.width * Math.max(1, Math.ceil(width / frame.width));
  grown.height = frame.height * Math.max(1, Math.ceil(height / frame.height));
  grownContext.imageSmoothingEnabled = false;
  return true;
}

// Draws the part `area` of the frame (in its pixels) on the canvas.
function drawOnCanvas(area) {
  const across = grown.width / frame.width;
  const down = grown.height / frame.height;
  grownContext.drawImage(frame, area.x, area.y, area.width, area.height,
                         area.x * across, area.y * down, area.width * across, area.height * down);
  // The canvas's pixels that the area reaches, with the one on each side that blends
  // with it; drawing the whole grown frame clipped to them gives the same pixels as a
  // whole redraw.
  const scaleX = screen.width / frame.width;
  const scaleY = screen.height / frame.height;
  const left = Math.max(0, Math.floor(area.x * scaleX) - 1);
  const top = Math.max(0, Math.floor(area.y * scaleY) - 1);
  const right = Math.min(screen.width, Math.ceil((area.x + area.width) * scaleX) + 1);
  const bottom = Math.min(screen.height, Math.ceil((area.y + area.height) * scaleY) + 1);
  context.save();
  context.beginPath();
  context.rect(left, top, right - left, bottom - top);
  context.clip();
  context.imageSmoothingEnabled = true;
  context.drawImage(grown, 0, 0, screen.width, screen.height);
  context.restore();
}

function showFrame(pixels, width, height, changed) {
  if (image === null) performance.mark('slideshow-first-frame');  // for the benchmark
  if (image === null || image.width !== width || image.height !== height) {
    frame.width = width;
    frame.height = height;
    image = frameContext.createImageData(width, height);
    fitCanvas(true);
  }
  const rows = [changed.y * width * 4, (changed.y + changed.height) * width * 4];
  image.data.set(pixels.subarray(rows[0], rows[1]), rows[0]);
  frameContext.putImageData(image, 0, 0, changed.x, changed.y, changed.width, changed.height);
  drawOnCanvas(changed);
}

// A canvas of a new size is drawn afresh.
new ResizeObserver(() => {
  if (image !== null && fitCanvas(false)) drawOnCanvas({ x: 0, y: 0, width: frame.width, height: frame.height });
}).observe(screen);

// The screen as text, for those who read the page rather than see it: its rows as
// they stand, to be read at will, and a log of the rows that are new, which screen
// readers read out as it grows. A row is new when it was not on the screen before,
// allowing for the lines that scrolled up meanwhile, so that a scroll logs only what
// it brought. The log waits until the screen has been still a moment, so that a
// burst of changes (a picture drawn, a word typed) is read once, and a blink, which
// changes no text, logs nothing.
const kSettleMilliseconds = 300;
const kLoggedRows = 50;  // the log keeps the last of them
let textRows = [];       // the rows of the screen, their trailing blanks cut
let loggedRows = [];     // the rows as the log read them when it last grew
let logTimer = null;

function showText(rows) {
  textRows = rows.map((row) => row.trimEnd());
  while (screenRows.childElementCount < textRows.length) screenRows.append(document.createElement('div'));
  textRows.forEach((row, i) => {
    const line = screenRows.children[i];
    if (line.textContent !== row) line.textContent = row;
  });
  clearTimeout(logTimer);
  logTimer = setTimeout(logNewRows, kSettleMilliseconds);
}

// The rows of `after` that `before` did not have: the scroll that explains the most
// of `after` (row i was row i + shift) is taken to have happened, and the rows it
// does not explain are new. Blank rows are never news.
function newRows(before, after) {
  let scroll = 0;
  let explained = -1;
  for (let shift = 0; shift < after.length; ++shift) {
    const count = after.filter((row, i) => row !== '' && row === before[i + shift]).length;
    if (count > explained) [scroll, explained] = [shift, count];
  }
  return after.filter((row, i) => row !== '' && row !== before[i + scroll]);
}

// What a row says, as the log reads it out: its words, without the lines, blocks and
// shades that draw frames and pictures around them, each run of blanks one.
function spokenRow(row) {
  return row.replace(/[\u2500-\u259f]/g, ' ').replace(/\s+/g, ' ').trim();
}

function logNewRows() {
  clearTimeout(logTimer);
  logTimer = null;
  const spoken = textRows.map(spokenRow);
  const added = newRows(loggedRows, spoken);
  loggedRows = spoken;
  for (const row of added) {
    const line = document.createElement('p');
    line.textContent = row;
    screenNews.append(line);
  }
  while (screenNews.childElementCount > kLoggedRows) screenNews.firstElementChild.remove();
}

// Sound: the machine's synthesizer makes the speaker's samples of the time since its
// last look, at each timer tick or sooner; each stretch is queued right after the one
// before, so that a tone plays on without gaps. Browsers let a page make sound only
// after a key or a click. An audio device that runs costs the browser some percent of
// a core even in silence, so it rests once the queue has played out, and wakes with
// the next sound.
const kAudioLatency = 0.1;  // seconds from a sound to its hearing: more than a tick
const kAudioRestSeconds = 1;  // of silence after the queue, before the device rests
let audio = null;
let volume = null;
let streamStart = null;  // the audio clock's time of sample 0 of the stretches queued
let audioRest = null;    // the timer that rests the device

function restAudioAfter(seconds) {
  clearTimeout(audioRest);
  audioRest = setTimeout(() => audio.suspend(), seconds * 1000);
}

function startAudio() {
  if (audio !== null) return;
  audio = new AudioContext();
  volume = audio.createGain();
  volume.gain.value = muteButton.getAttribute('aria-pressed') === 'true' ? 0 : 1;
  volume.connect(audio.destination);
  restAudioAfter(kAudioRestSeconds);
}

function playSamples(samples, firstSample, sampleRate) {
  if (audio === null) return;
  if (audio.state === 'suspended') audio.resume();
  const buffer = audio.createBuffer(1, samples.length, sampleRate);
  const channel = buffer.getChannelData(0);
  for (let i = 0; i < samples.length; ++i) channel[i] = samples[i] / 32768;
  // The first stretch, or one that would start in the past (after a stall or a rest)
  // or too far ahead, starts the queue afresh.
  const at = streamStart === null ? -Infinity : streamStart + firstSample / sampleRate;
  if (at < audio.currentTime || at > audio.currentTime + 4 * kAudioLatency) {
    streamStart = audio.currentTime + kAudioLatency - firstSample / sampleRate;
  }
  const source = audio.createBufferSource();
  source.buffer = buffer;
  source.connect(volume);
  const start = streamStart + firstSample / sampleRate;
  source.start(start);
  restAudioAfter(start + buffer.duration - audio.currentTime + kAudioRestSeconds);
}

muteButton.addEventListener('click', () => {
  const mute = muteButton.getAttribute('aria-pressed') !== 'true';
  muteButton.setAttribute('aria-pressed', String(mute));
  muteButton.textContent = mute ? 'Unmute' : 'Mute';
  if (volume !== null) volume.gain.value = mute ? 0 : 1;
});

// Keys: while the PC's screen has the focus, the page hands each key event to the
// machine, whose key table (the one the window uses) makes PC keys of it, and keeps
// the events the PC takes from the browser, Tab among them. Ctrl+Alt+Enter, a chord
// the PC has no key for, leaves the screen for the page's buttons, which Tab then
// goes through; a click on the screen, or Tab back to it, returns.
const kShift = 1, kCtrl = 2, kAlt = 4, kNumLock = 8;

function textInModule(text) {
  const size = slideshow.lengthBytesUTF8(text) + 1;
  const where = slideshow._malloc(size);
  slideshow.stringToUTF8(text, where, size);
  return where;
}

// Called while the machine waits, so straight through the export: ccall would take
// its return for the run's own.
function pressKey(code, down, text, modifiers) {
  if (running === null) return false;
  const codeText = textInModule(code);
  const typed = textInModule(text);
  const taken = slideshow._slideshow_key(codeText, down ? 1 : 0, typed, modifiers) !== 0;
  slideshow._free(codeText);
  slideshow._free(typed);
  if (taken) wake?.(true);
  return taken;
}

// A key of the page's own, pressed and let go.
function tapKey(code, modifiers = 0) {
  startAudio();
  blinkAfresh();
  pressKey(code, true, '', modifiers);
  pressKey(code, false, '', modifiers);
}

// Whether the person's keys go to the PC: the screen, or the field typed into on a
// touch screen, has the focus, in a page in the foreground.
function screenHasKeyboard() {
  return document.hasFocus() && (document.activeElement === screen || document.activeElement === typing);
}

// The screen blinks while the person's keys go to the PC, for some seconds after the
// last key or after it took the keyboard; then it rests in the still look of a
// screenshot until the next. Blinking that goes on for more than five seconds must be
// possible to stop, and each blink edge costs the browser a frame, some milliseconds
// of CPU nine times a second. The machine asks at each look, and is woken when the
// answer changes.
const kBlinkSeconds = 5;
let blinkTimer = null;  // runs while the blink shows

function showsBlink() {
  return blinkTimer !== null && screenHasKeyboard();
}

function blinkAfresh() {
  clearTimeout(blinkTimer);
  blinkTimer = setTimeout(() => {
    blinkTimer = null;
    wake?.(true);
  }, kBlinkSeconds * 1000);
  wake?.(true);
}

function showRunning() {
  if (mode === 'view') {
    statusLine.textContent = screenHasKeyboard()
      ? 'The viewer is running: ? lists its keys, q ends it.'
      : 'The viewer is running; your keys go to the page: click the screen, or Tab back to it, to give them to ' +
        'the viewer.';
    return;
  }
  if (address.has('keys')) {
    statusLine.textContent = 'The show is running on the keys of the address.';
    return;
  }
  statusLine.textContent = screenHasKeyboard()
    ? 'The show is running: type at the prompts.'
    : 'The show is running; your keys go to the page: click the screen, or Tab back to it, to type to the PC.';
}

function keyboardMoved() {
  if (screenHasKeyboard()) blinkAfresh();
  else wake?.(true);
  if (running !== null) showRunning();
}

for (const target of [screen, typing]) {
  target.addEventListener('focus', keyboardMoved);
  target.addEventListener('blur', keyboardMoved);
}
window.addEventListener('focus', keyboardMoved);
window.addEventListener('blur', keyboardMoved);

function onKey(event) {
  if (event.isComposing || event.metaKey) return;
  // The typing field's characters come as its input (see below), its other keys here.
  const typingKey = event.target === typing && [...event.key].length !== 1 && event.key !== 'Unidentified';
  if (event.target !== screen && !typingKey) return;
  if (event.type === 'keydown') blinkAfresh();
  if (event.type === 'keydown' && event.ctrlKey && event.altKey && /^(Numpad)?Enter$/.test(event.code)) {
    event.preventDefault();
    document.querySelector('.controls button:not([hidden])').focus();
    return;
  }
  // AltGr reports Ctrl and Alt as well; the character it types is what counts.
  const altGraph = event.getModifierState('AltGraph');
  const modifiers = (event.shiftKey ? kShift : 0) | (event.ctrlKey && !altGraph ? kCtrl : 0) |
                    (event.altKey && !altGraph ? kAlt : 0) | (event.getModifierState('NumLock') ? kNumLock : 0);
  const down = event.type === 'keydown';
  const text = down && [...event.key].length === 1 ? event.key : '';
  if (pressKey(event.code, down, text, modifiers)) event.preventDefault();
}

document.addEventListener('keydown', (event) => {
  startAudio();
  onKey(event);
});
document.addEventListener('keyup', onKey);
document.addEventListener('pointerdown', startAudio);

// The buttons that press keys or change the sound leave the focus where it was, so
// that a click keeps the keys going to the PC and a tap the soft keyboard up.
for (const button of [breakButton, muteButton, ...document.querySelectorAll('[data-key]')]) {
  button.addEventListener('mousedown', (event) => event.preventDefault());
}

breakButton.addEventListener('click', () => tapKey('Pause', kCtrl));

// A touch screen gets a field to type into, which brings up the soft keyboard, and
// keys for those a soft keyboard lacks. What is typed there goes to the PC as text as
// soon as it is typed (once a composition is done) and leaves the field empty.
function sendTyped() {
  const text = typing.value;
  if (text === '') return;
  typing.value = '';
  startAudio();
  blinkAfresh();
  pressKey('', true, text, 0);
}

typing.addEventListener('input', (event) => {
  if (!event.isComposing) sendTyped();
});
typing.addEventListener('compositionend', sendTyped);
for (const key of document.querySelectorAll('[data-key]')) key.addEventListener('click', () => tapKey(key.dataset.key));
screen.addEventListener('click', (event) => {
  if (event.pointerType === 'touch') typing.focus();
});

// The wheel over the screen scrolls the viewer: a line (or page) of the wheel a row,
// and its notch of pixels (about 100) three rows, as a page of text scrolls.
const kPixelsPerRow = 100 / 3;
let wheelPixels = 0;  // what the wheel turned short of a row
screen.addEventListener('wheel', (event) => {
  if (mode !== 'view' || running === null || event.ctrlKey) return;
  event.preventDefault();
  let rows = event.deltaY;
  if (event.deltaMode === WheelEvent.DOM_DELTA_PIXEL) {
    wheelPixels += event.deltaY;
    rows = Math.trunc(wheelPixels / kPixelsPerRow);
    wheelPixels -= rows * kPixelsPerRow;
  }
  if (rows === 0) return;
  slideshow._slideshow_scroll(Math.trunc(rows));
  wake?.(true);
}, { passive: false });

function showProblem(text) {
  problem.textContent = text;
  problem.hidden = text === '';
}

// The run's end: its report (null when it could not start), what went wrong, and
// the note on a picture that ended the run (what is wrong with which file).
function ended(report, trouble, note) {
  if (trouble !== '') showProblem(report === null ? trouble : `The machine stopped: ${trouble}`);
  else showProblem(note ?? '');
  if (report !== null) {
    window.slideshowReport = JSON.parse(report);
    showText(window.slideshowReport.text);
    logNewRows();
  }
  window.slideshowScreenshot = frame.toDataURL('image/png');
  statusLine.textContent = mode === 'view' ? 'The viewer has ended.' : 'The show has ended.';
  showRunControls(false);
}

// The controls that act on a run show only while one runs: Ctrl-Break (the show's
// alone) and the keys of a touch screen; Run again (or View again) only after.
function showRunControls(shown) {
  breakButton.hidden = !shown || mode === 'view';
  touchKeys.hidden = !shown;
  againButton.hidden = shown;
  againButton.textContent = mode === 'view' ? 'View again' : 'Run again';
}

function run() {
  window.slideshowReport = undefined;
  window.slideshowScreenshot = undefined;
  showRunControls(true);
  showProblem('');
  caption.hidden = mode !== 'view';
  caption.textContent = '';
  showShape();
  showRunning();
  if (mode === 'view') {
    packFiles = viewing.readers;
    running = slideshow.ccall('slideshow_view', null, ['string'], [viewing.description], { async: true });
  } else {
    running = slideshow.ccall('slideshow_run', null, ['string', 'string', 'string', 'string'],
                              [drive, address.get('keys'), address.get('typeahead') ?? '', address.get('ice')],
                              { async: true });
  }
  running = running.finally(() => { running = null; });
}

// The viewer's look at where it is, as its headless report tells it; null when no
// viewer runs.
window.slideshowViewer = () => {
  const report = slideshow === null ? '' : slideshow.UTF8ToString(slideshow._slideshow_viewer_report());
  return report === '' ? null : JSON.parse(report);
};

// The viewer's status line, under its screen.
function showStatus(text) {
  caption.textContent = text;
}

// The screen's shape, `width` to `height`: the viewer's, as its piece's PNG has it;
// none, the monitor's 4:3 of the show.
function showShape(width, height) {
  if (width === undefined) screen.style.removeProperty('--screen-shape');
  else screen.style.setProperty('--screen-shape', `${width} / ${height}`);
}

// File `file` of the pack in the viewer, up to `mostBytes` of it.
function readPackFile(file, mostBytes) {
  return packFiles[file](mostBytes);
}

// Starts the show afresh, ending the run in progress first. Calls come one after
// another, so that two quick drops cannot start two runs.
let restarting = Promise.resolve();
function restart() {
  restarting = restarting.then(async () => {
    if (running) {
      abandoning = true;
      wake?.(false);
      await running;
      abandoning = false;
    }
    run();
  });
  return restarting;
}

// A name the person's pictures may have on drive C: a name, not a path, on one line.
function isFileName(name) {
  return name !== '' && name !== '.' && name !== '..' && !/[/\n]/.test(name);
}

// Calls the module's export `name` with `texts`, which returns a text. Straight
// through the export, as a run may be waiting.
function askModule(name, texts) {
  const arguments_ = texts.map(textInModule);
  const told = slideshow.UTF8ToString(slideshow[name](...arguments_));
  arguments_.forEach((text) => slideshow._free(text));
  return told;
}

// Which of the files `names` the show reads as its pictures, at most one for each, and
// how much of each: [{ chosen, mostBytes }], `chosen` its place among the names. The
// rest are never read.
function filesToRead(names) {
  return askModule('_slideshow_files_to_read', [names.join('\n')]).split('\n').filter((line) => line !== '')
    .map((line) => {
      const [chosen, mostBytes] = line.split(' ').map(Number);
      return { chosen, mostBytes };
    });
}

// The person's files `names`, of which `pictures` ({ name, data }, the data a Blob)
// are those the show reads, made the show's pictures: the program opens demo1.pic
// and demo2.pic on drive C:, which the files become, and the bundled ones where none
// does. Each file is read into the drive's folder, which keeps the bytes read rather
// than a copy of them, and the folder is emptied again once the bridge has made what
// it keeps of them. Choices come one after another, so that two drops at once do
// not share the folder.
let choosing = Promise.resolve();
function showPictures(names, pictures, whose) {
  choosing = choosing.catch(() => {}).then(async () => {
    const fs = slideshow.FS;
    if (!fs.analyzePath(kOwnDrive).exists) fs.mkdir(kOwnDrive);
    for (const { name, data } of pictures) {
      fs.writeFile(`${kOwnDrive}/${name}`, new Uint8Array(await data.arrayBuffer()), { canOwn: true });
    }
    await restarting;
    const [told, ...shown] = askModule('_slideshow_choose', [kOwnDrive, kBundledDrive, names.join('\n'),
                                                             address.get('ice') ?? '0']).split('\n');
    for (const { name } of pictures) fs.unlink(`${kOwnDrive}/${name}`);
    picturesNote.textContent = `${whose}: ${told}`;
    ownPictures = pictures.filter(({ name }) => shown.includes(name));
    mode = 'show';
    drive = kOwnDrive;
    bundledButton.hidden = false;
    await restart();
  });
  return choosing;
}

// What the page makes of the files `names` (web::ModeOf): 'show' or 'view', and of
// each whether the viewer reads it as a .zip.
function inputsOf(names) {
  const [use, ...kinds] = askModule('_slideshow_inputs', [names.join('\n')]).split('\n');
  return { use, zips: kinds.map((kind) => kind === 'zip') };
}

// The bytes of `blob`, up to `mostBytes` of them.
async function readBlob(blob, mostBytes) {
  return new Uint8Array(await blob.slice(0, mostBytes).arrayBuffer());
}

// A pack's .zip, read where it lies, as the native viewer reads one in place: its
// central directory (at the end) lists its files, and each of them is read only when
// the viewer shows it, through the browser's DecompressionStream for a deflated one
// and no further than it is asked. Returns [{ name, read(mostBytes) }], its folders
// left out; throws an Error that says why for a .zip the page cannot read.
const kEndOfDirectory = 0x06054b50;
const kDirectoryEntry = 0x02014b50;
const kLocalHeader = 0x04034b50;
const kEndOfDirectoryBytes = 22;
const kDirectoryEntryBytes = 46;
const kLocalHeaderBytes = 30;

async function zipFiles(zip) {
  const unreadable = (why) => new Error(`is no .zip that can be read: ${why}`);
  // The end record follows the directory, and a comment of up to 65,535 bytes it.
  const tailStart = Math.max(0, zip.size - kEndOfDirectoryBytes - 0xffff);
  const tail = new DataView(await zip.slice(tailStart).arrayBuffer());
  let end = tail.byteLength - kEndOfDirectoryBytes;
  while (end >= 0 && tail.getUint32(end, true) !== kEndOfDirectory) --end;
  if (end < 0) throw unreadable('it has no central directory');
  const count = tail.getUint16(end + 10, true);
  const size = tail.getUint32(end + 12, true);
  const offset = tail.getUint32(end + 16, true);
  if (count === 0xffff || size === 0xffffffff || offset === 0xffffffff) {
    throw unreadable('it is a ZIP64 archive, which the page does not read');
  }
  if (offset + size > tailStart + end) throw unreadable('its central directory lies outside it');
  const directory = new DataView(await zip.slice(offset, offset + size).arrayBuffer());
  const names = new TextDecoder();
  const files = [];
  for (let i = 0, at = 0; i < count; ++i) {
    if (at + kDirectoryEntryBytes > size || directory.getUint32(at, true) !== kDirectoryEntry) {
      throw unreadable('its central directory is broken');
    }
    const nameBytes = directory.getUint16(at + 28, true);
    const entry = {
      flags: directory.getUint16(at + 8, true),
      method: directory.getUint16(at + 10, true),
      packedBytes: directory.getUint32(at + 20, true),
      header: directory.getUint32(at + 42, true),
    };
    if (at + kDirectoryEntryBytes + nameBytes > size) throw unreadable('its central directory is broken');
    const name = names.decode(new Uint8Array(directory.buffer, at + kDirectoryEntryBytes, nameBytes));
    at += kDirectoryEntryBytes + nameBytes + directory.getUint16(at + 30, true) + directory.getUint16(at + 32, true);
    if (!name.endsWith('/')) files.push({ name, read: (mostBytes) => readZipped(zip, entry, mostBytes) });
  }
  return files;
}

// The bytes of a file of `zip` that its directory's `entry` describes, up to
// `mostBytes` of them.
async function readZipped(zip, entry, mostBytes) {
  if (entry.flags & 1) throw new Error('cannot be unpacked: it is encrypted');
  const header = new DataView(await zip.slice(entry.header, entry.header + kLocalHeaderBytes).arrayBuffer());
  if (header.byteLength < kLocalHeaderBytes || header.getUint32(0, true) !== kLocalHeader) {
    throw new Error('cannot be unpacked: its header is broken');
  }
  const start = entry.header + kLocalHeaderBytes + header.getUint16(26, true) + header.getUint16(28, true);
  const packed = zip.slice(start, start + entry.packedBytes);
  if (entry.method === 0) return readBlob(packed, mostBytes);
  if (entry.method !== 8) throw new Error(`cannot be unpacked: it is packed by method ${entry.method}`);
  try {
    return await inflateUpTo(packed, mostBytes);
  } catch (error) {
    throw new Error(`cannot be unpacked: ${error.message}`);
  }
}

// The viewer on the person's files `inputs` ({ name, data, zip }, the data a Blob, zip
// whether it is read as a .zip), in the order given; each .zip's directory is read
// now, its files when they are shown. What became of each .zip goes under the
// screen. Choices come one after another, as the show's do.
function viewFiles(inputs, whose) {
  choosing = choosing.catch(() => {}).then(async () => {
    const description = [];
    const readers = [];
    const sentences = [];
    for (const { name, data, zip } of inputs) {
      if (!zip) {
        description.push({ name });
        readers.push((mostBytes) => readBlob(data, mostBytes));
        continue;
      }
      try {
        const files = await zipFiles(data);
        description.push({ name, files: files.map((file) => file.name) });
        readers.push(...files.map((file) => file.read));
        sentences.push(`${name} holds ${files.length} ${files.length === 1 ? 'file' : 'files'}.`);
      } catch (error) {
        sentences.push(`${name} is left out: ${error.message}.`);
      }
    }
    await restarting;
    viewing = { inputs, description: JSON.stringify(description), readers };
    mode = 'view';
    picturesNote.textContent = [`${whose}, in the viewer.`, ...sentences].join(' ');
    bundledButton.hidden = false;
    await restart();
  });
  return choosing;
}

// The pictures chosen or dropped: for the show, only those it reads are read, each
// only as far as the loader or the art's reader would read it; for the viewer, each
// when it is shown.
async function usePictures(files) {
  // Taken before the wait: the picker's list empties as soon as it has been handed over.
  const chosen = [...files].filter((file) => isFileName(file.name));
  if (chosen.length === 0) return;
  await moduleLoaded;
  const names = chosen.map((file) => file.name);
  forgetLinkedPictures();
  const { use, zips } = inputsOf(names);
  if (use === 'view') {
    await viewFiles(chosen.map((file, i) => ({ name: file.name, data: file, zip: zips[i] })), 'Your files');
    return;
  }
  const pictures = filesToRead(names).map(({ chosen: at, mostBytes }) => (
    { name: names[at], data: chosen[at].slice(0, mostBytes) }));
  await showPictures(names, pictures, 'Your pictures');
}

picker.addEventListener('change', () => {
  usePictures(picker.files);
  picker.value = '';
  screen.focus();
});

dropZone.addEventListener('dragover', (event) => {
  event.preventDefault();
  dropZone.classList.add('dragging');
});
dropZone.addEventListener('dragleave', () => dropZone.classList.remove('dragging'));
dropZone.addEventListener('drop', (event) => {
  event.preventDefault();
  dropZone.classList.remove('dragging');
  usePictures(event.dataTransfer.files);
  screen.focus();
});

bundledButton.addEventListener('click', () => {
  mode = 'show';
  drive = kBundledDrive;
  ownPictures = [];
  forgetLinkedPictures();
  bundledButton.hidden = true;
  picturesNote.textContent = 'The bundled pictures.';
  restart();
  screen.focus();
});

againButton.addEventListener('click', () => {
  restart();
  screen.focus();
});

// Links that carry pictures: the fragment holds each picture as name=data, the data
// its bytes compressed (raw deflate) in base64url. A picture of a text screen (4,007
// bytes) takes a kilobyte or two. A link to the viewer starts with the field "view="
// (no file's data is empty) and carries the viewer's files, a .zip as it is. The
// fragment never goes to the server.
const kViewerField = 'view';
// Deflate makes no data smaller than a 1,032nd of itself, so files of more than that
// many times the longest address never fit in a link, and are not read to find out.
const kMostDeflateRatio = 1032;
async function throughStream(blob, transform) {
  return new Uint8Array(await new Response(blob.stream().pipeThrough(transform)).arrayBuffer());
}

function toBase64Url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary).replaceAll('+', '-').replaceAll('/', '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error('a picture\'s data is not base64url');
  const binary = atob(text.replaceAll('-', '+').replaceAll('_', '/'));
  return Uint8Array.from(binary, (character) => character.charCodeAt(0));
}

// The bytes that `compressed` inflates to, up to `limit` of them: inflating stops
// there, however much more the data would make.
async function inflateUpTo(compressed, limit) {
  const reader = new Blob([compressed]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
  const bytes = new Uint8Array(limit);
  let length = 0;
  while (length < limit) {
    const { done, value } = await reader.read();
    if (done) return bytes.slice(0, length);
    bytes.set(value.subarray(0, limit - length), length);
    length += Math.min(value.length, limit - length);
  }
  await reader.cancel();
  return bytes;
}

// A link to the page with `files` ({ name, data }), for the viewer or the show.
async function linkTo(files, forViewer) {
  const base = location.origin + location.pathname;
  if (files.length === 0) return base;
  const fields = await Promise.all(files.map(async ({ name, data }) => (
    [name, toBase64Url(await throughStream(data, new CompressionStream('deflate-raw')))])));
  return `${base}#${new URLSearchParams(forViewer ? [[kViewerField, ''], ...fields] : fields)}`;
}

// The most bytes of a file the module reads (platform::kMostFileBytes).
function mostFileBytes() {
  return slideshow._slideshow_most_file_bytes();
}

// The names of the address's fragment and what they are for: the viewer's files
// ({ name, data, zip }, inflated no further than the module reads a file, so that one
// too large still shows as one), or, of them, the pictures the show reads; none when
// it has none.
async function linkedPictures() {
  const fields = [...new URLSearchParams(location.hash.slice(1))];
  const forViewer = fields.length > 0 && fields[0][0] === kViewerField && fields[0][1] === '';
  if (forViewer) fields.shift();
  const names = fields.map(([name]) => name);
  for (const name of names) if (!isFileName(name)) throw new Error(`"${name}" is no file name`);
  if (forViewer) {
    const { zips } = inputsOf(names);
    const inputs = await Promise.all(fields.map(async ([name, data], i) => (
      { name, data: new Blob([await inflateUpTo(fromBase64Url(data), mostFileBytes() + 1)]), zip: zips[i] })));
    return { names, forViewer, inputs };
  }
  const pictures = await Promise.all(filesToRead(names).map(async ({ chosen }) => {
    const [name, data] = fields[chosen];
    return { name, data: new Blob([await inflateUpTo(fromBase64Url(data), kPictureExtent)]) };
  }));
  return { names, pictures };
}

// Pictures chosen afresh make the fragment's stale.
function forgetLinkedPictures() {
  if (location.hash !== '') history.replaceState(null, '', location.pathname + location.search);
}

function kilobytes(characters) {
  return (characters / 1024).toFixed(1);
}

shareButton.addEventListener('click', async () => {
  const forViewer = mode === 'view';
  const files = forViewer ? viewing.inputs : ownPictures;
  const whose = forViewer ? 'Your files' : 'Your pictures';
  const bytes = files.reduce((sum, { data }) => sum + data.size, 0);
  const link = bytes > kLongestAddress * kMostDeflateRatio ? null : await linkTo(files, forViewer);
  shareBox.hidden = false;
  if (link === null || link.length > kLongestAddress) {
    shareLink.value = '';
    const size = link === null ? 'a link' : `a link of ${kilobytes(link.length)} KB`;
    shareNote.textContent = `${whose} make ${size}, more than the ${kilobytes(kLongestAddress)} KB a link to ` +
      `${forViewer ? 'the viewer' : 'the show'} may have: share the files instead.`;
    return;
  }
  shareLink.value = link;
  shareLink.select();
  try {
    await navigator.clipboard.writeText(link);
    shareNote.textContent = 'Copied.';
  } catch {
    shareNote.textContent = 'Copy it from the box.';
  }
});

// The screen as it is now, in the frame's own pixels, as a PNG file to keep.
let screenshotAddress = null;
screenshotButton.addEventListener('click', () => {
  frame.toBlob((png) => {
    if (screenshotAddress !== null) URL.revokeObjectURL(screenshotAddress);
    screenshotAddress = URL.createObjectURL(png);
    const download = document.createElement('a');
    download.href = screenshotAddress;
    download.download = 'slideshow.png';
    download.click();
  }, 'image/png');
});

// What keeps the page from starting the show at this address, if anything.
function addressProblem() {
  if (location.protocol === 'file:') {
    return 'The show runs only from a web server: a page opened as a file may not fetch the PC it runs ' +
      '(slideshow.wasm). Open it through scripts/web or any web server.';
  }
  if (location.href.length > kLongestAddress) {
    return `This link is too long: ${kilobytes(location.href.length)} KB, more than the ` +
      `${kilobytes(kLongestAddress)} KB a link to the show may have.`;
  }
  return '';
}

screen.focus();
const unfit = addressProblem();
// The module, once loaded; the page's pictures wait for it.
const moduleLoaded = unfit !== '' ? new Promise(() => {}) : createSlideshow(
  { page: { waitForKeys, showFrame, showText, showsBlink, playSamples, ended, showStatus, showShape, readPackFile } }).then((module) => {
  slideshow = module;
  // The file picker offers the files the page takes, as the module knows them.
  picker.accept = slideshow.UTF8ToString(slideshow._slideshow_extensions());
});
if (unfit !== '') {
  showProblem(unfit);
  statusLine.textContent = 'The show has not started.';
} else {
  moduleLoaded.then(
    async () => {
      let linked = { names: [], pictures: [] };
      let unreadable = '';
      try {
        linked = await linkedPictures();
      } catch (error) {
        unreadable = `The pictures of this link cannot be read (${error.message}): the bundled ones take their place.`;
      }
      if (linked.forViewer) await viewFiles(linked.inputs, 'The files of the link');
      else if (linked.names.length > 0) await showPictures(linked.names, linked.pictures, 'The pictures of the link');
      else run();
      if (unreadable !== '') showProblem(unreadable);
    },
    (error) => showProblem(`The PC could not start in this browser: ${error}`));
}
