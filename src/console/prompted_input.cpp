#include "console/prompted_input.h"

#include <algorithm>
#include <string>

#include "console/fixed_text.h"
#include "console/private/line_editor.h"
#include "console/private/number_conversion.h"
#include "console/screen.h"
#include "platform/fault.h"
#include "runtime/runtime.h"
#include "runtime/service_scope.h"

namespace console {
namespace {

using runtime::Runtime;

// The script's type codes as value-type codes. Codes 0-3 translate to 0: no item has them.
constexpr auto kTypeCodeTable = std::to_array<uint8_t>({
    0, 0, 0, 0,
    2,  // 4: 16-bit integer
    4,  // 5: single precision
    8,  // 6: double precision
    3,  // 7: string
});
static_assert(kTypeCodeTable.size() == 8);

constexpr FixedText kRedoText("?Redo from start");
constexpr uint8_t kItemSeparator = ',';
constexpr uint8_t kQuote = '"';
constexpr uint8_t kSpace = ' ';

ValueType ItemType(uint8_t typeCode) {
    const uint8_t type = typeCode < kTypeCodeTable.size() ? kTypeCodeTable[typeCode] : 0;
    if (type == 0) {
        throw platform::PlatformFault("an input item has type code " + std::to_string(typeCode) +
                                      ", which no variable has");
    }
    return static_cast<ValueType>(type);
}

// A string item: the text between double quotes (the closing one may be missing), or
// else up to the next comma without its trailing spaces, the comma left in place.
std::vector<uint8_t> StringItem(std::span<const uint8_t> line, std::size_t& position) {
    const auto endOfLine = [&](std::size_t at) { return at >= line.size() || line[at] == 0; };
    SkipBlanks(line, position);
    const std::size_t first = position;
    if (!endOfLine(position) && line[position] == kQuote) {
        ++position;
        while (!endOfLine(position) && line[position] != kQuote) ++position;
        std::vector<uint8_t> text(line.begin() + static_cast<std::ptrdiff_t>(first + 1),
                                  line.begin() + static_cast<std::ptrdiff_t>(position));
        if (!endOfLine(position)) ++position;
        return text;
    }
    while (!endOfLine(position) && line[position] != kItemSeparator) ++position;
    std::size_t last = position;
    while (last > first && line[last - 1] == kSpace) --last;
    return {line.begin() + static_cast<std::ptrdiff_t>(first), line.begin() + static_cast<std::ptrdiff_t>(last)};
}

InputValue ConvertItem(Runtime& rt, ValueType type, std::span<const uint8_t> line, std::size_t& position) {
    InputValue value;
    value.type = type;
    if (type == ValueType::String) {
        value.text = StringItem(line, position);
        return value;
    }
    const Accumulator result = ParseNumber(line, position, type, rt.frame.conventionLevel);
    // A double fills the accumulator; a single or an integer begins at its byte 4.
    const std::size_t first = type == ValueType::Double ? 0 : 4;
    std::copy_n(result.bytes.begin() + static_cast<std::ptrdiff_t>(first), static_cast<std::size_t>(type),
                value.bytes.begin());
    return value;
}

// Converts the line into the ValueList; false when it does not hold the items, or a
// number overflowed (InputOverflow has said so then).
bool ConvertLine(Runtime& rt, std::span<const uint8_t> typeCodes) {
    PromptedInputState& input = rt.input;
    input.values.clear();
    const std::span<const uint8_t> line = rt.editor.lineBuffer;
    std::size_t position = 0;
    for (std::size_t item = 0; item < typeCodes.size(); ++item) {
        const ValueType type = ItemType(typeCodes[item]);
        // Each item records statementMark, so that a raise drops whatever its own
        // conversion had pending and goes to InputOverflow.
        const bool converted = runtime::RunGuarded(
            rt, [&] { input.values.push_back(ConvertItem(rt, type, line, position)); });
        if (!converted) return false;
        const bool last = item + 1 == typeCodes.size();
        if (SkipBlanks(line, position) != (last ? 0 : kItemSeparator)) return false;
        if (!last) ++position;
    }
    return true;
}

// The prompt, "? ", the edited line and its end.
void AskForLine(Runtime& rt) {
    const PromptedInputState& input = rt.input;
    PutString(rt, input.prompt);
    if ((input.flags & kNoQuestionMark) == 0) {
        PutChar(rt, '?');
        PutChar(rt, ' ');
    }
    EditLine(rt);
    if ((input.flags & kNoNewLineAfterEnter) == 0) PutNewLine(rt);
}

void RedoInput(Runtime& rt) {
    ReportText(rt, kRedoText.View());
    ReportNewLine(rt);
    AskForLine(rt);
}

// The run-time's string assignment. String space is otherwise unused here, so the
// characters simply go after those of the strings stored before them.
void AssignString(Runtime& rt, uint16_t variable, const std::vector<uint8_t>& text) {
    const runtime::RuntimeFrame& frame = rt.frame;
    const int room = frame.stringSpaceEnd - frame.stringSpaceStart - rt.input.stringSpaceUsed;
    if (static_cast<int>(text.size()) > room) runtime::RaiseError(runtime::RunError::OutOfStringSpace);
    platform::Memory& memory = rt.machine.memory;
    const auto at = static_cast<uint16_t>(frame.stringSpaceStart + rt.input.stringSpaceUsed);
    for (std::size_t i = 0; i < text.size(); ++i) {
        memory.Write8(frame.dataSegment, static_cast<uint16_t>(at + i), text[i]);
    }
    rt.input.stringSpaceUsed = static_cast<uint16_t>(rt.input.stringSpaceUsed + text.size());
    memory.Write16(frame.dataSegment, variable, static_cast<uint16_t>(text.size()));
    memory.Write16(frame.dataSegment, static_cast<uint16_t>(variable + 2), at);
}

}  // namespace

void InputPrompt(Runtime& rt, uint16_t promptDescriptor, uint8_t flags) {
    rt.input.prompt = promptDescriptor;
    rt.input.flags = flags;
    rt.frame.currentOutput = 0;
    rt.input.replacedErrorVector = rt.frame.errorVector;
    rt.frame.errorVector = InputOverflow;
    AskForLine(rt);
}

void InputItems(Runtime& rt, std::span<const uint8_t> typeCodes) {
    rt.input.storesLeft = typeCodes.size();
    // A loop, so that a user who types bad lines for ever costs no stack.
    while (!ConvertLine(rt, typeCodes)) RedoInput(rt);
    rt.frame.errorVector = rt.input.replacedErrorVector;
}

void InputStore(Runtime& rt, uint16_t variable) {
    PromptedInputState& input = rt.input;
    if (input.storesLeft == 0) throw platform::PlatformFault("a store of an input item that was not converted");
    const InputValue& value = input.values[input.values.size() - input.storesLeft];
    if (value.type == ValueType::String) {
        AssignString(rt, variable, value.text);
    } else {
        for (uint8_t i = 0; i < static_cast<uint8_t>(value.type); ++i) {
            rt.machine.memory.Write8(rt.frame.dataSegment, static_cast<uint16_t>(variable + i), value.bytes[i]);
        }
    }
    if (--input.storesLeft == 0) input.values.clear();
}

void InputOverflow(Runtime& rt, runtime::RunError, platform::FarAddress) {
    ReportText(rt, runtime::MessageFor(runtime::RunError::Overflow));
    ReportNewLine(rt);
}

}  // namespace console
