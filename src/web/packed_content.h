// The content folder packed into the program at build time
// (src/web/pack_content.py writes its definition).
#pragma once

#include <span>

#include "engine/content.h"

namespace cr::web {

std::span<const engine::PackedFile> packed_content();

}  // namespace cr::web
