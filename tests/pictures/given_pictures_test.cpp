#include "pictures/given_pictures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "art/editor_pieces.h"
#include "art/picture.h"
#include "art/readers.h"
#include "support/temp_directory.h"

namespace pictures {
namespace {

using art_pieces::Bytes;
using testing_support::TempDirectory;

// A machine that starts in `videoMode`, whose bit 7 of an attribute does `bit7`.
platform::MachineConfig Machine(uint8_t videoMode, platform::AttributeBit7 bit7 = platform::AttributeBit7::Blink) {
    platform::MachineConfig machine;
    machine.videoMode = videoMode;
    machine.attributeBit7 = bit7;
    return machine;
}

// A picture file of the bundled pictures' form: B800:0000, 4000 bytes.
Bytes ScreenPicture() {
    Bytes file = {0xFD, 0x00, 0xB8, 0x00, 0x00, 0xA0, 0x0F};
    file.resize(file.size() + 4000, 0x1F);
    return file;
}

TEST(GivenPicturesTest, APictureIsTakenAsItIsAndArtAsThePictureToolImportsIt) {
    const Bytes picture = ScreenPicture();
    const GivenPicture asItIs = MakeGivenPicture("mine.pic", picture, Machine(3));
    EXPECT_EQ(asItIs.file, picture);
    EXPECT_TRUE(asItIs.notes.empty());
    // Even one the loader will refuse: the loader tells what is wrong with it.
    EXPECT_EQ(MakeGivenPicture("broken.pic", art_pieces::Of("GIF89a"), Machine(3)).file, art_pieces::Of("GIF89a"));

    struct Row {
        const char* name;
        const char* fileName;
        Bytes bytes;
        uint8_t videoMode;
        uint8_t pictureMode;  // the text mode the picture is for
    };
    const Row rows[] = {
        {"ANSI cut from 160 columns", "wide.ans", art_pieces::WideAnsi(), 3, 3},
        {"BIN of 30 rows, known by its extension", "wide.bin", art_pieces::WideBinary(), 3, 3},
        {"XBin with a palette of its own, known by its content", "palette", art_pieces::PaletteXBin(), 3, 3},
        {"the monochrome adapter's attributes", "tall.ans", art_pieces::TallAnsi(), 7, 7},
        {"40 columns", "narrow.ans", art_pieces::NarrowAnsi(), 1, 1},
        {"a graphics mode's text mode of its width", "narrow.ans", art_pieces::NarrowAnsi(), 5, 0},
        {"and of 80 columns", "framed.ans", art_pieces::FramedScreenAnsi(), 6, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const art::Piece piece = art::ReadPieceNamed(row.fileName, row.bytes);
        const art::Picture expected = art::MakePicture(piece, {.videoMode = row.pictureMode});
        const GivenPicture given = MakeGivenPicture(row.fileName, row.bytes, Machine(row.videoMode));
        EXPECT_EQ(given.file, expected.MemoryImage());
        std::vector<std::string> notes = piece.notes;
        notes.insert(notes.end(), expected.notes.begin(), expected.notes.end());
        EXPECT_EQ(given.notes, notes);
    }
    EXPECT_EQ(MakeGivenPicture("wide.ans", art_pieces::WideAnsi(), Machine(3)).notes,
              std::vector<std::string>{"cut from 160 to 80 columns"});
}

TEST(GivenPicturesTest, BrightBackgroundsNeedIceColoursWhereBit7Blinks) {
    constexpr auto kBlink = platform::AttributeBit7::Blink;
    constexpr auto kIntensity = platform::AttributeBit7::BackgroundIntensity;
    struct Row {
        const char* name;
        Bytes bytes;
        uint8_t videoMode;
        platform::AttributeBit7 bit7;
        bool needsIce;
        bool noted;  // a note tells that bit 7 shows otherwise than the piece means
    };
    const Row rows[] = {
        {"iCE colours with bright backgrounds", art_pieces::IceColorsAnsi(), 3, kBlink, true, true},
        {"the same where bit 7 is the background's intensity", art_pieces::IceColorsAnsi(), 3, kIntensity, false,
         false},
        {"the same on the monochrome adapter, which has none", art_pieces::IceColorsAnsi(), 7, kBlink, false, false},
        {"blink that is blink", art_pieces::TallAnsi(), 3, kBlink, false, false},
        {"blink where bit 7 is the background's intensity", art_pieces::TallAnsi(), 3, kIntensity, false, true},
        {"iCE colours without a bright background",
         art_pieces::Sauced(art_pieces::Of("dark"), art_pieces::AnsiRecord(80, 1, art::sauce::kIceColorsFlag)), 3,
         kBlink, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const GivenPicture given = MakeGivenPicture("piece.ans", row.bytes, Machine(row.videoMode, row.bit7));
        EXPECT_EQ(given.needsIceColors, row.needsIce);
        EXPECT_EQ(std::any_of(given.notes.begin(), given.notes.end(),
                              [](const std::string& note) { return note.find("iCE colours") != std::string::npos; }),
                  row.noted);
    }
    // A picture file tells it by the SAUCE record of its piece after the payload.
    const auto picture = [](uint8_t attribute, uint8_t flags) {
        Bytes file{0xFD, 0x00, 0xB8, 0x00, 0x00, 0xA0, 0x0F};
        for (int cell = 0; cell < 2000; ++cell) file.insert(file.end(), {0x20, attribute});
        return art_pieces::Sauced(file, art_pieces::AnsiRecord(80, 25, flags));
    };
    struct PictureRow {
        const char* name;
        Bytes bytes;
        platform::AttributeBit7 bit7;
        bool needsIce;
    };
    const PictureRow pictures[] = {
        {"a picture of bright backgrounds with iCE colours", picture(0x9F, art::sauce::kIceColorsFlag), kBlink, true},
        {"the same where bit 7 is the background's intensity", picture(0x9F, art::sauce::kIceColorsFlag), kIntensity,
         false},
        {"bright backgrounds, but no iCE colours in the record", picture(0x9F, 0), kBlink, false},
        {"iCE colours, but no bright background", picture(0x1F, art::sauce::kIceColorsFlag), kBlink, false},
    };
    for (const PictureRow& row : pictures) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MakeGivenPicture("piece.pic", row.bytes, Machine(3, row.bit7)).needsIceColors, row.needsIce);
    }
}

TEST(GivenPicturesTest, WhatCannotBeAPictureIsToldWhy) {
    struct Row {
        const char* name;
        const char* fileName;
        Bytes bytes;
        const char* reason;  // the start of the message
    };
    const Row rows[] = {
        {"no name and no content of art", "notes", art_pieces::Of("just words\n"), "it is no picture"},
        {"an extension of no art format", "photo.png", art_pieces::Of("\x89PNG\r\n"), "it is no picture"},
        {"broken art", "broken.xb", art_pieces::Of("XBIN\x1A"), "the file ends inside its header"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            (void)MakeGivenPicture(row.fileName, row.bytes, Machine(3));
            ADD_FAILURE() << "made a picture";
        } catch (const GivenPictureError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(row.reason)) << e.what();
        }
    }
    // Text is art by its name, however plain.
    EXPECT_NO_THROW((void)MakeGivenPicture("notes.txt", art_pieces::Of("just words\n"), Machine(3)));
}

TEST(GivenPicturesTest, AHostFileIsReadWholeWithItsTimeOrToldWhyNot) {
    const TempDirectory directory;
    const std::string ansi = "\x1B[1;31mred\r\n";
    directory.Write("red.ans", ansi);
    struct stat status {};
    ASSERT_EQ(stat((directory / "red.ans").c_str(), &status), 0);
    const GivenPicture given = ReadGivenPicture(directory / "red.ans", Machine(3));
    EXPECT_EQ(given.file, MakeGivenPicture("red.ans", art_pieces::Of(ansi), Machine(3)).file);
    EXPECT_EQ(given.modified, status.st_mtime);

    // Sparse: it takes no room on the disk.
    directory.Write("huge.bin", "");
    std::filesystem::resize_file(directory / "huge.bin", (64u << 20) + 1);
    struct Row {
        const char* name;
        std::filesystem::path path;
        const char* reason;
    };
    const Row rows[] = {
        {"a missing file", directory / "missing.ans", "no such file"},
        {"a directory", directory.Path(), "it is a directory"},
        {"a file larger than any piece", directory / "huge.bin", "it is larger than 64 MiB"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            (void)ReadGivenPicture(row.path, Machine(3));
            ADD_FAILURE() << "read a picture";
        } catch (const GivenPictureError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(row.reason)) << e.what();
        }
    }
}

TEST(GivenPicturesTest, ThePicturesGoOnTheDefaultDriveUnderTheShowsNames) {
    platform::MachineConfig machine;
    GivenPicture picture;
    picture.file = ScreenPicture();
    picture.modified = 1234;
    PutOnDefaultDrive(machine, 1, picture, "/home/me/b.pic");
    ASSERT_EQ(machine.memoryFiles.size(), 1u);
    const platform::MemoryFile& file = machine.memoryFiles[0];
    EXPECT_EQ(file.drive, machine.defaultDrive);
    EXPECT_EQ(file.name, platform::ShortNameOf("DEMO2.PIC"));
    EXPECT_EQ(file.bytes, picture.file);
    EXPECT_EQ(file.modified, 1234);
    EXPECT_EQ(file.origin, "/home/me/b.pic");

    EXPECT_EQ(ShowPicturePath(machine, 0), "C:\\DEMO1.PIC");
    machine.defaultDrive = 0;
    EXPECT_EQ(ShowPicturePath(machine, 1), "A:\\DEMO2.PIC");
}

TEST(GivenPicturesTest, ThePictureLineSaysWhatBecameOfTheFile) {
    GivenPicture picture;
    EXPECT_EQ(PictureLine(picture, "b.pic", "C:\\DEMO2.PIC"), "b.pic is C:\\DEMO2.PIC");
    picture.notes = {"cut from 160 to 80 columns", "shows rows 1-25 of 30"};
    EXPECT_EQ(PictureLine(picture, "a.bin", "C:\\DEMO1.PIC"),
              "a.bin is C:\\DEMO1.PIC: cut from 160 to 80 columns; shows rows 1-25 of 30");
}

}  // namespace
}  // namespace pictures
