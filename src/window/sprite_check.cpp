/*
 * Rasterises one sprite file as a trial, keeping only the error text.
 */
#include "window/sprite_check.h"

#include <SDL.h>

#include "window/sprites.h"

namespace cr::window {

std::string sprite_file_problem(const std::filesystem::path& file) {
    std::string error;
    // The box bounds only an SVG; a PNG decodes at full size.
    SDL_Surface* surface = rasterise_sprite(file, 64, 64, &error);
    if (!surface) return error;  // it names the file
    SDL_FreeSurface(surface);
    return {};
}

}  // namespace cr::window
