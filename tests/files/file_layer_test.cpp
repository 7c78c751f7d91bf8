#include "files/file_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/file_rig.h"
#include "platform/bios_data_area.h"

namespace files {
namespace {

using runtime::RunError;

constexpr uint8_t kNumber = 1;

ParsedName Named(const std::string& text) { return ParseFileName(text, NameFlavour::Open); }

// Every byte up to the end of the file.
std::string ReadToEnd(FileRig& rig, FileRecord& record) {
    std::string bytes;
    for (std::optional<uint8_t> byte; (byte = ReadByte(rig.rt, record));) bytes += static_cast<char>(*byte);
    return bytes;
}

// A lookup of file kNumber, whose record is dead, finds nothing, asks DOS nothing and
// leaves the record spare for the next open.
void ExpectTheDeadRecordDiscarded(FileRig& rig) {
    EXPECT_EQ(FindFile(rig.rt, kNumber), nullptr) << "a dead record is found no more";
    EXPECT_TRUE(rig.rt.files.openFiles.empty());
    EXPECT_EQ(rig.rt.files.spareRecords.size(), 1u);
    EXPECT_TRUE(rig.NewDosCalls().empty());
}

std::string Pattern(std::size_t length) {
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>('A' + i % 26);
    return bytes;
}

TEST(FileLayerTest, ReadByteEndsTheFileAtTheEndOfItsRecordsOrAtAnEndMarkThatBeginsOne) {
    struct Row {
        const char* name;
        std::string file;
        std::string read;
    };
    const auto with = [](std::string bytes, std::size_t at) {
        bytes[at] = '\x1A';
        return bytes;
    };
    const std::string record = Pattern(128);
    const Row rows[] = {
        {"a 300-byte file reads as 384, filled up with zeros", Pattern(300), Pattern(300) + std::string(84, '\0')},
        {"1Ah at 128 ends the file after 128 bytes", with(Pattern(256), 128), Pattern(128)},
        {"1Ah at 256 ends it after 256", with(Pattern(300), 256), Pattern(256)},
        {"1Ah at 0 is data", with(Pattern(128), 0), with(Pattern(128), 0)},
        {"1Ah at 127 is data", with(Pattern(128), 127), with(Pattern(128), 127)},
        {"1Ah at 129 is data", with(Pattern(256), 129), with(Pattern(256), 129)},
        {"an empty file ends at once", "", ""},
        {"a file of whole records", Pattern(256), Pattern(256)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FileRig rig;
        rig.drive.Write("data.bin", row.file);
        FileRecord& opened = OpenFile(rig.rt, kNumber, OpenMode::Input, Named("DATA.BIN"), 0);
        EXPECT_EQ(ReadToEnd(rig, opened), row.read);
        (void)rig.NewDosCalls();
        EXPECT_EQ(ReadByte(rig.rt, opened), std::nullopt) << "the end is reported again";
        EXPECT_TRUE(rig.NewDosCalls().empty()) << "without asking DOS";
    }
}

TEST(FileLayerTest, AnInputOpenReadsTheFirstRecordAndTheRestComeOneCallARecord) {
    FileRig rig;
    rig.drive.Write("data.bin", Pattern(300));
    FileRecord& record = OpenFile(rig.rt, kNumber, OpenMode::Input, Named("data.bin"), 0);
    EXPECT_EQ(rig.NewDosCalls(), (std::vector<uint8_t>{0x1A, 0x0F, 0x1A, 0x21}));
    EXPECT_EQ(record.mode, OpenMode::Input);
    EXPECT_EQ(record.bufferCount, 128);
    EXPECT_EQ(record.recordCounter, 1);
    EXPECT_EQ(record.width, 255);
    for (int i = 0; i < 129; ++i) (void)ReadByte(rig.rt, record);
    EXPECT_EQ(rig.NewDosCalls(), (std::vector<uint8_t>{0x1A, 0x21}));
    CloseFile(rig.rt, kNumber);
    EXPECT_EQ(rig.NewDosCalls(), (std::vector<uint8_t>{0x1A, 0x10}));
    EXPECT_EQ(FindFile(rig.rt, kNumber), nullptr);
    EXPECT_EQ(rig.m.dos.Files().OpenHostFiles(), 0u);
}

TEST(FileLayerTest, ClosingAnOutputFileWritesTheEndMarkInAWholeRecord) {
    struct Row {
        const char* name;
        std::string written;
        std::string file;
    };
    const Row rows[] = {
        {"a few bytes, the rest of the new record zeros", "abc", "abc\x1A" + std::string(124, '\0')},
        {"nothing but the end mark", "", "\x1A" + std::string(127, '\0')},
        // The buffer is not cleared between records, so the last one ends in older bytes.
        {"exactly 128 bytes get a second record", Pattern(128), Pattern(128) + "\x1A" + Pattern(128).substr(1)},
        {"a second record that is partly new", Pattern(130), Pattern(130) + "\x1A" + Pattern(128).substr(3)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FileRig rig;
        FileRecord& record = OpenFile(rig.rt, kNumber, OpenMode::Output, Named("OUT.DAT"), 0);
        EXPECT_EQ(rig.NewDosCalls(), (std::vector<uint8_t>{0x1A, 0x19, 0x13, 0x16}));
        for (const char c : row.written) WriteByte(rig.rt, record, static_cast<uint8_t>(c));
        CloseFile(rig.rt, kNumber);
        EXPECT_EQ(rig.drive.Read("OUT.DAT"), row.file);
    }
}

TEST(FileLayerTest, WriteByteCountsTheColumn) {
    FileRig rig;
    FileRecord& record = OpenFile(rig.rt, kNumber, OpenMode::Output, Named("OUT.DAT"), 0);
    for (const char c : std::string("ab\x07"
                                    "c"))
        WriteByte(rig.rt, record, static_cast<uint8_t>(c));
    EXPECT_EQ(record.column, 3) << "a control character takes no column";
    WriteByte(rig.rt, record, '\r');
    EXPECT_EQ(record.column, 0);
}

// INT 21h as DOS has it, but for the random write, whose answer is given.
struct RandomWriteAnswer {
    RandomWriteAnswer(FileRig& rig, uint8_t answer) {
        constexpr platform::FarAddress kAt{0x0060, 0x0000};
        platform::Machine& m = rig.m;
        m.RegisterRoutine(kAt, "INT 21h with a given random write", [&m, answer](platform::Registers& r) {
            if (r.ah() == 0x22) {
                r.set_al(answer);
            } else {
                m.dos.Services(r);
            }
        });
        m.SetVector(0x21, kAt);
    }
};

TEST(FileLayerTest, WriteRecordTurnsTheRandomWritesResultIntoErrors) {
    struct Row {
        const char* name;
        uint8_t result;
        std::optional<RunError> raised;
        bool givenUp;
    };
    const Row rows[] = {
        {"written", 0x00, std::nullopt, false},
        {"a device error", 0x03, RunError::DeviceIoError, false},
        {"too many files", 0x05, RunError::TooManyFiles, false},
        {"the disk is full", 0x01, RunError::DiskFull, true},
        {"the record would wrap its segment", 0x02, RunError::DiskFull, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FileRig rig;
        FileRecord& record = OpenFile(rig.rt, kNumber, OpenMode::Output, Named("OUT.DAT"), 0);
        const RandomWriteAnswer answer(rig, row.result);
        WriteByte(rig.rt, record, 'x');
        (void)rig.NewDosCalls();
        EXPECT_EQ(rig.Raised([&] { WriteRecord(rig.rt, record); }), row.raised);
        EXPECT_EQ(record.bufferCount, 0);
        EXPECT_EQ(record.recordCounter, row.raised ? 0 : 1);
        EXPECT_EQ(rig.NewDosCalls(), row.givenUp ? (std::vector<uint8_t>{0x1A, 0x10}) : (std::vector<uint8_t>{0x1A}));
        EXPECT_EQ(record.mode, row.givenUp ? OpenMode::Dead : OpenMode::Output);
        if (row.givenUp) ExpectTheDeadRecordDiscarded(rig);
    }
}

TEST(FileLayerTest, OpenFileRefusesANumberOrAFileThatIsOpenAlready) {
    FileRig rig;
    rig.drive.Write("a.dat", "a");
    (void)OpenFile(rig.rt, 1, OpenMode::Input, Named("a.dat"), 0);
    EXPECT_EQ(rig.Raised([&] { (void)OpenFile(rig.rt, 1, OpenMode::Input, Named("b.dat"), 0); }),
              RunError::FileAlreadyOpen);
    EXPECT_EQ(rig.Raised([&] { (void)OpenFile(rig.rt, 2, OpenMode::Output, Named("C:a.dat"), 0); }),
              RunError::FileAlreadyOpen)
        << "the same file on the drive named";
    EXPECT_EQ(rig.Raised([&] { (void)OpenFile(rig.rt, 3, OpenMode::Append, Named("a.dat"), 0); }),
              RunError::FileAlreadyOpen);
    EXPECT_EQ(rig.Raised([&] { (void)OpenFile(rig.rt, 4, OpenMode::Input, Named("a.dat"), 0); }), std::nullopt)
        << "reading it twice is no conflict";
    EXPECT_EQ(rig.drive.Read("a.dat"), "a");
}

TEST(FileLayerTest, OpenFileChecksTheNumberThenTheDeviceThenTheModeThenMemory) {
    struct Row {
        const char* name;
        const char* file;
        OpenMode mode;
        bool numberOpen;  // file 1 is open already
        RunError raised;
    };
    const Row rows[] = {
        {"the number before the device", "COM1:", OpenMode::Input, true, RunError::FileAlreadyOpen},
        {"the device before the mode", "LPT2:", OpenMode::Input, false, RunError::DeviceUnavailable},
        {"the mode before memory", "SCRN:", OpenMode::Input, false, RunError::BadFileMode},
        {"memory before the disk", "missing.dat", OpenMode::Input, false, RunError::OutOfMemory},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FileRig rig(1);  // one printer port
        rig.drive.Write("a.dat", "a");
        if (row.numberOpen) (void)OpenFile(rig.rt, 1, OpenMode::Input, Named("a.dat"), 0);
        // No room for a record: only an open that gets that far can tell.
        rig.rt.frame.stringSpaceEnd = rig.rt.frame.stringSpaceStart;
        EXPECT_EQ(rig.Raised([&] { (void)OpenFile(rig.rt, 1, row.mode, Named(row.file), 0); }), row.raised);
    }
}

TEST(FileLayerTest, AFailedOpenLeavesADeadRecordThatTheNextLookupDiscards) {
    struct Row {
        const char* name;
        OpenMode mode;
        const char* file;
        RunError raised;
    };
    const Row rows[] = {
        {"a missing input file", OpenMode::Input, "missing.dat", RunError::FileNotFound},
        {"a create that fails", OpenMode::Output, "a?.dat", RunError::TooManyFiles},
        {"a random create that fails", OpenMode::Random, "a?.dat", RunError::TooManyFiles},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FileRig rig;
        EXPECT_EQ(rig.Raised([&] { (void)OpenFile(rig.rt, kNumber, row.mode, Named(row.file), 0); }), row.raised);
        ASSERT_EQ(rig.rt.files.openFiles.size(), 1u);
        EXPECT_EQ(rig.rt.files.openFiles.front().mode, OpenMode::Dead);
        (void)rig.NewDosCalls();
        ExpectTheDeadRecordDiscarded(rig);
    }
}

TEST(FileLayerTest, RecordsOfClosedFilesAreTakenAgainWhenLargeEnough) {
    FileRig rig;
    rig.drive.Write("a.dat", "a");
    const uint16_t spaceEnd = rig.rt.frame.stringSpaceEnd;
    const uint16_t first = OpenFile(rig.rt, 1, OpenMode::Input, Named("a.dat"), 0).block;
    EXPECT_EQ(rig.rt.frame.stringSpaceEnd, spaceEnd - 165) << "the block is the top of string space";
    EXPECT_EQ(first, rig.rt.frame.stringSpaceEnd);
    CloseFile(rig.rt, 1);
    EXPECT_EQ(OpenFile(rig.rt, 2, OpenMode::Input, Named("a.dat"), 0).block, first);
    CloseFile(rig.rt, 2);

    // A random file needs its field buffer too, which the spare block lacks.
    FileRecord& random = OpenFile(rig.rt, 3, OpenMode::Random, Named("r.dat"), 0);
    EXPECT_EQ(random.recordLength, 128) << "a record length of 0 is 128";
    EXPECT_EQ(random.blockSize, 165 + 128);
    EXPECT_NE(random.block, first);
    EXPECT_TRUE(rig.drive.Exists("r.dat")) << "random creates a missing file";
    CloseFile(rig.rt, 3);
    EXPECT_EQ(OpenFile(rig.rt, 4, OpenMode::Input, Named("a.dat"), 0).block, random.block)
        << "the newest spare record that is large enough";
}

TEST(FileLayerTest, NoRoomForARecordIsOutOfMemory) {
    FileRig rig;
    rig.rt.frame.stringSpaceEnd = static_cast<uint16_t>(rig.rt.frame.stringSpaceStart + 164);
    EXPECT_EQ(rig.Raised([&] { (void)OpenFile(rig.rt, kNumber, OpenMode::Input, Named("a.dat"), 0); }),
              RunError::OutOfMemory);
    EXPECT_TRUE(rig.rt.files.openFiles.empty());
    EXPECT_TRUE(rig.NewDosCalls().empty());
    rig.rt.frame.stringSpaceEnd = static_cast<uint16_t>(rig.rt.frame.stringSpaceStart + 165);
    rig.drive.Write("a.dat", "a");
    EXPECT_EQ(rig.Raised([&] { (void)OpenFile(rig.rt, kNumber, OpenMode::Input, Named("a.dat"), 0); }), std::nullopt);
}

TEST(FileLayerTest, AppendGoesOnWhereTheDataEnds) {
    FileRig rig;
    const auto write = [&](OpenMode mode, const std::string& bytes) {
        FileRecord& record = OpenFile(rig.rt, kNumber, mode, Named("log.txt"), 0);
        for (const char c : bytes) WriteByte(rig.rt, record, static_cast<uint8_t>(c));
        CloseFile(rig.rt, kNumber);
    };
    write(OpenMode::Append, "abc");
    EXPECT_EQ(rig.rt.files.spareRecords.front().mode, OpenMode::Output) << "append to no file writes a new one";
    EXPECT_EQ(rig.drive.Read("log.txt"), "abc\x1A" + std::string(124, '\0'));
    write(OpenMode::Append, "de");
    EXPECT_EQ(rig.drive.Read("log.txt"), "abcde\x1A" + std::string(122, '\0'));
    write(OpenMode::Append, Pattern(130));
    EXPECT_EQ(rig.drive.Read("log.txt").substr(0, 136), "abcde" + Pattern(130) + "\x1A");
    EXPECT_EQ(rig.drive.Read("log.txt").size(), 256u);
}

TEST(FileLayerTest, ReadingAnOutputFileOrWritingAnInputFileIsABadFileMode) {
    FileRig rig;
    rig.drive.Write("in.dat", "x");
    FileRecord& in = OpenFile(rig.rt, 1, OpenMode::Input, Named("in.dat"), 0);
    FileRecord& out = OpenFile(rig.rt, 2, OpenMode::Output, Named("out.dat"), 0);
    EXPECT_EQ(rig.Raised([&] { WriteByte(rig.rt, in, 'x'); }), RunError::BadFileMode);
    EXPECT_EQ(rig.Raised([&] { (void)ReadByte(rig.rt, out); }), RunError::BadFileMode);
}

TEST(FileLayerTest, RandomFilesMoveTheBytesOfTheirFieldBuffer) {
    FileRig rig;
    FileRecord& record = OpenFile(rig.rt, kNumber, OpenMode::Random, Named("r.dat"), 3);
    for (const char c : std::string("abc")) WriteByte(rig.rt, record, static_cast<uint8_t>(c));
    EXPECT_EQ(rig.Raised([&] { WriteByte(rig.rt, record, 'd'); }), RunError::FieldOverflow);
    record.fieldPosition = 0;
    EXPECT_EQ(ReadByte(rig.rt, record), 'a');
    EXPECT_EQ(ReadByte(rig.rt, record), 'b');
    EXPECT_EQ(ReadByte(rig.rt, record), 'c');
    EXPECT_EQ(rig.Raised([&] { (void)ReadByte(rig.rt, record); }), RunError::FieldOverflow);
}

TEST(FileLayerTest, NamedDevicesOpenInTheModesTheyAcceptWithoutCallingDos) {
    struct Row {
        const char* name;
        const char* device;
        OpenMode mode;
        std::optional<RunError> raised;
        OpenMode kept;
    };
    const Row rows[] = {
        {"the keyboard reads", "KYBD:", OpenMode::Input, std::nullopt, OpenMode::Input},
        {"the keyboard does not write", "KYBD:", OpenMode::Output, RunError::BadFileMode, OpenMode::Dead},
        {"the screen writes", "SCRN:", OpenMode::Output, std::nullopt, OpenMode::Output},
        {"the screen takes random as output", "scrn:", OpenMode::Random, std::nullopt, OpenMode::Output},
        {"the screen does not read", "SCRN:", OpenMode::Input, RunError::BadFileMode, OpenMode::Dead},
        {"the screen does not append", "SCRN:", OpenMode::Append, RunError::BadFileMode, OpenMode::Dead},
        {"a printer that is there writes", "LPT1:", OpenMode::Output, std::nullopt, OpenMode::Output},
        {"and takes random as random", "LPT1:", OpenMode::Random, std::nullopt, OpenMode::Random},
        {"a printer does not read", "LPT1:", OpenMode::Input, RunError::BadFileMode, OpenMode::Dead},
        {"a printer without a port is not there", "LPT2:", OpenMode::Output, RunError::DeviceUnavailable,
         OpenMode::Dead},
        {"the cassette is not there", "CAS1:", OpenMode::Input, RunError::DeviceUnavailable, OpenMode::Dead},
        {"nor are the serial ports", "COM1:", OpenMode::Output, RunError::DeviceUnavailable, OpenMode::Dead},
        {"nor the second one", "COM2:9600", OpenMode::Input, RunError::DeviceUnavailable, OpenMode::Dead},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FileRig rig(1);  // one printer port
        EXPECT_EQ(rig.Raised([&] { (void)OpenFile(rig.rt, kNumber, row.mode, Named(row.device), 0); }), row.raised);
        EXPECT_TRUE(rig.NewDosCalls().empty());
        // A refused mode is refused before a record is taken.
        ASSERT_EQ(rig.rt.files.openFiles.size(), row.raised ? 0u : 1u);
        if (row.raised) continue;
        EXPECT_EQ(rig.rt.files.openFiles.front().mode, row.kept);
        CloseFile(rig.rt, kNumber);
        EXPECT_TRUE(rig.NewDosCalls().empty());
        EXPECT_EQ(rig.rt.files.spareRecords.size(), 1u);
    }
}

TEST(FileLayerTest, EachDeviceServesTheSlotsOfItsTable) {
    struct Row {
        const char* name;
        const char* device;
        DeviceSlot slot;
        std::optional<RunError> raised;
    };
    const Row rows[] = {
        {"the disk fills every slot", "X", DeviceSlot::EndOfFileTest, std::nullopt},
        {"the disk's last slot", "X", DeviceSlot::Width, std::nullopt},
        {"the keyboard reads", "KYBD:", DeviceSlot::ReadCharacter, std::nullopt},
        {"the keyboard puts back", "KYBD:", DeviceSlot::PutBack, std::nullopt},
        {"the keyboard has no width", "KYBD:", DeviceSlot::Width, RunError::IllegalFunctionCall},
        {"the keyboard does not write", "KYBD:", DeviceSlot::WriteCharacter, RunError::IllegalFunctionCall},
        {"the screen writes", "SCRN:", DeviceSlot::WriteCharacter, std::nullopt},
        {"the screen has a column", "SCRN:", DeviceSlot::CurrentColumn, std::nullopt},
        {"the screen does not read", "SCRN:", DeviceSlot::ReadCharacter, RunError::IllegalFunctionCall},
        {"the screen has no length", "SCRN:", DeviceSlot::Length, RunError::IllegalFunctionCall},
        {"a printer sets its width", "LPT1:", DeviceSlot::SetWidth, std::nullopt},
        {"a printer transfers no records", "LPT1:", DeviceSlot::RecordTransfer, RunError::IllegalFunctionCall},
        {"a missing device has no table at all", "LPT3:", DeviceSlot::Open, RunError::DeviceUnavailable},
        {"nor has the cassette", "CAS1:", DeviceSlot::Close, RunError::DeviceUnavailable},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FileRig rig(1);
        EXPECT_EQ(rig.Raised([&] { (void)OperationsFor(rig.rt, Named(row.device).DeviceCode(), row.slot); }),
                  row.raised);
    }
}

TEST(FileLayerTest, CloseAllFilesClosesNewestFirstAndDeadRecordsCostNothing) {
    FileRig rig;
    rig.drive.Write("a.dat", "a");
    CloseAllFiles(rig.rt);
    CloseFile(rig.rt, 7);
    EXPECT_TRUE(rig.NewDosCalls().empty()) << "nothing open, nothing to do";

    (void)OpenFile(rig.rt, 1, OpenMode::Input, Named("a.dat"), 0);
    (void)rig.Raised([&] { (void)OpenFile(rig.rt, 2, OpenMode::Input, Named("gone.dat"), 0); });
    (void)OpenFile(rig.rt, 3, OpenMode::Input, Named("a.dat"), 0);
    (void)rig.NewDosCalls();
    CloseAllFiles(rig.rt);
    EXPECT_EQ(rig.NewDosCalls(), (std::vector<uint8_t>{0x1A, 0x10, 0x1A, 0x10}));
    EXPECT_TRUE(rig.rt.files.openFiles.empty());
    ASSERT_EQ(rig.rt.files.spareRecords.size(), 3u);
    EXPECT_EQ(rig.rt.files.spareRecords.front().number, 1) << "the oldest file is closed last";
    EXPECT_EQ(rig.m.dos.Files().OpenHostFiles(), 0u);
}

// INT 17h as the BIOS has it, noting which printer each call initialises.
struct PrinterCalls {
    explicit PrinterCalls(platform::Machine& m) {
        constexpr platform::FarAddress kAt{0x0060, 0x0010};
        m.RegisterRoutine(kAt, "INT 17h noted", [this, &m](platform::Registers& r) {
            printers.push_back(r.dx);
            m.bios.Printer(r);
        });
        m.SetVector(0x17, kAt);
    }
    std::vector<uint16_t> printers;
};

TEST(FileLayerTest, StartDevicesInitialisesThePrintersThatHavePortsLastFirst) {
    struct Row {
        uint8_t ports;
        std::vector<uint16_t> initialised;
    };
    const Row rows[] = {{0, {}}, {1, {0}}, {2, {1, 0}}, {3, {2, 1, 0}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.ports));
        testing_support::TempDirectory unused;
        testing_support::TestRuntime t(FileRig::Config(unused, row.ports));
        const PrinterCalls calls(t.machine);
        StartDevices(t.rt);
        EXPECT_EQ(calls.printers, row.initialised);
        for (uint8_t printer = 0; printer < 3; ++printer) {
            EXPECT_EQ(t.rt.files.printerPresent[printer], printer < row.ports);
        }
    }
}

}  // namespace
}  // namespace files
