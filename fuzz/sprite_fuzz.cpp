// Fuzzes sprite files as the window reads them: the size from the header,
// then the raster at a box the input picks (from nothing to far past the
// screen). A sprite is refused with a reason, or rasterised within the
// bound; never a raster past it, and never more memory than libFuzzer's
// limit allows (run with -rss_limit_mb and -malloc_limit_mb).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <SDL.h>

#include "basics/text.h"
#include "front/sprite_size.h"
#include "window/sprites.h"

// SDL keeps its error message in a buffer it makes on first use and keeps
// for the thread's life: made here, before any input, it is no input's leak.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SDL_SetError("%s", "none yet");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    // The first byte: SVG or PNG; the next two: the box, up to 65535 pixels a side.
    const bool svg = (data[0] & 1) == 0;
    const int box = data[1] << 8 | data[2];
    const std::string bytes(reinterpret_cast<const char*>(data) + 3, size - 3);
    std::string why;
    const auto own = cr::front::image_size(bytes, svg, &why);
    if (!own && (why.empty() || cr::basics::printable(why) != why)) std::abort();
    if (own && !(own->x > 0 && own->y > 0)) std::abort();
    std::string error;
    SDL_Surface* s = cr::window::rasterise_bytes(bytes, svg, box, box, &error);
    if (s) {
        if (!own || s->w > cr::front::kMaxRasterSide || s->h > cr::front::kMaxRasterSide) std::abort();
        SDL_FreeSurface(s);
    }
    return 0;
}
