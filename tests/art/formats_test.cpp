// Which format a file is, and what is no art.

#include "art/formats.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "editor_pieces.h"
#include "pieces.h"

namespace art {
namespace {

using namespace art_pieces;
using Kind = Recognised::Kind;

TEST(FormatsTest, FormatForName) {
    struct NameCase {
        const char* name;
        std::optional<Format> format;
    };
    const NameCase cases[] = {
        {"piece.ans", Format::Ansi},   {"PIECE.ANS", Format::Ansi},    {"x.ice", Format::Ansi},
        {"bbs.pcb", Format::PcBoard},  {"screen.BIN", Format::Binary}, {"a.xb", Format::XBin},
        {"a.xbin", Format::XBin},      {"art.adf", Format::Artworx},   {"art.idf", Format::IceDraw},
        {"art.tnd", Format::Tundra},   {"readme.txt", Format::Text},   {"info.asc", Format::Text},
        {"release.NFO", Format::Text}, {"FILE_ID.DIZ", Format::Text},  {"dir.ans/piece", std::nullopt},
        {"noextension", std::nullopt}, {"picture.pic", std::nullopt},  {"trailing.", std::nullopt},
        {"logo.AVT", Format::Avatar},  {"WELCOME1.BBS", Format::Wildcat}, {"gfile.msg", std::nullopt},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatForName(c.name), c.format);
    }
}

TEST(FormatsTest, TheTableHasARowForEachFormatInItsOrder) {
    ASSERT_EQ(FormatTable().size(), 13u);
    for (const FormatRow& row : FormatTable()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(&RowOf(row.format), &row);
        EXPECT_STREQ(FormatName(row.format), row.name);
        // A format that no name is kept for is found by its content.
        EXPECT_TRUE(!row.extensions.empty() || row.sniff.contentShows);
        for (const std::string_view extension : row.extensions) {
            EXPECT_EQ(FormatForName("x." + std::string(extension)), row.format) << extension;
        }
        EXPECT_NE(row.read, nullptr);
    }
    EXPECT_STREQ(FormatName(Format::Tundra), "TundraDraw");
    EXPECT_NE(RowOf(Format::Ansi).write, nullptr);
    EXPECT_NE(RowOf(Format::Binary).write, nullptr);
    EXPECT_NE(RowOf(Format::XBin).write, nullptr);
}

Bytes WithRecord(const Bytes& content, uint8_t dataType, uint8_t fileType) {
    Sauce sauce;
    sauce.dataType = dataType;
    sauce.fileType = fileType;
    return Sauced(content, sauce);
}

TEST(FormatsTest, RecogniseByNameMarkerSignatureRecordOrContent) {
    struct Row {
        const char* name;
        const char* fileName;
        Bytes file;
        Kind kind;
        Format format;  // of art
    };
    const Bytes marked = {0xFD, 0x41};
    const Row rows[] = {
        {".PIC in any case, whatever it holds", "demo1.Pic", Of("hello"), Kind::Picture, {}},
        {"FDh first, no extension", "picture", marked, Kind::Picture, {}},
        {"FDh first, an extension of no art format", "screen.img", marked, Kind::Picture, {}},
        {"FDh first in a BIN, whose first character it is", "piece.bin", marked, Kind::Art, Format::Binary},
        {"the extension decides", "piece.bin", Of("\x1B[31mhello"), Kind::Art, Format::Binary},
        {"text is art by its name, however plain", "notes.txt", Of("just words\n"), Kind::Art, Format::Text},
        {"an XBin signature", "piece", PlainXBin(), Kind::Art, Format::XBin},
        {"a TundraDraw signature", "piece", TundraScreen(), Kind::Art, Format::Tundra},
        {"an iCE Draw signature", "piece", IceDrawScreen(CodeFont(16)), Kind::Art, Format::IceDraw},
        {"SAUCE's ANSi", "piece", WithRecord(Of("plain"), sauce::kCharacter, sauce::kAnsi), Kind::Art, Format::Ansi},
        {"SAUCE's ANSiMation", "piece", WithRecord(Of("plain"), sauce::kCharacter, sauce::kAnsimation), Kind::Art,
         Format::Ansi},
        {"SAUCE's ASCII", "piece", WithRecord(Of("\x1B[31m"), sauce::kCharacter, sauce::kAscii), Kind::Art,
         Format::Text},
        {"SAUCE's PCBoard", "piece", WithRecord(Of("plain"), sauce::kCharacter, sauce::kPcBoard), Kind::Art,
         Format::PcBoard},
        {"SAUCE's TundraDraw", "piece", WithRecord(Of("plain"), sauce::kCharacter, sauce::kTundra), Kind::Art,
         Format::Tundra},
        {"SAUCE's binary text", "piece", WithRecord(Of("ab"), sauce::kBinaryText, 40), Kind::Art, Format::Binary},
        {"SAUCE's XBin", "piece", WithRecord(Of("ab"), sauce::kXBin, 0), Kind::Art, Format::XBin},
        {"an escape sequence", "piece", Of("hi \x1B[1mthere"), Kind::Art, Format::Ansi},
        {"an @X code", "piece", Of("@X1Fhello"), Kind::Art, Format::PcBoard},
        {"SAUCE's Avatar", "piece", WithRecord(Of("plain"), sauce::kCharacter, sauce::kAvatar), Kind::Art,
         Format::Avatar},
        {"Avatar's ^V^A", "piece", Of("\x0C\x16\x01\x1Fhello"), Kind::Art, Format::Avatar},
        {"Avatar's ^V^H", "piece", Of("\x16\x08\x01\x01hello"), Kind::Art, Format::Avatar},
        {"a Renegade pipe code", "piece", Of("|15hello"), Kind::Art, Format::Renegade},
        {"a Ctrl-A code", "logon.msg", Of("\x01hhello"), Kind::Art, Format::CtrlA},
        {"a Wildcat code", "piece", Of("@1F@hello"), Kind::Art, Format::Wildcat},
        {"WWIV's heart and a digit in a .msg", "gfile.msg", Of("\x03" "5hello"), Kind::Art, Format::Wwiv},
        {"ANSI's escapes come first", "piece", Of("|15\x1B[1mhello"), Kind::Art, Format::Ansi},
        {"a broken record says nothing", "piece", Of("\x1B[1m\x1ASAUCE00"), Kind::Art, Format::Ansi},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Recognised recognised = Recognise(row.fileName, row.file);
        EXPECT_EQ(recognised.kind, row.kind);
        if (row.kind == Kind::Art) {
            EXPECT_EQ(recognised.format, row.format);
        }
    }
}

TEST(FormatsTest, WhatNothingShowsToBeArtIsRefusedWithOneMessage) {
    const std::string none =
        "it is no picture (it does not start with FDh) and no art that its name or content shows: the name of a "
        "piece ends in .ans, .ice, .pcb, .bin, .xb, .xbin, .adf, .idf, .tnd, .txt, .asc, .nfo, .diz, .avt or .bbs";
    struct Row {
        const char* name;
        const char* fileName;
        Bytes file;
        std::string message;
    };
    const Row rows[] = {
        {"plain text without a name that says so", "notes", Of("just words\n"), none},
        {"text with codes that are none", "piece", Of("hello @Xz \x1B"), none},
        {"an extension of no format", "photo.png", Of("\x89PNG\r\n"), none},
        {"an escape sequence among NUL bytes", "core",
         Of(std::string("\x7F"
                        "ELF\0\0\x1B[",
                        8)),
         none},
        {"a record of a type no format has", "piece", WithRecord(Of("plain"), sauce::kCharacter, 6), none},
        // Codes that plain text may hold: a form feed, a ^V that begins no code, an
        // @ or pipe without a code's digits.
        {"codes that text may hold show no format", "piece", Of("page\x0Cnext\x16 |24 |x1 @1F @ \x03x \x01~"),
         none},
        {"an empty file, whatever its name", "empty.ans", {}, "it is empty: no picture or piece of art"},
        {"an empty picture", "demo1.pic", {}, "it is empty: no picture or piece of art"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            (void)Recognise(row.fileName, row.file);
            ADD_FAILURE() << "recognised";
        } catch (const ArtError& e) {
            EXPECT_EQ(e.what(), row.message);
        }
    }
}

}  // namespace
}  // namespace art
