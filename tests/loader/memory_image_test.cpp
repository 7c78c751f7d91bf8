#include "loader/memory_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/file_layer.h"
#include "files/file_rig.h"
#include "picture_file/picture_file.h"
#include "platform/bios_data_area.h"

namespace loader {
namespace {

using files::FileRig;
using runtime::RunError;

constexpr uint16_t kTarget = 0x3000;

std::string Word(uint16_t value) { return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; }

std::string Picture(uint16_t segment, uint16_t offset, uint16_t length, const std::string& payload) {
    return "\xFD" + Word(segment) + Word(offset) + Word(length) + payload;
}

std::string Pattern(std::size_t length) {
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>(i * 13 + 1);
    return bytes;
}

// `length` bytes of memory from segment:offset, the offset wrapping.
std::string MemoryAt(const FileRig& rig, uint16_t segment, uint16_t offset, std::size_t length) {
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i) {
        bytes += static_cast<char>(rig.m.memory.Read8(segment, static_cast<uint16_t>(offset + i)));
    }
    return bytes;
}

TEST(MemoryImageTest, OneLoadMakesTheListedDosCallsAndLeavesTheCursorAlone) {
    FileRig rig;
    const std::string payload = Pattern(293);  // 300 bytes of file: three records
    rig.drive.Write("demo1.pic", Picture(kTarget, 0x0100, 293, payload));
    const platform::bda::CursorPosition cursor = rig.started.BiosCursor();
    const console::ConsoleState screen = rig.rt.console;

    LoadMemoryImage(rig.rt, rig.Name("demo1.pic"));
    EXPECT_EQ(rig.NewDosCalls(), (std::vector<uint8_t>{0x1A, 0x0F, 0x1A, 0x21, 0x1A, 0x21, 0x1A, 0x21, 0x1A, 0x10}));
    EXPECT_EQ(MemoryAt(rig, kTarget, 0x0100, 293), payload);
    EXPECT_EQ(rig.m.memory.Read8(kTarget, 0x0100 + 293), 0) << "nothing beyond the payload";
    EXPECT_EQ(rig.started.BiosCursor().row, cursor.row);
    EXPECT_EQ(rig.started.BiosCursor().column, cursor.column);
    EXPECT_EQ(rig.rt.console.row, screen.row);
    EXPECT_EQ(rig.rt.console.column, screen.column);
    EXPECT_TRUE(rig.rt.files.openFiles.empty());
}

TEST(MemoryImageTest, TheSecondLoadTakesBackTheRecordOfTheFirst) {
    FileRig rig;
    rig.drive.Write("demo1.pic", Picture(kTarget, 0, 4, "abcd"));
    rig.drive.Write("demo2.pic", Picture(kTarget, 4, 4, "efgh"));
    LoadMemoryImage(rig.rt, rig.Name("demo1.pic"));
    ASSERT_EQ(rig.rt.files.spareRecords.size(), 1u);
    const uint16_t block = rig.rt.files.spareRecords.front().block;
    const uint16_t spaceEnd = rig.rt.frame.stringSpaceEnd;

    LoadMemoryImage(rig.rt, rig.Name("demo2.pic"));
    EXPECT_EQ(rig.rt.frame.stringSpaceEnd, spaceEnd) << "no new block";
    ASSERT_EQ(rig.rt.files.spareRecords.size(), 1u);
    EXPECT_EQ(rig.rt.files.spareRecords.front().block, block);
    EXPECT_TRUE(rig.rt.files.openFiles.empty());
    EXPECT_EQ(MemoryAt(rig, kTarget, 0, 8), "abcdefgh");
}

TEST(MemoryImageTest, ThePayloadWrapsInsideItsSegment) {
    FileRig rig;
    const std::string payload = Pattern(32);
    rig.drive.Write("wrap.pic", Picture(kTarget, 0xFFF0, 32, payload));
    LoadMemoryImage(rig.rt, rig.Name("wrap.pic"));
    EXPECT_EQ(MemoryAt(rig, kTarget, 0xFFF0, 16), payload.substr(0, 16));
    EXPECT_EQ(MemoryAt(rig, kTarget, 0x0000, 16), payload.substr(16));
    EXPECT_EQ(MemoryAt(rig, kTarget + 0x1000, 0, 16), std::string(16, '\0')) << "never the next segment";
}

TEST(MemoryImageTest, ALengthOfZeroIsAWholeSegment) {
    FileRig rig;
    const std::string payload = Pattern(0x10000);
    rig.drive.Write("full.pic", Picture(kTarget, 0x8000, 0, payload));
    LoadMemoryImage(rig.rt, rig.Name("full.pic"));
    EXPECT_EQ(MemoryAt(rig, kTarget, 0x8000, 0x10000), payload);

    // 65,343 bytes of file read as 511 records: 65,401 payload bytes before the end.
    FileRig shortRig;
    shortRig.drive.Write("full.pic", Picture(kTarget, 0, 0, payload.substr(0, 65336)));
    shortRig.m.memory.Write8(kTarget, 65401, 0xEE);
    EXPECT_EQ(shortRig.Raised([&] { LoadMemoryImage(shortRig.rt, shortRig.Name("full.pic")); }),
              RunError::InputPastEnd);
    EXPECT_EQ(MemoryAt(shortRig, kTarget, 0, 65336), payload.substr(0, 65336));
    EXPECT_EQ(MemoryAt(shortRig, kTarget, 65336, 65), std::string(65, '\0'));
    EXPECT_EQ(shortRig.m.memory.Read8(kTarget, 65401), 0xEE) << "no byte stored past the end";
    EXPECT_TRUE(shortRig.rt.files.openFiles.empty()) << "the file is closed";
}

TEST(MemoryImageTest, AShortPayloadIsFilledFromTheLastRecordOrEndsTheLoad) {
    struct Row {
        const char* name;
        std::string file;
        std::optional<RunError> raised;
        std::string stored;  // memory from the target on; EEh was there before
    };
    const auto withMark = [](std::string bytes, std::size_t fileOffset) {
        bytes[fileOffset] = '\x1A';
        return bytes;
    };
    const Row rows[] = {
        {"the zeros of the record stand in", Picture(kTarget, 0, 20, "0123456789"), std::nullopt,
         "0123456789" + std::string(10, '\0') + "\xEE"},
        {"up to the record's end, then Input past end", Picture(kTarget, 0, 200, "0123456789"), RunError::InputPastEnd,
         "0123456789" + std::string(111, '\0') + "\xEE"},
        {"1Ah beginning the second record ends the file", withMark(Picture(kTarget, 0, 200, Pattern(200)), 128),
         RunError::InputPastEnd, Pattern(121) + "\xEE"},
        {"1Ah elsewhere is a payload byte", withMark(Picture(kTarget, 0, 200, Pattern(200)), 127), std::nullopt,
         withMark(Pattern(200), 120) + "\xEE"},
        {"bytes after the payload are never read", Picture(kTarget, 0, 3, "abc" + std::string(500, 'x')), std::nullopt,
         "abc\xEE"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FileRig rig;
        rig.drive.Write("demo1.pic", row.file);
        for (uint16_t i = 0; i < 256; ++i) rig.m.memory.Write8(kTarget, i, 0xEE);
        EXPECT_EQ(rig.Raised([&] { LoadMemoryImage(rig.rt, rig.Name("demo1.pic")); }), row.raised);
        EXPECT_EQ(MemoryAt(rig, kTarget, 0, row.stored.size()), row.stored);
        EXPECT_TRUE(rig.rt.files.openFiles.empty()) << "the file is closed";
    }
}

// The picture file as the hosts tell it stops where the loader does: the same
// verdict, and as many payload bytes stored before an end mark, at every record's
// start of a screen's picture and at the edges of the last record.
TEST(MemoryImageTest, ThePictureFileStopsWhereTheLoaderDoes) {
    struct Row {
        std::string name;
        std::string file;
    };
    const std::string screen = Picture(kTarget, 0, 4000, Pattern(4000));
    std::vector<Row> rows = {
        {"a whole screen", screen},
        {"an empty file", ""},
        {"no marker", "hello"},
        {"the last record's zeros make up the payload", Picture(kTarget, 0, 121, Pattern(50))},
        {"past the last record", Picture(kTarget, 0, 122, Pattern(50))},
    };
    for (std::size_t record = picture_file::kRecordBytes; record < screen.size();
         record += picture_file::kRecordBytes) {
        std::string marked = screen;
        marked[record] = '\x1A';
        rows.push_back({"1Ah at byte " + std::to_string(record), marked});
        marked[record] = '\x1B';
        marked[record + 1] = '\x1A';
        rows.push_back({"1Ah at byte " + std::to_string(record + 1), marked});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FileRig rig;
        rig.drive.Write("demo1.pic", row.file);
        for (uint16_t i = 0; i < 4001; ++i) rig.m.memory.Write8(kTarget, i, 0xEE);
        const std::optional<RunError> raised = rig.Raised([&] { LoadMemoryImage(rig.rt, rig.Name("demo1.pic")); });
        const picture_file::Reading reading = picture_file::ReadAsLoader(
            std::vector<uint8_t>(row.file.begin(), row.file.end()));
        switch (reading.fault) {
            case picture_file::Reading::Fault::None: EXPECT_EQ(raised, std::nullopt); break;
            case picture_file::Reading::Fault::Empty:
            case picture_file::Reading::Fault::NoMarker: EXPECT_EQ(raised, RunError::BadFileMode); break;
            case picture_file::Reading::Fault::CutShort: EXPECT_EQ(raised, RunError::InputPastEnd); break;
        }
        if (reading.endMarkAt) {
            const auto stored = static_cast<uint16_t>(*reading.endMarkAt - picture_file::kHeaderBytes);
            EXPECT_EQ(reading.payloadInFile, stored);
            EXPECT_EQ(MemoryAt(rig, kTarget, 0, stored), row.file.substr(picture_file::kHeaderBytes, stored));
            EXPECT_EQ(rig.m.memory.Read8(kTarget, stored), 0xEE) << "nothing stored from the end mark on";
        }
    }
}

TEST(MemoryImageTest, FailuresRaiseTheirErrorsAndLeaveMemoryAlone) {
    struct Row {
        const char* name;
        std::string fileName;
        std::string file;  // demo1.pic's bytes, or nothing written when empty and not `empty`
        bool writeFile;
        uint8_t printers;
        RunError raised;
        std::size_t spareRecords;  // the record of an open that went as far as the device
        bool deadRecord;
    };
    const std::string good = Picture(kTarget, 0, 4, "abcd");
    const Row rows[] = {
        {"a malformed name", "1:demo1.pic", good, true, 0, RunError::BadFileNumber, 0, false},
        {"a malformed name in the extension", "demo1.p.c", good, true, 0, RunError::BadFileNumber, 0, false},
        {"long options after COM1:", "COM1:" + std::string(65, 'x'), good, true, 0, RunError::BadFileName, 0, false},
        {"a serial port", "COM2:", good, true, 0, RunError::DeviceUnavailable, 0, false},
        {"the cassette", "CAS1:", good, true, 0, RunError::DeviceUnavailable, 0, false},
        {"a printer without a port", "LPT1:", good, true, 0, RunError::DeviceUnavailable, 0, false},
        {"the screen, which only writes", "SCRN:", good, true, 0, RunError::BadFileMode, 0, false},
        {"a printer that is there", "LPT1:", good, true, 1, RunError::BadFileMode, 0, false},
        {"the keyboard is opened and closed again", "KYBD:", good, true, 0, RunError::BadFileName, 1, false},
        {"in any case", "kybd:", good, true, 0, RunError::BadFileName, 1, false},
        {"a missing file", "demo1.pic", "", false, 0, RunError::FileNotFound, 0, true},
        {"a first byte other than FDh", "demo1.pic", "\xFE" + good.substr(1), true, 0, RunError::BadFileMode, 1, false},
        {"an empty file", "demo1.pic", "", true, 0, RunError::BadFileMode, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FileRig rig(row.printers);
        if (row.writeFile) rig.drive.Write("demo1.pic", row.file);
        EXPECT_EQ(rig.Raised([&] { LoadMemoryImage(rig.rt, rig.Name(row.fileName)); }), row.raised);
        EXPECT_EQ(MemoryAt(rig, kTarget, 0, 4), std::string(4, '\0'));
        EXPECT_EQ(rig.rt.files.spareRecords.size(), row.spareRecords);
        ASSERT_EQ(rig.rt.files.openFiles.size(), row.deadRecord ? 1u : 0u);
        if (row.deadRecord) {
            EXPECT_EQ(rig.rt.files.openFiles.front().mode, files::OpenMode::Dead);
        }
        EXPECT_EQ(rig.m.dos.Files().OpenHostFiles(), 0u);
    }
}

TEST(MemoryImageTest, NoMemoryForTheRecordIsOutOfMemory) {
    FileRig rig;
    rig.drive.Write("demo1.pic", Picture(kTarget, 0, 4, "abcd"));
    rig.rt.frame.stringSpaceEnd = static_cast<uint16_t>(rig.rt.frame.stringSpaceStart + 100);
    EXPECT_EQ(rig.Raised([&] { LoadMemoryImage(rig.rt, rig.Name("demo1.pic")); }), RunError::OutOfMemory);
    EXPECT_TRUE(rig.rt.files.openFiles.empty());
    EXPECT_TRUE(rig.NewDosCalls().empty());
}

TEST(MemoryImageTest, ADriveThatIsNotReadyIsRaisedByTheCriticalErrorHook) {
    FileRig rig;
    std::filesystem::remove_all(rig.drive.Path());
    EXPECT_EQ(rig.Raised([&] { LoadMemoryImage(rig.rt, rig.Name("demo1.pic")); }), RunError::DiskNotReady);
    ASSERT_EQ(rig.rt.files.openFiles.size(), 1u) << "the open was abandoned with its record";
    files::CloseAllFiles(rig.rt);
    EXPECT_TRUE(rig.rt.files.openFiles.empty());
}

// INT 21h as DOS has it, but the random read after `goodReads` others meets a disk
// error, which DOS reports through INT 24h before it fails the call.
struct FailingRead {
    FailingRead(FileRig& rig, int goodReads) {
        constexpr platform::FarAddress kAt{0x0060, 0x0020};
        platform::Machine& m = rig.m;
        m.RegisterRoutine(kAt, "INT 21h with a failing read", [&m, goodReads](platform::Registers& r) mutable {
            if (r.ah() != 0x21 || goodReads-- != 0) {
                m.dos.Services(r);
                return;
            }
            platform::Registers critical;
            critical.set_ah(0x06 | 0x08 | 0x10);  // the data area; fail and retry allowed
            critical.set_al(2);                   // drive C:
            critical.di = 0x0C;                   // general failure
            m.Interrupt(0x24, critical);
            r.set_al(0xFF);
        });
        m.SetVector(0x21, kAt);
    }
};

TEST(MemoryImageTest, ADiskErrorInTheCopyLeavesTheFileOpenForTheEndToClose) {
    FileRig rig;
    const std::string payload = Pattern(293);  // 300 bytes of file: three records
    rig.drive.Write("demo1.pic", Picture(kTarget, 0, 293, payload));
    const FailingRead failing(rig, 1);  // the open's read of the first record goes well
    EXPECT_EQ(rig.Raised([&] { LoadMemoryImage(rig.rt, rig.Name("demo1.pic")); }), RunError::DiskMediaError);
    EXPECT_EQ(MemoryAt(rig, kTarget, 0, 122), payload.substr(0, 121) + '\0') << "the first record's bytes stay";
    ASSERT_EQ(rig.rt.files.openFiles.size(), 1u);
    EXPECT_EQ(rig.rt.files.openFiles.front().mode, files::OpenMode::Input);
    EXPECT_EQ(rig.m.dos.Files().OpenHostFiles(), 1u);

    (void)rig.NewDosCalls();
    files::CloseAllFiles(rig.rt);
    EXPECT_EQ(rig.NewDosCalls(), (std::vector<uint8_t>{0x1A, 0x10}));
    EXPECT_TRUE(rig.rt.files.openFiles.empty());
    EXPECT_EQ(rig.m.dos.Files().OpenHostFiles(), 0u);
}

TEST(MemoryImageTest, ANameWithoutPeriodGetsTheBasExtension) {
    struct Row {
        const char* name;
        const char* hostFile;
    };
    const Row rows[] = {
        {"pic1", "pic1.BAS"}, {"demo1.", "demo1"},        {"ABCDEFGHIJK", "ABCDEFGH.BAS"},
        {"KYBD", "KYBD.BAS"}, {"demo1.pic", "demo1.pic"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FileRig rig;
        rig.drive.Write(row.hostFile, Picture(kTarget, 0, 2, "ok"));
        EXPECT_EQ(rig.Raised([&] { LoadMemoryImage(rig.rt, rig.Name(row.name)); }), std::nullopt);
        EXPECT_EQ(MemoryAt(rig, kTarget, 0, 2), "ok");
    }
}

TEST(MemoryImageTest, LoadAtTakesTheCurrentSegmentAndTheGivenOffset) {
    FileRig rig;
    rig.drive.Write("demo1.pic", Picture(0xB800, 0, 3, "abc"));
    const std::string screen = MemoryAt(rig, 0xB800, 0, 3);
    LoadMemoryImageAt(rig.rt, rig.Name("demo1.pic"), 0x0A80);
    EXPECT_EQ(MemoryAt(rig, rig.rt.frame.currentSegment, 0x0A80, 3), "abc");
    EXPECT_EQ(MemoryAt(rig, 0xB800, 0, 3), screen) << "the header's address is not used";
}

TEST(MemoryImageTest, SaveWritesHeaderPayloadEndMarkAndFillerToTheRecord) {
    FileRig rig;
    const std::string screen = Pattern(4000);
    for (uint16_t i = 0; i < 4000; ++i) rig.m.memory.Write8(0xB800, i, static_cast<uint8_t>(screen[i]));
    rig.rt.frame.currentSegment = 0xB800;
    SaveMemoryImage(rig.rt, rig.Name("shot.pic"), 0, 4000);

    const std::string file = rig.drive.Read("shot.pic");
    ASSERT_EQ(file.size(), 4096u) << "32 whole records";
    const std::string written = Picture(0xB800, 0, 4000, screen) + "\x1A";
    EXPECT_EQ(file.substr(0, written.size()), written);
    // The last record's buffer still held the record before it.
    EXPECT_EQ(file.substr(written.size()), file.substr(written.size() - 128, 4096 - written.size()));

    for (uint16_t i = 0; i < 4000; ++i) rig.m.memory.Write8(0xB800, i, 0);
    LoadMemoryImage(rig.rt, rig.Name("shot.pic"));
    EXPECT_EQ(MemoryAt(rig, 0xB800, 0, 4000), screen);
}

TEST(MemoryImageTest, SaveToADeviceIsRefused) {
    struct Row {
        const char* name;
        RunError raised;
    };
    const Row rows[] = {{"KYBD:", RunError::BadFileMode}, {"SCRN:", RunError::BadFileName}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FileRig rig;
        EXPECT_EQ(rig.Raised([&] { SaveMemoryImage(rig.rt, rig.Name(row.name), 0, 16); }), row.raised);
        EXPECT_TRUE(rig.rt.files.openFiles.empty());
        EXPECT_TRUE(std::filesystem::is_empty(rig.drive.Path()));
    }
}

}  // namespace
}  // namespace loader
