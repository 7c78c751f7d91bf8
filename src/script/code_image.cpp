#include "script/private/code_image.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "runtime/code_layout.h"
#include "runtime/script_header.h"
#include "script/lines.h"
#include "script/private/executor.h"

namespace script {
namespace {

using platform::FarAddress;
using runtime::HeaderWord;
namespace layout = runtime::program_layout;

struct HeaderValue {
    HeaderWord word;
    uint16_t value;
    bool relocated = false;  // a paragraph of the image, which DOS relocates at load
};

// The ScriptHeader as this script fills it, a row a word in the header's order.
constexpr HeaderValue kHeader[] = {
    {HeaderWord::Mark, 0x5343},  // "CS"
    {HeaderWord::LineTable, kLineTable},
    {HeaderWord::ConstantsParagraph, layout::kConstants, true},
    {HeaderWord::StubParagraph, layout::kStartupStub, true},
    {HeaderWord::DataParagraph, layout::kDataGroup, true},
    {HeaderWord::ClearStart, kVariables},
    {HeaderWord::ClearBytes, 0x0000},
    {HeaderWord::Unread0E, 0x08F0},
    {HeaderWord::Unread10, 0x08F0},
    {HeaderWord::VariablesStart, kVariables},
    {HeaderWord::VariablesEnd, kVariablesEnd},
    {HeaderWord::ConstantsInData, layout::kConstantsInData},
    {HeaderWord::Unread18, 0x0932},
};
static_assert(std::size(kHeader) == runtime::kHeaderWords);
static_assert(runtime::kHeaderBytes == kEntry, "the header ends where the code begins");

constexpr uint8_t kFarCall = 0x9A;
constexpr uint8_t kBreakpoint = 0xCC;  // INT 3, the statement marker
constexpr uint8_t kNop = 0x90;
// push bp; mov bp, sp; sub sp, imm16 (the frame size, at offset 24h)
constexpr uint8_t kOpenFrame[] = {0x55, 0x8B, 0xEC, 0x81, 0xEC, 0x00, 0x00};
constexpr uint8_t kFarCallBytes = runtime::kFarCallBytes;

void Put16(std::vector<uint8_t>& bytes, uint32_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

platform::Program::Image BuildProgramImage() {
    platform::Program::Image image;
    image.bytes.assign(layout::kImageBytes, 0);
    std::vector<uint8_t>& bytes = image.bytes;

    for (const HeaderValue& header : kHeader) {
        const auto at = static_cast<uint16_t>(header.word);
        Put16(bytes, at, header.value);
        if (header.relocated) image.relocations.push_back(at);
    }

    // The code: a far call per service, the frame set-up, a marker per statement; the
    // argument loads between them are C++ and their bytes are NOPs.
    std::fill(bytes.begin() + kEntry, bytes.begin() + kLineTable, kNop);
    uint32_t lineTable = kLineTable;
    for (const Step& step : kLines) {
        switch (step.kind) {
            case StepKind::Call: {
                const uint32_t at = step.position - kFarCallBytes;
                const FarAddress target = ServiceAddress(0, step.service);
                bytes[at] = kFarCall;
                Put16(bytes, at + 1, target.offset);
                Put16(bytes, at + 3, target.segment);
                image.relocations.push_back(at + 3);
                break;
            }
            case StepKind::OpenFrame:
                std::copy(std::begin(kOpenFrame), std::end(kOpenFrame), bytes.begin() + step.position);
                break;
            case StepKind::Marker:
                bytes[step.position] = kBreakpoint;
                if (step.line != 0) {
                    Put16(bytes, lineTable + runtime::line_entry::kPosition, step.position);
                    Put16(bytes, lineTable + runtime::line_entry::kLine, step.line);
                    lineTable += runtime::line_entry::kBytes;
                }
                break;
        }
    }
    Put16(bytes, lineTable + runtime::line_entry::kPosition, 0);  // the end of the LineTable

    const uint32_t constants = uint32_t{layout::kConstants} * 16;
    for (const StringConstant& constant : kConstants) {
        const uint32_t at = constants + (constant.descriptor - layout::kConstantsInData);
        const std::string text = constant.text;
        Put16(bytes, at, static_cast<uint16_t>(text.size()));
        Put16(bytes, at + 2, static_cast<uint16_t>(constant.descriptor + 4));
        std::copy(text.begin(), text.end(), bytes.begin() + at + 4);
    }

    image.entry = {layout::kScriptCode, kEntry};
    image.stack = {layout::kStackSegment, layout::kStackBytes};
    return image;
}

}  // namespace script
