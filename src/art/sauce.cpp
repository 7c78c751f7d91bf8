#include "art/sauce.h"

#include <algorithm>
#include <string_view>

#include "art/piece.h"
#include "art/private/bytes.h"
#include "text/cp437.h"
#include "text/utf8_decoder.h"

namespace art {
namespace {

constexpr std::string_view kRecordId = "SAUCE";
constexpr std::string_view kVersion = "00";
constexpr std::string_view kCommentId = "COMNT";
constexpr std::size_t kMaxComments = 255;

// Where each field of the record begins, and how long the text fields are.
namespace field {
constexpr std::size_t kVersion = 5;
constexpr std::size_t kTitle = 7, kTitleBytes = 35;
constexpr std::size_t kAuthor = 42, kAuthorBytes = 20;
constexpr std::size_t kGroup = 62, kGroupBytes = 20;
constexpr std::size_t kDate = 82, kDateBytes = 8;
constexpr std::size_t kFileSize = 90;
constexpr std::size_t kDataType = 94;
constexpr std::size_t kFileType = 95;
constexpr std::size_t kTypeInfo = 96;
constexpr std::size_t kComments = 104;
constexpr std::size_t kFlags = 105;
constexpr std::size_t kFontName = 106, kFontNameBytes = 22;
static_assert(kFontName + kFontNameBytes == sauce::kRecordBytes, "the fields fill the record");
}  // namespace field

// A text field: CP437 up to the first NUL, without the blanks that pad it.
std::string ReadText(std::span<const uint8_t> field) {
    const auto end = std::find(field.begin(), field.end(), uint8_t{0});
    auto last = end;
    while (last != field.begin() && *(last - 1) == ' ') --last;
    std::string text;
    for (auto byte = field.begin(); byte != last; ++byte) text += text::Cp437ToUtf8(*byte);
    return text;
}

// UTF-8 text as CP437, '?' for a character it lacks, as many as `size` bytes.
std::vector<uint8_t> ToCp437(std::string_view text, std::size_t size) {
    std::vector<uint8_t> bytes;
    text::Utf8Decoder decoder;
    for (const char byte : text) {
        if (bytes.size() == size) break;
        const text::Utf8Decoder::Status status = decoder.Step(static_cast<uint8_t>(byte));
        if (status == text::Utf8Decoder::Status::Complete) {
            const char32_t codePoint = decoder.CodePoint();
            bytes.push_back(codePoint < 0x80 ? static_cast<uint8_t>(codePoint)
                                             : text::UnicodeToCp437(codePoint).value_or('?'));
        } else if (status != text::Utf8Decoder::Status::NeedMore) {
            bytes.push_back('?');
        }
    }
    return bytes;
}

void WriteText(std::span<uint8_t> field, std::string_view text, uint8_t padding) {
    const std::vector<uint8_t> bytes = ToCp437(text, field.size());
    std::fill(std::copy(bytes.begin(), bytes.end(), field.begin()), field.end(), padding);
}

Sauce ReadRecord(std::span<const uint8_t> record) {
    Sauce sauce;
    sauce.title = ReadText(record.subspan(field::kTitle, field::kTitleBytes));
    sauce.author = ReadText(record.subspan(field::kAuthor, field::kAuthorBytes));
    sauce.group = ReadText(record.subspan(field::kGroup, field::kGroupBytes));
    sauce.date = ReadText(record.subspan(field::kDate, field::kDateBytes));
    sauce.fileSize = ReadLittle32(record, field::kFileSize);
    sauce.dataType = record[field::kDataType];
    sauce.fileType = record[field::kFileType];
    for (std::size_t info = 0; info < sauce.typeInfo.size(); ++info) {
        sauce.typeInfo[info] = ReadLittle16(record, field::kTypeInfo + 2 * info);
    }
    sauce.flags = record[field::kFlags];
    sauce.fontName = ReadText(record.subspan(field::kFontName, field::kFontNameBytes));
    return sauce;
}

}  // namespace

std::optional<int> Sauce::Width() const {
    switch (dataType) {
        case sauce::kCharacter:
        case sauce::kXBin:
            if (typeInfo[0] != 0) return typeInfo[0];
            return std::nullopt;
        case sauce::kBinaryText:
            if (fileType != 0) return 2 * fileType;
            if (typeInfo[0] != 0) return typeInfo[0];
            return std::nullopt;
        default: return std::nullopt;
    }
}

SauceSplit SplitSauce(std::span<const uint8_t> file) {
    SauceSplit split{file, std::nullopt, {}};
    if (file.size() < sauce::kRecordBytes || !StartsWith(file.last(sauce::kRecordBytes), kRecordId)) {
        // A record that the end of the file cuts short still shows its 1Ah and id.
        const std::span<const uint8_t> tail = file.last(std::min(file.size(), sauce::kRecordBytes));
        for (std::size_t at = 0; at + 1 + kRecordId.size() <= tail.size(); ++at) {
            if (tail[at] == sauce::kEndOfFile && StartsWith(tail.subspan(at + 1), kRecordId)) {
                throw ArtError("the SAUCE record at the end is cut short: " + std::to_string(tail.size() - at - 1) +
                               " of its 128 bytes are there");
            }
        }
        return split;
    }
    const std::span<const uint8_t> record = file.last(sauce::kRecordBytes);
    std::size_t contentBytes = file.size() - sauce::kRecordBytes;
    const std::size_t commentLines = record[field::kComments];
    const std::size_t commentBytes = sauce::kCommentIdBytes + commentLines * sauce::kCommentLineBytes;
    const bool hasComments = commentLines > 0 && commentBytes <= contentBytes &&
                             StartsWith(file.subspan(contentBytes - commentBytes), kCommentId);
    if (commentLines > 0 && !hasComments) {
        split.notes.emplace_back("the SAUCE record names " + std::to_string(commentLines) +
                                 " comment lines, but no comment block is there");
    }
    if (hasComments) contentBytes -= commentBytes;

    if (!StartsWith(record.subspan(field::kVersion), kVersion)) {
        split.notes.emplace_back("the SAUCE record is of a version this reader does not know; it is left unread");
    } else {
        Sauce sauce = ReadRecord(record);
        if (hasComments) {
            const std::span<const uint8_t> lines = file.subspan(contentBytes + sauce::kCommentIdBytes);
            for (std::size_t line = 0; line < commentLines; ++line) {
                sauce.comments.push_back(
                    ReadText(lines.subspan(line * sauce::kCommentLineBytes, sauce::kCommentLineBytes)));
            }
        }
        split.sauce = std::move(sauce);
    }
    if (contentBytes > 0 && file[contentBytes - 1] == sauce::kEndOfFile) --contentBytes;
    split.content = file.first(contentBytes);
    return split;
}

std::vector<uint8_t> SauceBytes(const Sauce& sauce) {
    const std::size_t commentLines = std::min(sauce.comments.size(), kMaxComments);
    const std::size_t commentBytes = commentLines == 0
                                         ? 0
                                         : sauce::kCommentIdBytes + commentLines * sauce::kCommentLineBytes;
    std::vector<uint8_t> bytes(1 + commentBytes + sauce::kRecordBytes);
    bytes[0] = sauce::kEndOfFile;
    const std::span<uint8_t> comments = std::span<uint8_t>(bytes).subspan(1, commentBytes);
    if (commentLines > 0) {
        WriteText(comments.first(sauce::kCommentIdBytes), kCommentId, ' ');
        for (std::size_t line = 0; line < commentLines; ++line) {
            WriteText(
                comments.subspan(sauce::kCommentIdBytes + line * sauce::kCommentLineBytes, sauce::kCommentLineBytes),
                sauce.comments[line], ' ');
        }
    }
    const std::span<uint8_t> record = std::span<uint8_t>(bytes).last(sauce::kRecordBytes);
    WriteText(record.first(field::kVersion), kRecordId, ' ');
    WriteText(record.subspan(field::kVersion, kVersion.size()), kVersion, ' ');
    WriteText(record.subspan(field::kTitle, field::kTitleBytes), sauce.title, ' ');
    WriteText(record.subspan(field::kAuthor, field::kAuthorBytes), sauce.author, ' ');
    WriteText(record.subspan(field::kGroup, field::kGroupBytes), sauce.group, ' ');
    WriteText(record.subspan(field::kDate, field::kDateBytes), sauce.date, ' ');
    WriteLittle32(record, field::kFileSize, sauce.fileSize);
    record[field::kDataType] = sauce.dataType;
    record[field::kFileType] = sauce.fileType;
    for (std::size_t info = 0; info < sauce.typeInfo.size(); ++info) {
        WriteLittle16(record, field::kTypeInfo + 2 * info, sauce.typeInfo[info]);
    }
    record[field::kComments] = static_cast<uint8_t>(commentLines);
    record[field::kFlags] = sauce.flags;
    // The font's name keeps a NUL at its end.
    WriteText(record.subspan(field::kFontName, field::kFontNameBytes - 1), sauce.fontName, 0);
    return bytes;
}

}  // namespace art
