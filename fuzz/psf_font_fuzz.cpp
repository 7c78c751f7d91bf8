// Arbitrary bytes as a font file of --font: the reader must take a font or refuse
// the file with a FontError, never crash, read past the bytes or throw anything
// else, whatever sizes the header claims. A whole font of 256 glyphs of 16 lines
// takes 4100 bytes or more (run with -max_len=9000).

#include <cstddef>
#include <cstdint>
#include <span>

#include "display/psf_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    try {
        (void)display::ParsePsf(std::span(data, size), display::kVgaFont);
    } catch (const display::FontError&) {
        // A file that is no font the adapter takes.
    }
    return 0;
}
