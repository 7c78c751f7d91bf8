#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "console/screen.h"
#include "platform/bios_data_area.h"
#include "support/started_runtime.h"

namespace console {
namespace {

using runtime::RunError;
using testing_support::StartedRuntime;
namespace bda = platform::bda;

// One call of the placement: an argument, an omitted one, or the last one given.
struct Call {
    enum Kind { Arg, Skip, Last } kind;
    int16_t value = 0;
};
constexpr Call A(int16_t value) { return {Call::Arg, value}; }
constexpr Call S() { return {Call::Skip, 0}; }
constexpr Call L(int16_t value) { return {Call::Last, value}; }

// The calls in order, up to the first that raises; the raised code, if any.
std::optional<RunError> Place(runtime::Runtime& rt, const std::vector<Call>& calls) {
    try {
        for (const Call& call : calls) {
            switch (call.kind) {
                case Call::Arg: PlaceCursorArg(rt, call.value); break;
                case Call::Skip: PlaceCursorSkip(rt); break;
                case Call::Last: PlaceCursorLast(rt, call.value); break;
            }
        }
    } catch (const runtime::RaisedError& raised) {
        return raised.code;
    }
    return std::nullopt;
}

// What a placement can change: the cursor group, and the BIOS cursor and its type.
struct Cursor {
    uint8_t row, column, visible, start, stop;
    uint8_t biosRow, biosColumn, biosStart, biosStop;

    friend bool operator==(const Cursor&, const Cursor&) = default;
};

Cursor CursorOf(const StartedRuntime& t) {
    const ConsoleState& c = t.rt.console;
    const platform::Memory& m = t.machine.memory;
    return {c.row,
            c.column,
            c.cursorVisible,
            c.cursorStart,
            c.cursorStop,
            t.BiosCursor().row,
            t.BiosCursor().column,
            bda::CursorStartLine(m),
            bda::CursorEndLine(m)};
}

std::ostream& operator<<(std::ostream& out, const Cursor& c) {
    return out << "row " << int{c.row} << " column " << int{c.column} << " visible " << int{c.visible} << " start "
               << int{c.start} << " stop " << int{c.stop} << " | BIOS " << int{c.biosRow} << ',' << int{c.biosColumn}
               << " type " << int{c.biosStart} << '/' << int{c.biosStop};
}

constexpr uint8_t kHidden = 0x20;

TEST(CursorPlacementTest, EachCheckInItsOrder) {
    struct Row {
        const char* name;
        std::vector<Call> calls;
        std::optional<RunError> error;
        Cursor after;  // on success; a failure leaves the cursor as it was
        uint8_t width = 80;
        uint8_t bottomLineShown = 0;
    };
    // Before each row: the cursor hidden at row 3, column 4, with lines 6 and 7.
    const Cursor before{3, 4, 0, 6, 7, 2, 3, 6 | kHidden, 7};
    const std::optional<RunError> kOk;
    const auto kIllegal = RunError::IllegalFunctionCall;
    const auto kSyntax = RunError::SyntaxError;
    const Row rows[] = {
        {"row and column move the cursor and keep its shape",
         {A(24), L(1)},
         kOk,
         {24, 1, 0, 6, 7, 23, 0, 6 | kHidden, 7}},
        {"the row alone keeps the column", {L(10)}, kOk, {10, 4, 0, 6, 7, 9, 3, 6 | kHidden, 7}},
        {"row 25 is open", {A(25), L(1)}, kOk, {25, 1, 0, 6, 7, 24, 0, 6 | kHidden, 7}},
        {"column 80 is the last of 80", {A(1), L(80)}, kOk, {1, 80, 0, 6, 7, 0, 79, 6 | kHidden, 7}},
        {"row 26", {A(26), L(1)}, kIllegal, before},
        {"row 0", {A(0), L(1)}, kIllegal, before},
        {"row 25 while the bottom line is shown", {A(25), L(1)}, kIllegal, before, 80, 1},
        {"row 24 while the bottom line is shown", {A(24), L(1)}, kOk, {24, 1, 0, 6, 7, 23, 0, 6 | kHidden, 7}, 80, 1},
        {"column 0", {A(1), L(0)}, kIllegal, before},
        {"column 81 of 80", {A(1), L(81)}, kIllegal, before},
        {"column 41 of 40", {A(1), L(41)}, kIllegal, before, 40},
        {"column 40 of 40", {A(1), L(40)}, kOk, {1, 40, 0, 6, 7, 0, 39, 6 | kHidden, 7}, 40},
        {"an argument of 256", {A(256), L(1)}, kIllegal, before},
        {"a last argument of -1", {A(1), L(-1)}, kIllegal, before},
        {"a visible flag of 2 shows the cursor", {A(1), A(1), L(2)}, kOk, {1, 1, 2, 6, 7, 0, 0, 6, 7}},
        {"a visible flag of 0 hides it", {A(1), A(1), L(0)}, kOk, {1, 1, 0, 6, 7, 0, 0, 6 | kHidden, 7}},
        {"a start line of 0 given last", {A(1), A(1), A(1), L(0)}, kOk, {1, 1, 1, 0, 0, 0, 0, 0, 0}},
        {"a start line given last makes a one-line cursor", {A(1), A(1), A(1), L(7)}, kOk, {1, 1, 1, 7, 7, 0, 0, 7, 7}},
        {"start line 31 is the highest", {A(1), A(1), A(1), L(31)}, kOk, {1, 1, 1, 31, 31, 0, 0, 31, 31}},
        {"start line 32", {A(1), A(1), A(1), L(32)}, kIllegal, before},
        {"start line 32 with a stop line", {A(1), A(1), A(1), A(32), L(7)}, kIllegal, before},
        {"stop line 32 with a valid start", {A(1), A(1), A(1), A(5), L(32)}, kIllegal, before},
        {"a skipped start keeps the current one", {A(1), A(1), A(1), S(), L(3)}, kOk, {1, 1, 1, 6, 3, 0, 0, 6, 3}},
        {"skipped row and column keep them", {S(), S(), L(1)}, kOk, {3, 4, 1, 6, 7, 2, 3, 6, 7}},
        {"a sixth position given last", {A(1), A(1), A(1), A(1), A(1), L(1)}, kSyntax, before},
        {"a sixth position given as an argument", {A(1), A(1), A(1), A(1), A(1), A(1)}, kSyntax, before},
        {"a sixth position skipped", {A(1), A(1), A(1), A(1), A(1), S()}, kSyntax, before},
        {"a sixth position out of range is refused as out of range",
         {A(1), A(1), A(1), A(1), A(1), L(256)},
         kIllegal,
         before},
    };
    for (const Row& row : rows) {
        StartedRuntime t;
        t.rt.console.width = row.width;
        t.rt.console.bottomLineShown = row.bottomLineShown;
        SetCursor(t.rt, 3, 4);
        ASSERT_EQ(CursorOf(t), before) << row.name;
        const uint16_t cellsBefore = t.Cell(3, 4);

        EXPECT_EQ(Place(t.rt, row.calls), row.error) << row.name;
        EXPECT_EQ(CursorOf(t), row.after) << row.name;
        EXPECT_EQ(t.rt.cursorArguments.count, 0) << row.name << ": the argument list is left empty";
        EXPECT_EQ(t.Cell(3, 4), cellsBefore) << row.name << ": nothing is written";
    }
}

TEST(CursorPlacementTest, ThePlacementAfterAFailedOneStartsFromAnEmptyList) {
    StartedRuntime t;
    EXPECT_EQ(Place(t.rt, {A(1), A(1), A(1), A(1), A(1), A(1)}), RunError::SyntaxError);
    EXPECT_EQ(Place(t.rt, {A(2), L(3)}), std::nullopt);
    EXPECT_EQ(t.rt.console.row, 2);
    EXPECT_EQ(t.rt.console.column, 3);
}

TEST(CursorPlacementTest, TheScriptsPlacementRaisesThroughTheErrorVectorWithItsReturnPosition) {
    StartedRuntime t;
    static RunError raised;
    static platform::FarAddress position;
    t.rt.frame.errorVector = [](runtime::Runtime&, RunError code, platform::FarAddress at) {
        raised = code;
        position = at;
    };
    t.CallFromScript(0x0042, [&] { PlaceCursorArg(t.rt, 24); });
    t.CallFromScript(0x004A, [&] { PlaceCursorLast(t.rt, 81); });
    EXPECT_EQ(raised, RunError::IllegalFunctionCall);
    EXPECT_EQ(position, (platform::FarAddress{StartedRuntime::kScriptSegment, 0x004A}));
    EXPECT_EQ(t.rt.cursorArguments.count, 0);
}

}  // namespace
}  // namespace console
