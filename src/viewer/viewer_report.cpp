#include "viewer/viewer_report.h"

#include "art/formats.h"
#include "session/report.h"

namespace viewer {
namespace {

nlohmann::json Span(int first, int last, int of) { return {{"first", first + 1}, {"last", last + 1}, {"of", of}}; }

const char* PanelName(Panel panel) {
    switch (panel) {
        case Panel::None: return "none";
        case Panel::Sauce: return "sauce";
        case Panel::Keys: return "keys";
    }
    return "?";
}

}  // namespace

nlohmann::json BuildViewerReport(const Viewer& viewer, std::string_view stop) {
    const ViewerPlace place = viewer.Place();
    nlohmann::json piece = {{"index", place.piece + 1}, {"count", place.pieces}, {"name", viewer.Entry().name}};
    if (const art::Piece* shown = viewer.Piece()) {
        piece["format"] = art::FormatName(shown->format);
        piece["width"] = place.width;
        piece["height"] = place.height;
        piece["iceColors"] = shown->iceColors;
        if (shown->sauce) {
            piece["title"] = shown->sauce->title;
            piece["author"] = shown->sauce->author;
            piece["group"] = shown->sauce->group;
        }
    } else {
        piece["failure"] = viewer.ReadFailure();
    }
    nlohmann::json report;
    report["stop"] = stop;
    report["piece"] = std::move(piece);
    report["rows"] = Span(place.firstRow, place.lastRow, place.height);
    report["columns"] = Span(place.firstColumn, place.lastColumn, place.width);
    report["panel"] = PanelName(place.panel);
    report["status"] = viewer.StatusText();
    const display::ShownScreen& screen = viewer.Screen();
    report["screen"] = {{"rows", screen.Rows()}, {"columns", screen.Columns()}, {"cellWidth", screen.cellWidth}};
    if (const std::optional<std::vector<std::string>> colors = session::ScreenColors(screen)) report["colors"] = *colors;
    report["blink"] = screen.bit7 == platform::AttributeBit7::Blink;
    report["text"] = session::ScreenText(screen);
    report["cells"] = session::ScreenCells(screen);
    const ArrivalPlace arrival = viewer.Progress();
    report["arrival"] = {
        {"baud", arrival.baud}, {"bytes", arrival.bytes}, {"of", arrival.of}, {"whole", arrival.whole}};
    session::AddTones(report, viewer.Speaker());
    return report;
}

}  // namespace viewer
