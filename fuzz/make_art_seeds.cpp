// make_art_seeds DIR: the tests' editor pieces as first inputs for the art fuzz
// targets, DIR/art_FORMAT/PIECE for each. A fuzzer would take long to grow an
// input past the palette and font that ADF and IDF files begin with; from a
// whole piece it mutates the cells at once. The pieces that make the stream
// readers work hardest come too, with a record that makes them the widest, so
// that a reader grown slow on them is found at once. The page's intake targets
// take them two at a time, named, as the page hands a person's files on.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "art/editor_pieces.h"
#include "art/hostile_pieces.h"

namespace {

struct Seed {
    const char* target;
    std::string name;
    art_pieces::Bytes bytes;
};

// The fuzz target of a stream format, and the extension of its files.
struct StreamTarget {
    const char* target;
    const char* extension;
};

StreamTarget TargetOf(art::Format format) {
    switch (format) {
        case art::Format::PcBoard: return {"art_pcboard", ".pcb"};
        case art::Format::Tundra: return {"art_tundra", ".tnd"};
        case art::Format::Avatar: return {"art_avatar", ".avt"};
        case art::Format::CtrlA: return {"art_ctrla", ".msg"};
        default: return {"art_ansi", ".ans"};
    }
}

// An input of the page's intake targets: each file's name on a line of its own,
// then its bytes up to a line of its own that holds a NUL.
art_pieces::Bytes PageIntake(const std::string& firstName, const art_pieces::Bytes& first,
                             const std::string& secondName, const art_pieces::Bytes& second) {
    const art_pieces::Bytes end = {'\n', 0, '\n'};
    return art_pieces::Joined(
        {art_pieces::Of(firstName + "\n"), first, end, art_pieces::Of(secondName + "\n"), second});
}

art_pieces::Bytes XBinWithFont() {
    art_pieces::XBinParts parts(40, 10, art_pieces::PatternCells(40, 10, false));
    parts.font = art_pieces::CodeFont(8, 512);
    parts.glyphHeight = 8;
    parts.compressed = true;
    return art_pieces::XBinFile(parts);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_art_seeds DIR\n");
        return 2;
    }
    const art_pieces::Bytes font = art_pieces::CodeFont(16);
    std::vector<Seed> seeds = {
        {"art_ansi", "framed.ans", art_pieces::FramedScreenAnsi()},
        {"art_ansi", "ice.ans", art_pieces::IceColorsAnsi()},
        {"art_ansi", "narrow.ans", art_pieces::NarrowAnsi()},
        {"art_pcboard", "screen.pcb", art_pieces::PcBoardScreen()},
        {"art_text", "release.nfo", art_pieces::NfoText()},
        {"art_binary", "screen.bin", art_pieces::ScreenBinary()},
        {"art_xbin", "palette.xb", art_pieces::PaletteXBin()},
        {"art_xbin", "plain.xb", art_pieces::PlainXBin()},
        {"art_xbin", "font.xb", XBinWithFont()},
        {"art_artworx", "screen.adf", art_pieces::ArtworxScreen(font)},
        {"art_icedraw", "screen.idf", art_pieces::IceDrawScreen(font)},
        {"art_tundra", "screen.tnd", art_pieces::TundraScreen()},
        {"art_avatar", "screen.avt", art_pieces::CodesScreen(art::Format::Avatar)},
        {"art_renegade", "screen.asc", art_pieces::CodesScreen(art::Format::Renegade)},
        {"art_ctrla", "screen.msg", art_pieces::CodesScreen(art::Format::CtrlA)},
        {"art_wildcat", "screen.bbs", art_pieces::CodesScreen(art::Format::Wildcat)},
        {"art_wwiv", "screen.msg", art_pieces::CodesScreen(art::Format::Wwiv)},
    };
    // Enough repeats that a reader that sweeps its canvas for each takes seconds.
    constexpr std::size_t kHostileBytes = 2048;
    const art::Sauce widest = art_pieces::AnsiRecord(art_hostile::kWidth, art::kMaxHeight);
    int hostile = 0;
    for (const art_hostile::HostilePattern& pattern : art_hostile::HostilePatterns()) {
        const StreamTarget target = TargetOf(pattern.format);
        seeds.push_back({target.target, "hostile-" + std::to_string(++hostile) + target.extension,
                         art_pieces::Sauced(art_hostile::HostilePieceOfSize(pattern, kHostileBytes), widest)});
    }
    // Each piece with the next, so that every piece is a first and a second.
    const std::size_t pieces = seeds.size();
    for (std::size_t first = 0; first < pieces; ++first) {
        const Seed& a = seeds[first];
        const Seed& b = seeds[(first + 1) % pieces];
        const art_pieces::Bytes intake = PageIntake(a.name, a.bytes, b.name, b.bytes);
        for (const char* target : {"page_intake", "page_link"}) {
            seeds.push_back({target, "pair-" + std::to_string(first + 1), intake});
        }
    }
    for (const Seed& seed : seeds) {
        const std::filesystem::path directory = std::filesystem::path(argv[1]) / seed.target;
        std::filesystem::create_directories(directory);
        std::ofstream file(directory / seed.name, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
        if (!file) {
            std::fprintf(stderr, "make_art_seeds: cannot write %s\n", (directory / seed.name).c_str());
            return 1;
        }
    }
    return 0;
}
