#include "frontend/terminal/viewer_terminal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "session/ending.h"
#include "support/pty.h"
#include "viewer/viewer_pieces.h"

namespace terminal {
namespace {

using testing_support::ModesOf;
using testing_support::Pty;
using testing_support::SameModes;

constexpr std::string_view kAlternateScreenOn = "\x1b[?1049h";
constexpr std::string_view kAlternateScreenOff = "\x1b[?1049l";

viewer::Viewer ThreePieces() {
    std::vector<viewer::PackEntry> pack;
    for (const auto& [name, bytes] : viewer_pieces::ThreePieces()) {
        pack.push_back({name, [bytes = bytes] { return bytes; }});
    }
    return viewer::Viewer(std::move(pack));
}

struct Case {
    const char* name;
    bool alternateScreen;  // the terminal has one
    // What the person does once the first screen is drawn: types, resizes, signals.
    std::function<void(Pty&)> person;
    int firstRow;                           // of the tall piece, from 0, at the end
    int rows;                               // the viewer's screen at the end
    std::optional<int> signal = std::nullopt;  // the signal that ended it, if one did
};

// The viewer on a pty of 40x10: it draws as soon as it starts, takes the keys typed
// and the terminal's size, ends at q or Ctrl-C, or at SIGINT as a signal, and always
// gives the terminal back, leaving its alternate screen where it took one.
TEST(ViewerTerminalTest, RunsUntilQuitAndGivesTheTerminalBack) {
    const Case cases[] = {
        {"keys, then q", true, [](Pty& pty) { pty.Type("n\x1b[B\x1b[B\x1b[A" "q"); }, 1, 10},
        {"Ctrl-C quits as q does", true, [](Pty& pty) { pty.Type("n\x1b[B\x03"); }, 1, 10},
        {"no alternate screen", false, [](Pty& pty) { pty.Type("nq"); }, 0, 10},
        {"SIGINT ends it as a signal", true, [](Pty&) { kill(getpid(), SIGINT); }, 0, 10, SIGINT},
        {"a resize is followed",
         true,
         [](Pty& pty) {
             const std::size_t from = pty.Output().size();
             pty.Resize(60, 20);
             kill(getpid(), SIGWINCH);
             EXPECT_TRUE(pty.Shows("\x1b[20;1H", from)) << "drawn again down to row 20";
             pty.Type("n\x1b[Fq");
         },
         51, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pty pty(40, 10);
        const termios before = ModesOf(pty.Terminal());
        viewer::Viewer view = ThreePieces();
        TakingOptions options;
        options.capabilities.alternateScreen = c.alternateScreen;
        std::thread person([&] {
            // Expected, not asserted: the person goes on, so that the viewer ends.
            EXPECT_TRUE(pty.Shows("FILE_ID.DIZ  1/4")) << "the first screen, with its status line";
            c.person(pty);
        });
        std::optional<int> signal;
        try {
            ViewInTerminal(view, options, pty.Terminal(), pty.Terminal());
        } catch (const session::Ending& ending) {
            signal = ending.signal;
        }
        person.join();
        EXPECT_EQ(signal, c.signal);
        EXPECT_TRUE(SameModes(ModesOf(pty.Terminal()), before));
        EXPECT_EQ(view.Screen().Rows(), c.rows);
        EXPECT_EQ(view.Place().firstRow, c.firstRow);
        const std::string output = pty.Output();
        EXPECT_EQ(output.starts_with(kAlternateScreenOn), c.alternateScreen);
        EXPECT_EQ(pty.Shows(kAlternateScreenOff), c.alternateScreen);
    }
}

}  // namespace
}  // namespace terminal
