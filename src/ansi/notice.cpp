#include "ansi/notice.h"

#include <algorithm>

namespace ansi {

std::string FitWording(const std::vector<std::string>& wordings, uint16_t width) {
    const std::size_t room = std::max<std::size_t>(width, 1) - 1;
    for (const std::string& wording : wordings) {
        if (wording.size() <= room) return wording;
    }
    if (wordings.empty()) return {};
    const std::string& shortest = wordings.back();
    // A cut where a space begins keeps the words before it whole.
    const std::size_t cut = shortest.rfind(' ', room);
    return cut == std::string::npos ? std::string() : shortest.substr(0, shortest.find_last_not_of(" ;:,.", cut) + 1);
}

}  // namespace ansi
