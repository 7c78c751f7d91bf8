// The show in a web page: the entry that the page's script calls, and the browser's
// side of the page's front end. The page's script (page.js, beside it) hands the module its
// callbacks as `Module.page`.

#include <emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "art/formats.h"
#include "display/font.h"
#include "display/glyph_set.h"
#include "display/pixel_renderer.h"
#include "frontend/web/private/chosen_pictures.h"
#include "frontend/web/private/page_host.h"
#include "frontend/web/private/page_viewer.h"
#include "keys/key_notation.h"
#include "platform/clock.h"
#include "platform/whole_file.h"
#include "session/results.h"
#include "session/scripted_keys.h"
#include "session/scripted_typist.h"
#include "session/show.h"
#include "viewer/viewer.h"
#include "viewer/viewer_report.h"

namespace {

// Resolves when the page has a key or the time is up, to false when the page ends
// the run. Asyncify unwinds the machine's stack to hand control to the browser and
// rewinds it when the promise resolves.
EM_ASYNC_JS(int, PageWaitForKeys, (double milliseconds),
            { return await Module.page.waitForKeys(milliseconds) ? 1 : 0; });

EM_JS(void, PageShowFrame,
      (const uint8_t* rgba, int width, int height, int x, int y, int changedWidth, int changedHeight), {
          Module.page.showFrame(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
                                {x, y, width : changedWidth, height : changedHeight});
      });

EM_JS(void, PagePlaySamples, (const int16_t* samples, int count, double firstSample, int sampleRate),
      { Module.page.playSamples(HEAP16.subarray(samples >> 1, (samples >> 1) + count), firstSample, sampleRate); });

// The screen's rows, one to a line: no glyph is a line feed.
EM_JS(void, PageShowText, (const char* rows), { Module.page.showText(UTF8ToString(rows).split('\n')); });

EM_JS(int, PageShowsBlink, (), { return Module.page.showsBlink() ? 1 : 0; });

EM_JS(void, PageShowStatus, (const char* status), { Module.page.showStatus(UTF8ToString(status)); });

EM_JS(void, PageShowShape, (int width, int height), { Module.page.showShape(width, height); });

// Reads file `file` of the viewer's pack (web::PagePack): the page's script reads it
// from what the person gave, a file or one in a .zip (unpacked as it is read), no
// further than a byte past `mostBytes`. Returns the count of its bytes and leaves
// them in `*bytes`; -2 for a file larger than `mostBytes`, whose bytes stay with the
// script; or -1, leaving why it cannot be read in `*problem`. What it leaves is the
// module's to free.
EM_ASYNC_JS(int, PageReadPackFile, (int file, double mostBytes, uint8_t** bytes, char** problem), {
    try {
        const data = await Module.page.readPackFile(file, mostBytes + 1);
        if (data.length > mostBytes) return -2;
        const where = _malloc(Math.max(data.length, 1));
        HEAPU8.set(data, where);
        HEAPU32[bytes >> 2] = where;
        return data.length;
    } catch (error) {
        const text = String(error instanceof Error ? error.message : error);
        const size = lengthBytesUTF8(text) + 1;
        const where = _malloc(size);
        stringToUTF8(text, where, size);
        HEAPU32[problem >> 2] = where;
        return -1;
    }
});

// The run has ended: the report as JSON text (null when the run could not start),
// what went wrong that stopped it (empty when nothing did), to be shown under the
// canvas, and the note on a picture that ended it (empty when none did), such as
// "C:\DEMO1.PIC is demo1.pic: it does not start with FDh: it is no picture".
EM_JS(void, PageEnded, (const char* report, const char* problem, const char* note),
      { Module.page.ended(report ? UTF8ToString(report) : null, UTF8ToString(problem), UTF8ToString(note)); });

void ShowOnCanvas(const display::Framebuffer& frame, display::PixelRect changed) {
    PageShowFrame(frame.rgba.data(), frame.Width(), frame.Height(), changed.x, changed.y, changed.width,
                  changed.height);
}

// The glyphs of the canvas and of the last frame. The page has no font of its own
// to offer yet; one the person chose would come from the page's script as the bytes
// of a PSF file (a .psf.gz unpacked by the browser's DecompressionStream first),
// made a Font by display::ParsePsf and kept here for the runs that follow.
const display::Font& gPageFont = display::kVgaFont;

// The browser's side of the page: its key events, made PC keys as they come,
// between two looks of the machine's wait (web::PageKeys).
class BrowserPage final : public web::Page {
public:
    void ShowFrame(const display::Framebuffer& frame, display::PixelRect changed) override {
        ShowOnCanvas(frame, changed);
    }
    void PlaySamples(std::span<const int16_t> samples, uint64_t firstSample, uint32_t sampleRate) override {
        PagePlaySamples(samples.data(), static_cast<int>(samples.size()), static_cast<double>(firstSample),
                        static_cast<int>(sampleRate));
    }
    bool WaitForKeys(double milliseconds) override { return PageWaitForKeys(milliseconds) != 0; }
    std::vector<platform::KeyStroke> TakeKeys() override { return keys_.Take(); }
    void ShowText(const std::vector<std::string>& rows) override {
        std::string lines;
        for (std::size_t i = 0; i < rows.size(); ++i) lines += (i == 0 ? "" : "\n") + rows[i];
        PageShowText(lines.c_str());
    }
    bool ShowsBlink() const override { return PageShowsBlink() != 0; }
    int TakeScroll() override { return std::exchange(scroll_, 0); }
    void ShowStatus(const std::string& status) override { PageShowStatus(status.c_str()); }
    void ShowShape(int width, int height) override { PageShowShape(width, height); }

    // The page's key events, as they come.
    [[nodiscard]] web::PageKeys& Keys() { return keys_; }

    // The wheel turned `rows` rows, down when positive.
    void Scroll(int rows) { scroll_ += rows; }

    // A new run starts with no key held and none waiting.
    void Reset() {
        keys_ = {};
        scroll_ = 0;
    }

private:
    web::PageKeys keys_;
    int scroll_ = 0;
};

// The page's keys reach the run through the browser's entries, which find it here.
BrowserPage gBrowserPage;

// The person's pictures as slideshow_choose last made them: the folder they were
// written to and the memory files made of them, for every run on that folder.
struct ChosenDrive {
    std::filesystem::path folder;
    std::vector<platform::MemoryFile> memoryFiles;
};
ChosenDrive gChosen;

// What the address's ?ice= asks of bit 7 of an attribute: "1" is --ice, "0" or none
// (null) the machine's blink; nothing for any other value.
std::optional<platform::AttributeBit7> AddressIce(const char* ice) {
    const std::string_view value = ice != nullptr ? ice : "0";
    if (value == "0") return platform::AttributeBit7::Blink;
    if (value == "1") return platform::AttributeBit7::BackgroundIntensity;
    return std::nullopt;
}

// The page's machine, with drive C: at `drive`, a folder of the module's file system,
// bit 7 of an attribute as `bit7`, and the chosen pictures when they are there.
platform::MachineConfig PageMachine(const std::filesystem::path& drive, platform::AttributeBit7 bit7) {
    platform::MachineConfig machine;
    machine.drives[machine.defaultDrive] = drive;
    machine.attributeBit7 = bit7;
    if (!gChosen.folder.empty() && drive == gChosen.folder) machine.memoryFiles = gChosen.memoryFiles;
    return machine;
}

// Runs the show to its end with `host` and hands the page the end of the run: the
// last screen, drawn as the native screenshot draws it, the report, what went wrong
// and the note on the pictures. Nothing when the page abandoned the run for another,
// which wants nothing of this one.
void RunAndPublish(const session::ShowOptions& options, platform::Clock& clock, web::PageHost& host) {
    session::Show show(options, clock, host);
    const session::RunResults results(show, show.Run(), gPageFont);
    const session::Ending& ending = results.HowItEnded();
    if (ending.stop == session::Ending::Stop::Abandoned) return;
    host.Close(show.Machine());
    const display::Framebuffer last = results.LastFrame();
    ShowOnCanvas(last, display::WholeFrame(last));
    std::optional<session::PictureNote> note = results.NoteOnPictures();
    // The page's folders are its own: a person knows a file by its name.
    if (note) note->hostPath = std::filesystem::path(note->hostPath).filename().string();
    PageEnded(results.Report().c_str(), ending.fault.c_str(), note ? note->Text(display::GlyphSet()).c_str() : "");
}

// The viewer that runs, for the page's look at where it is.
const viewer::Viewer* gViewer = nullptr;

// The bytes of file `file` of the viewer's pack, read by the page's script, or
// nothing for one larger than `mostBytes`.
std::optional<std::vector<uint8_t>> ReadPackFile(std::size_t file, std::size_t mostBytes) {
    uint8_t* bytes = nullptr;
    char* problem = nullptr;
    const int count = PageReadPackFile(static_cast<int>(file), static_cast<double>(mostBytes), &bytes, &problem);
    const std::unique_ptr<uint8_t, decltype(&std::free)> ownedBytes(bytes, &std::free);
    const std::unique_ptr<char, decltype(&std::free)> ownedProblem(problem, &std::free);
    if (count == -1) throw viewer::PackError(problem);
    if (count < 0) return std::nullopt;
    return std::vector<uint8_t>(bytes, bytes + count);
}

// The lines of `text`, as the page's script hands over a list of names.
std::vector<std::string> Lines(const char* text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

}  // namespace

// Runs the show once with drive C: at `drive`, a folder of the module's file system.
// With `keys` (the address's key notation) the run is scripted as a native --keys
// run is (web::PageHost::Script), so that the page gives the report of the native run,
// and the page shows and plays the run as it goes; the person's keys count as well. `typeahead` is pressed during the program's first DOS call. `ice` is the
// address's ?ice=: "1" is --ice, "0" or none (null) the machine's blink.
extern "C" EMSCRIPTEN_KEEPALIVE void slideshow_run(const char* drive, const char* keys, const char* typeahead,
                                                   const char* ice) {
    session::ShowOptions options;
    const std::optional<platform::AttributeBit7> bit7 = AddressIce(ice);
    if (!bit7) {
        PageEnded(nullptr, ("The address's ice=" + std::string(ice) + ": it takes 1 or 0").c_str(), "");
        return;
    }
    options.machine = PageMachine(drive, *bit7);
    std::optional<std::vector<platform::KeyStroke>> scripted;
    try {
        options.typeahead = keys::ParseKeyNotation(typeahead);
        if (keys != nullptr) scripted = keys::ParseKeyNotation(keys);
    } catch (const keys::KeyNotationError& error) {
        PageEnded(nullptr, (std::string("The keys in the address: ") + error.what()).c_str(), "");
        return;
    }
    gBrowserPage.Reset();
    if (scripted) {
        platform::VirtualClock clock;
        web::PageHost host(gBrowserPage, gPageFont,
                           web::PageHost::Script{session::ScriptedTypist(session::ScriptedKeys(std::move(*scripted))),
                                                 clock});
        RunAndPublish(options, clock, host);
    } else {
        platform::RealClock clock;
        web::PageHost host(gBrowserPage, gPageFont);
        RunAndPublish(options, clock, host);
    }
}

// A key event of the page (web::PageKeys::Event): 1 when it is the PC's, so that
// the page keeps it from the browser.
extern "C" EMSCRIPTEN_KEEPALIVE int slideshow_key(const char* code, int down, const char* text, int modifiers) {
    return gBrowserPage.Keys().Event(code, down != 0, text, modifiers) ? 1 : 0;
}

// The person chose the files `names` (one a line, in the order chosen): which of them
// the page's script reads, and how far (web::FilesToRead), a line each: the file's
// place among the names and the most bytes to read, "0 81997". The text stays until
// the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* slideshow_files_to_read(const char* names) {
    static std::string told;
    told.clear();
    for (const web::FileToRead& file : web::FilesToRead(Lines(names)))
        told += std::to_string(file.chosen) + " " + std::to_string(file.mostBytes) + "\n";
    return told.c_str();
}

// The person chose the files `names` (one a line, in the order chosen), of which the
// page's script has written those it reads to `folder`: makes them the show's
// pictures for the runs on that folder, with the pictures of `bundled` for those no
// file became (web::ChoosePictures), for the screen that the address's `ice` asks
// for. Returns what became of each, for the page to show, on the first line, and the
// names of the files that are pictures now on the lines after. The text stays until
// the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* slideshow_choose(const char* folder, const char* bundled,
                                                             const char* names, const char* ice) {
    static std::string told;
    gChosen = {};
    platform::MachineConfig machine = PageMachine(folder, AddressIce(ice).value_or(platform::AttributeBit7::Blink));
    const web::ChosenPictures chosen = web::ChoosePictures(folder, Lines(names), bundled, machine);
    told = chosen.told;
    for (const std::string& name : chosen.shown) told += "\n" + name;
    gChosen = {folder, std::move(machine.memoryFiles)};
    return told.c_str();
}

// The person gave the files `names` (one a line, in the order given): what the page
// makes of them (web::ModeOf), "show" or "view" on the first line, and on a line for
// each name whether the viewer reads it as a .zip ("zip") or as a file ("file"). The
// text stays until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* slideshow_inputs(const char* names) {
    static std::string told;
    const std::vector<std::string> given = Lines(names);
    told = web::ModeOf(given) == web::PageMode::Show ? "show" : "view";
    for (const std::string& name : given) told += viewer::IsZipName(name) ? "\nzip" : "\nfile";
    return told.c_str();
}

// Views the pack that `description` describes (web::PagePack), its files read by the
// page's script as they are shown, until q quits or the page ends the viewer for
// another run. The page's caption shows the status line; the end, the viewer's report
// as the headless viewer's (or the reason there is nothing to view).
extern "C" EMSCRIPTEN_KEEPALIVE void slideshow_view(const char* description) {
    gBrowserPage.Reset();
    std::optional<viewer::Viewer> view;
    try {
        view.emplace(web::PagePack(description, ReadPackFile), web::kPageViewerScreen);
    } catch (const viewer::PackError& error) {
        PageEnded(nullptr, error.what(), "");
        return;
    }
    gViewer = &*view;
    platform::RealClock clock;
    const web::ViewerEnd end = web::RunViewer(*view, gBrowserPage, gPageFont, clock);
    gViewer = nullptr;
    if (end == web::ViewerEnd::Abandoned) return;
    PageEnded(viewer::BuildViewerReport(*view, "quit").dump().c_str(), "", "");
}

// The most bytes of a file the viewer reads (platform::kMostFileBytes), to which the
// page holds what it inflates of a link.
extern "C" EMSCRIPTEN_KEEPALIVE int slideshow_most_file_bytes() { return static_cast<int>(platform::kMostFileBytes); }

// The wheel over the screen turned `rows` rows, down when positive.
extern "C" EMSCRIPTEN_KEEPALIVE void slideshow_scroll(int rows) { gBrowserPage.Scroll(rows); }

// Where the viewer is, as the headless viewer's report tells it (its stop empty), or
// nothing when no viewer runs. The text stays until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* slideshow_viewer_report() {
    static std::string told;
    told = gViewer != nullptr ? viewer::BuildViewerReport(*gViewer, "").dump() : "";
    return told.c_str();
}

// The extensions of the files the page takes, for its file picker: the show's
// pictures, every format of art, and a pack's .zip: ".pic,.ans,...,.zip".
extern "C" EMSCRIPTEN_KEEPALIVE const char* slideshow_extensions() {
    static const std::string told = [] {
        std::string extensions = ".pic";
        for (const art::FormatRow& row : art::FormatTable()) {
            for (const std::string_view extension : row.extensions) extensions += ",." + std::string(extension);
        }
        return extensions + ",.zip";
    }();
    return told.c_str();
}
