// Pictures made to defeat the machine: a dozen bytes over the vector table, the BIOS
// data area or the script's code. Each run must end by itself, the way the machine
// allows, with its report written: never a crash, a hang or an escaped exception.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "end_to_end/run_program.h"
#include "support/temp_directory.h"

namespace end_to_end {
namespace {

// A far pointer as the vector table holds it: offset, then segment.
std::string Vector(uint16_t segment, uint16_t offset) {
    return {static_cast<char>(offset & 0xFF), static_cast<char>(offset >> 8), static_cast<char>(segment & 0xFF),
            static_cast<char>(segment >> 8)};
}

// The run-time's code segment, where its hooks are: the load paragraph 0110h and 0Bh.
constexpr uint16_t kRuntimeCode = 0x011B;
// The BIOS's lone IRET, where every vector that nothing else takes points.
constexpr uint16_t kBiosSegment = 0xF000;
constexpr uint16_t kBiosLoneIret = 0xFF53;

// The BIOS key ring at 0040:001E, 16 words, with its head and tail words before it.
std::string KeyRing(uint16_t head, uint16_t tail, char character, char scan) {
    std::string ring = {static_cast<char>(head & 0xFF), static_cast<char>(head >> 8), static_cast<char>(tail & 0xFF),
                        static_cast<char>(tail >> 8)};
    for (int slot = 0; slot < 16; ++slot) ring += std::string{character, scan};
    return ring;
}

TEST(HostilePicturesEndToEnd, EachEndsByItselfWithItsReport) {
    struct Row {
        const char* name;
        std::string picture;  // demo1.pic; there is no demo2.pic
        std::string keys;
        int exitStatus;
        std::string fault;    // the report's fault, when it ended in one
        std::string message;  // else a row of the final screen
    };
    const Row rows[] = {
        {"INT EFh pointed at the keyboard hook recurses on the first key",
         PictureFile(0x0000, 0x03BC, 4, Vector(kRuntimeCode, 0x0160)), "a", 70,
         "interrupts nested more than 32 deep: INT EFh, its vector 011B:0160 (KeyboardHook)", ""},
        {"INT 1Ch pointed at the BIOS timer entry recurses on the first tick, which the refusal's tone waits for",
         PictureFile(0x0000, 0x0070, 4, Vector(0xF000, 0xFEA5)), "{Up}", 70,
         "interrupts nested more than 32 deep: INT 1Ch, its vector F000:FEA5 (BIOS INT 08h)", ""},
        {"INT EFh pointed at the BIOS's lone IRET never ends the first key's IRQ 1, which shuts out every key after it",
         PictureFile(0x0000, 0x03BC, 4, Vector(kBiosSegment, kBiosLoneIret)), "a", 70,
         "IRQ 1 was in service for 1 s of machine time without an end of interrupt: INT 09h went to 011B:0160 "
         "(KeyboardHook)",
         ""},
        {"INT F0h pointed at the BIOS's lone IRET never ends the refusal tone's tick, with the speaker on",
         PictureFile(0x0000, 0x03C0, 4, Vector(kBiosSegment, kBiosLoneIret)), "{Up}", 70,
         "IRQ 0 was in service for 1 s of machine time without an end of interrupt: INT 08h went to 011B:0170 "
         "(ToneTimerHook)",
         ""},
        {"INT 10h pointed at the overflow hook fails the report of its own error",
         PictureFile(0x0000, 0x0040, 4, Vector(kRuntimeCode, 0x0110)), "", 70,
         "\"Overflow\" was raised while \"Overflow\" was being handled", ""},
        {"a key ring whose head and tail never meet types Esc, never waiting, until a second of it has passed",
         PictureFile(0x0040, 0x001A, 36, KeyRing(0x001E, 0x001F, '\x1B', '\x01')), "", 70,
         "the program took keys nobody typed for more than 1 s of machine time", ""},
        {"INT 16h pointed at the BIOS's lone IRET hands out its registers as keys, refused with tones for good",
         PictureFile(0x0000, 0x0058, 4, Vector(kBiosSegment, kBiosLoneIret)), "", 70,
         "the program took keys nobody typed for more than 1 s of machine time", ""},
        {"a key ring whose tail lies below it, never empty nor full, would refuse blank words for good",
         PictureFile(0x0040, 0x001A, 4, KeyRing(0x001E, 0x0001, ' ', ' ').substr(0, 4)), "", 70,
         "the BIOS key buffer's tail at 0040:001C is 0001h, outside the buffer (001Eh to 003Dh): it would give keys "
         "nobody typed",
         ""},
        {"a line table without its end is searched to the end of its segment",
         PictureFile(0x0110, 0x0000, 0, std::string(0x10000, '\xFF')), "{Enter}", 4, "",
         "File not found in line Internal Error - No Line Number"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const testing_support::TempDirectory drive;
        drive.Write("demo1.pic", row.picture);
        const ShowRun run = RunSlideshow({"--dir", drive.Path().string(), "--keys", row.keys});
        EXPECT_EQ(run.finished.exitStatus, row.exitStatus) << run.finished.errors;
        if (!row.fault.empty()) {
            EXPECT_EQ(run.report.at("stop"), "fault");
            EXPECT_EQ(run.report.at("fault"), row.fault);
            EXPECT_EQ(run.finished.errors, "slideshow: platform fault: " + row.fault + "\n");
        } else {
            EXPECT_EQ(run.report.at("stop"), "exit");
            EXPECT_NE(run.RowWith(row.message), 0) << "no row holds \"" << row.message << "\"";
        }
        // The speaker is never left on: a tone ends with the run, within the bound on
        // a line in service.
        for (const auto& tone : run.report.at("tones")) EXPECT_LE(tone.at("ms").get<double>(), 1000.0);
    }
}

TEST(HostilePicturesEndToEnd, ALongInputIsNoRunawayHoweverLongItsTonesSound) {
    // Ctrl-F is refused with two tones, 110 ms of machine time each time: 35,000
    // refusals are more than an hour of it, but every one comes after a key. The
    // report lists the first thousand tones and counts the rest, as the machine keeps
    // no more of them, however long the input.
    const testing_support::TempDirectory drive;
    drive.Write("demo1.pic", PictureFile(0xB800, 0, 2, "A\x07"));
    const ShowRun run = RunSlideshow({"--dir", drive.Path().string()}, std::string(35'000, '\x06'));
    EXPECT_EQ(run.report.at("stop"), "exit") << run.finished.errors;
    EXPECT_EQ(run.finished.exitStatus, 3) << "the break that follows the end of the input";
    EXPECT_NE(run.RowWith("*Break*"), 0);
    EXPECT_EQ(run.report.at("tones").size(), 1000u);
    EXPECT_EQ(run.report.at("tonesNotListed"), 69'000);
}

}  // namespace
}  // namespace end_to_end
