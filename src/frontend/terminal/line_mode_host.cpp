#include "frontend/terminal/line_mode_host.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>

#include "display/shown_screen.h"
#include "platform/machine.h"
#include "session/report.h"

namespace terminal {
namespace {

// The rows of the shown screen in the terminal's glyphs, without trailing blanks.
std::vector<std::string> RowsOf(const display::ShownScreen& screen, const display::GlyphSet& glyphs) {
    std::vector<std::string> rows = session::ScreenText(screen, glyphs);
    for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
    return rows;
}

// How many rows the screen scrolled by since `written`, whose rows above
// `openRow` it still shows, moved up, with the open row's text up to where the
// answer was typed, `openText`, at the start of its row; none when it shows them
// nowhere, as after a picture was loaded over them. A screen that shares nothing
// with what was written (every row gone, nothing written on the open row) is one
// drawn afresh, not one scrolled, so its first row is new too.
std::optional<int> ScrolledBy(const std::vector<std::string>& rows, const std::vector<std::string>& written,
                              int openRow, std::string_view openText) {
    for (int by = 0; by < openRow || (by == openRow && !openText.empty()); ++by) {
        bool same = rows[static_cast<std::size_t>(openRow - by)].starts_with(openText);
        for (int row = 0; row + by < openRow && same; ++row) same = rows[row] == written[row + by];
        if (same) return by;
    }
    return std::nullopt;
}

}  // namespace

LineModeHost::LineModeHost(platform::VirtualClock& clock, display::GlyphSet glyphs, int inputFd, int outputFd)
    : glyphs_(std::move(glyphs)), input_(inputFd), output_(outputFd), scripted_(clock, [this] { return NextKey(); }) {}

void LineModeHost::Wait(platform::Machine& machine, uint64_t deadline) {
    Notice(machine);
    scripted_.Wait(machine, deadline);
}

void LineModeHost::Notice(platform::Machine& machine) {
    if (input_.TakeSignals()) machine.PressKey(platform::KeyStroke::CtrlBreak());
}

std::optional<platform::KeyStroke> LineModeHost::NextKey() {
    if (!input_.HasKeyRead() && machine_) WriteNewRows(*machine_, false);
    return input_.NextKey();
}

void LineModeHost::Close(const platform::Machine& machine) { WriteNewRows(machine, true); }

void LineModeHost::WriteNewRows(const platform::Machine& machine, bool closing) {
    const display::ShownScreen screen = display::ReadShownScreen(machine);
    const std::vector<std::string> rows = RowsOf(screen, glyphs_);
    const int cursorRow = std::min<int>(screen.cursor.row, screen.Rows() - 1);
    // The answer typed on the open row is on the terminal already, echoed by it.
    int from = 0;
    if (!written_.empty()) {
        const std::optional<int> scrolled = ScrolledBy(rows, written_, openRow_, openText_);
        if (scrolled) from = openRow_ - *scrolled + 1;
    }
    // Up to the cursor, the prompt's blank before the answer with it.
    std::string openText;
    const int columns = std::min<int>(screen.cursor.column, screen.Columns());
    for (int column = 0; column < columns; ++column) openText += glyphs_[screen.At(cursorRow, column).character];
    std::string out;
    if (closing) {
        // Blank rows where the cursor went down at the end would only push the
        // shell's prompt away.
        int last = cursorRow;
        while (last >= from && rows[static_cast<std::size_t>(last)].empty()) --last;
        for (int row = from; row <= last; ++row) out += rows[static_cast<std::size_t>(row)] + "\n";
    } else if (from <= cursorRow) {
        for (int row = from; row < cursorRow; ++row) out += rows[static_cast<std::size_t>(row)] + "\n";
        out += openText;
    }
    written_ = rows;
    openRow_ = cursorRow;
    // Compared without its blanks: the row read back ends where the answer does.
    openText_ = openText.substr(0, openText.find_last_not_of(' ') + 1);
    for (std::string_view left = out; !left.empty();) {
        const ssize_t count = write(output_, left.data(), left.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;  // nobody left to show it to
        left.remove_prefix(static_cast<std::size_t>(count));
    }
}

}  // namespace terminal
