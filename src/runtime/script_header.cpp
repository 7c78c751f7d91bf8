#include "runtime/script_header.h"

namespace runtime {

uint16_t ReadHeaderWord(const platform::Memory& memory, platform::FarAddress scriptHeader, HeaderWord word) {
    return memory.Read16(scriptHeader.segment,
                         static_cast<uint16_t>(scriptHeader.offset + static_cast<uint16_t>(word)));
}

uint16_t ReadFrameSize(const platform::Memory& memory, platform::FarAddress scriptHeader) {
    return memory.Read16(scriptHeader.segment, static_cast<uint16_t>(scriptHeader.offset + kFrameSizeWord));
}

std::optional<uint16_t> FindLineNumber(const platform::Memory& memory, platform::FarAddress scriptHeader,
                                       uint16_t failurePosition) {
    const uint16_t segment = scriptHeader.segment;
    const uint16_t first = ReadHeaderWord(memory, scriptHeader, HeaderWord::LineTable);
    uint16_t best = 0;
    std::optional<uint16_t> line;
    // A table that a picture wrote over may have lost its end: the walk stops at the
    // end of the segment rather than going round it for good.
    constexpr uint32_t kSegmentBytes = 0x10000;
    for (uint32_t entry = first; entry + line_entry::kBytes <= kSegmentBytes; entry += line_entry::kBytes) {
        const uint16_t position = memory.Read16(segment, static_cast<uint16_t>(entry + line_entry::kPosition));
        if (position == 0) break;
        if (position >= failurePosition || position < best) continue;
        best = position;
        line = memory.Read16(segment, static_cast<uint16_t>(entry + line_entry::kLine));
    }
    return line;
}

}  // namespace runtime
