#include "picture_tool/private/picture_source.h"

#include <map>
#include <optional>
#include <sstream>

#include "text/cp437.h"
#include "display/shown_screen.h"
#include "session/host_text.h"
#include "text/utf8_decoder.h"

namespace picture_tool {
namespace {

constexpr int kRows = platform::kTextRows;

// A character of a glyph row: its code point and its bytes in the source.
struct SourceCharacter {
    char32_t codePoint = 0;
    std::string text;
};

std::vector<SourceCharacter> Decode(const std::string& text, int line) {
    text::Utf8Decoder decoder;
    std::vector<SourceCharacter> characters;
    std::string bytes;
    for (std::size_t at = 0; at < text.size(); ++at) {
        bytes += text[at];
        switch (decoder.Step(static_cast<uint8_t>(text[at]))) {
            case text::Utf8Decoder::Status::NeedMore: break;
            case text::Utf8Decoder::Status::Complete:
                characters.push_back({decoder.CodePoint(), std::move(bytes)});
                bytes.clear();
                break;
            default: throw SourceError(line, "not UTF-8 at byte " + std::to_string(at + 1));
        }
    }
    if (decoder.InCharacter()) throw SourceError(line, "not UTF-8: the line ends inside a character");
    return characters;
}

// The 25 rows of a section, with the line each is on.
struct Grid {
    std::vector<std::string> rows;
    int firstLine = 0;

    // "line L, NAME row R": where row `row` (from 0) of the grid is.
    [[nodiscard]] int LineOf(int row) const { return firstLine + row; }
};

// A legend's key and the line that gave it.
struct LegendEntry {
    uint8_t attribute = 0;
    int line = 0;
};

class SourceReader {
public:
    SourceReader(std::istream& in, int columns) : in_(in), columns_(columns) {}

    std::vector<uint8_t> Read() {
        std::string text;
        bool inLegend = false;
        while (NextLine(text)) {
            if (text == "glyphs" || text == "colours") {
                ReadGrid(text == "glyphs" ? glyphs_ : colours_, text);
                inLegend = false;
            } else if (text == "legend") {
                inLegend = true;
            } else if (text.empty() || text[0] == '#') {
                continue;
            } else if (inLegend) {
                ReadLegendLine(text);
            } else {
                throw SourceError(line_, "expected glyphs, colours, legend or a comment, not \"" + text + "\"");
            }
        }
        if (glyphs_.rows.empty() || colours_.rows.empty() || legend_.empty()) {
            std::string missing;
            for (const auto& [name, absent] :
                 {std::pair{"glyphs", glyphs_.rows.empty()}, std::pair{"colours", colours_.rows.empty()},
                  std::pair{"legend", legend_.empty()}}) {
                if (absent) missing += std::string(missing.empty() ? "" : ", ") + name;
            }
            throw SourceError(line_, "a picture needs glyphs, colours and a legend; this source has no " + missing);
        }
        return Cells();
    }

private:
    bool NextLine(std::string& text) {
        if (!std::getline(in_, text)) return false;
        ++line_;
        return true;
    }

    void ReadGrid(Grid& grid, const std::string& name) {
        if (!grid.rows.empty()) {
            throw SourceError(
                line_, "a second " + name + " section; the first begins on line " + std::to_string(grid.firstLine - 1));
        }
        grid.firstLine = line_ + 1;
        std::string text;
        for (int row = 0; row < kRows; ++row) {
            if (!NextLine(text)) {
                throw SourceError(line_,
                                  name + " needs 25 rows; the file ends after " + session::Counted(grid.rows.size(), "row"));
            }
            grid.rows.push_back(text);
        }
    }

    void ReadLegendLine(const std::string& text) {
        std::istringstream entry(text);
        std::string key, attribute;
        entry >> key >> attribute;
        if (key.size() != 1 || attribute.size() != 2 ||
            attribute.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) {
            throw SourceError(line_,
                              "a legend line is a key, two hexadecimal digits and a description, not \"" + text + "\"");
        }
        const auto [entryAt, added] = legend_.emplace(
            key[0], LegendEntry{static_cast<uint8_t>(std::stoi(attribute, nullptr, 16)), line_});
        if (!added) {
            throw SourceError(line_, "the key '" + key + "' is in the legend twice; it is first on line " +
                                         std::to_string(entryAt->second.line));
        }
    }

    // "glyphs row R": a row (from 0) of a grid, as the messages name it.
    static std::string RowName(const char* grid, int row) {
        return std::string(grid) + " row " + std::to_string(row + 1);
    }

    std::vector<uint8_t> Cells() const {
        const auto columns = static_cast<std::size_t>(columns_);
        const std::string wanted = "; a row of the " + std::to_string(columns_) + "-column screen takes ";
        std::vector<uint8_t> cells;
        for (int row = 0; row < kRows; ++row) {
            const int glyphLine = glyphs_.LineOf(row);
            const int colourLine = colours_.LineOf(row);
            const std::vector<SourceCharacter> characters = Decode(glyphs_.rows[row], glyphLine);
            if (characters.size() > columns) {
                throw SourceError(glyphLine, RowName("glyphs", row) + ": " + session::Counted(characters.size(), "glyph") +
                                                 wanted + "at most " + std::to_string(columns_));
            }
            const std::string& keys = colours_.rows[row];
            if (keys.size() != columns) {
                throw SourceError(colourLine, RowName("colours", row) + ": " + session::Counted(keys.size(), "colour key") +
                                                  wanted + std::to_string(columns_));
            }
            for (std::size_t column = 0; column < columns; ++column) {
                const std::string where = ", column " + std::to_string(column + 1) + ": ";
                const std::optional<uint8_t> code = column < characters.size()
                                                        ? text::UnicodeToCp437(characters[column].codePoint)
                                                        : uint8_t{' '};
                if (!code) {
                    throw SourceError(glyphLine, RowName("glyphs", row) + where + "'" + characters[column].text +
                                                     "' is no glyph of code page 437");
                }
                const auto key = legend_.find(keys[column]);
                if (key == legend_.end()) {
                    throw SourceError(colourLine, RowName("colours", row) + where + "the key '" +
                                                      std::string(1, keys[column]) + "' is not in the legend");
                }
                cells.push_back(*code);
                cells.push_back(key->second.attribute);
            }
        }
        return cells;
    }

    std::istream& in_;
    int columns_;
    int line_ = 0;
    Grid glyphs_, colours_;
    std::map<char, LegendEntry> legend_;
};

}  // namespace

SourceError::SourceError(int line, const std::string& what)
    : std::runtime_error("line " + std::to_string(line) + ": " + what) {}

std::vector<uint8_t> ReadPictureSource(std::istream& in, int columns) { return SourceReader(in, columns).Read(); }

}  // namespace picture_tool
