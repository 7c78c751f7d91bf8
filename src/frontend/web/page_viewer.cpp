#include "frontend/web/private/page_viewer.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "art/formats.h"
#include "display/cell_image.h"
#include "display/pixel_renderer.h"
#include "pictures/given_pictures.h"
#include "platform/whole_file.h"

namespace web {
namespace {

// The entry of file `file` of the pack, its bytes read by `read`, held to the bound
// every host file is held to.
viewer::PackEntry PageFile(std::string name, std::size_t file, const PackFileReader& read) {
    return {std::move(name), [file, read] {
                std::optional<std::vector<uint8_t>> bytes = read(file, platform::kMostFileBytes);
                if (!bytes || bytes->size() > platform::kMostFileBytes) {
                    throw viewer::PackError("is larger than " + std::to_string(platform::kMostFileBytes >> 20) +
                                            " MiB; files of up to that are read");
                }
                return std::move(*bytes);
            }};
}

// The shape of the PNG of the viewer's screen, as the art's renderer draws it.
display::PixelRect ShapeOf(const display::ShownScreen& screen) {
    const display::CellImage image(screen.Cells(), screen.Columns(), screen.Rows(),
                                   display::DrawingOf(screen, display::kVgaFont));
    return {0, 0, image.Width(), image.Height()};
}

}  // namespace

PageMode ModeOf(const std::vector<std::string>& names) {
    const auto any = [&](bool (*is)(std::string_view)) { return std::any_of(names.begin(), names.end(), is); };
    if (any(viewer::IsZipName)) return PageMode::Viewer;
    return names.size() > pictures::kShowPictures && !any(art::IsPictureName) ? PageMode::Viewer : PageMode::Show;
}

std::vector<viewer::PackEntry> PagePack(std::string_view description, PackFileReader read) {
    const nlohmann::json inputs = nlohmann::json::parse(description, nullptr, false);
    if (!inputs.is_array()) throw viewer::PackError("the page described no pack");
    std::vector<viewer::PackEntry> pack;
    std::size_t file = 0;
    for (const nlohmann::json& input : inputs) {
        const auto name = input.find("name");
        if (!input.is_object() || name == input.end() || !name->is_string()) {
            throw viewer::PackError("the page described an input without a name");
        }
        const auto files = input.find("files");
        if (files == input.end()) {
            pack.push_back(PageFile(name->get<std::string>(), file++, read));
            continue;
        }
        if (!files->is_array()) throw viewer::PackError("the page described the files of a .zip as no list");
        std::vector<viewer::PackEntry> zipped;
        for (const nlohmann::json& inner : *files) {
            if (!inner.is_string()) throw viewer::PackError("the page described a file of a .zip without a name");
            zipped.push_back(PageFile(name->get<std::string>() + "/" + inner.get<std::string>(), file++, read));
        }
        viewer::SortPackFiles(zipped);
        for (viewer::PackEntry& entry : zipped) pack.push_back(std::move(entry));
    }
    return pack;
}

ViewerEnd RunViewer(viewer::Viewer& viewer, Page& page, const display::Font& font, const platform::Clock& clock) {
    PageScreen screen(page, font);
    std::optional<std::string> status;
    std::optional<display::PixelRect> shape;
    const auto show = [&](display::BlinkPhase phase) {
        if (const display::PixelRect now = ShapeOf(viewer.Screen()); now != shape) {
            shape = now;
            page.ShowShape(now.width, now.height);
        }
        screen.Show(viewer.Screen(), phase);
        if (status == viewer.StatusText()) return;
        status = viewer.StatusText();
        page.ShowStatus(*status);
    };
    for (;;) {
        const bool blinks = page.ShowsBlink() && display::SomethingBlinks(viewer.Screen());
        const uint64_t now = clock.Now();
        show(blinks ? display::BlinkPhaseAt(now) : display::kBlinkShown);
        // Keys may have come while a piece was read, when the page waited for nothing.
        const std::vector<platform::KeyStroke> keys = page.TakeKeys();
        const int rows = page.TakeScroll();
        if (keys.empty() && rows == 0) {
            const double milliseconds = blinks ? platform::CyclesToMilliseconds(display::NextBlinkEdge(now) - now)
                                               : std::numeric_limits<double>::infinity();
            if (!page.WaitForKeys(milliseconds)) return ViewerEnd::Abandoned;
            continue;
        }
        for (const platform::KeyStroke& key : keys) {
            if (viewer.Press(key) == viewer::Viewer::Outcome::Quit) {
                // The last screen stays, still, as a screenshot has it.
                show(display::kBlinkShown);
                return ViewerEnd::Quit;
            }
        }
        if (rows != 0) viewer.Scroll(rows);
    }
}

}  // namespace web
