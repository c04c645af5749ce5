// The scene files streamed in: each asked of the page once, in its chapter's
// file, handed to the content as it comes, and the media of the scenes ahead
// staged as each is bound. Not the sprites' own bytes (sprites_and_sound.cpp).
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "basics/format.h"
#include "web/packed_content.h"
#include "web/web_game.h"

namespace cr::web {

// The chapter's file the page fetches a scene or sprite file of the folder in.
std::string_view served_url(std::string_view path) {
    for (const ServedFile& f : served_files())
        if (f.path == path) return f.url;
    return {};
}

// Asks the page for a scene's file, once, if it is still to come.
void WebGame::want_scene(const std::string& name) {
    if (name.empty() || !content_->waiting_for(name) || scene_ids_.count(name)) return;
    const int id = static_cast<int>(asked_.size());
    scene_ids_.emplace(name, id);
    asked_.push_back(name);
    const std::string path = basics::format("scenes/{}.json", name);
    const std::string bundle(served_url(path));
    page_fetch_scene(id, bundle.c_str(), path.c_str());
}

// The scene files that have come since the last frame, given to the content.
void WebGame::take_arrived() {
    for (int size; (size = page_arrived_size()) >= 0;) {
        std::string text(static_cast<std::size_t>(size), '\0');
        const int id = page_take_arrived(text.data());
        if (id >= 0 && static_cast<std::size_t>(id) < asked_.size())
            content_->supply(asked_[static_cast<std::size_t>(id)], std::move(text));
    }
}

// Whether the first scene can be shown: its file has come and is bound, and
// the sprites it starts with are ready. A first scene whose file has
// problems stops the game, every problem named.
bool WebGame::first_scene_ready() {
    if (!game_.waiting_for().empty()) return false;
    if (!first_sprites_) {
        first_sprites_ = true;
        const content::SceneDef* def = content_->scene(first_);
        if (!def) {
            std::string text = "The game's content has problems:";
            for (const auto& p : content_->scene_problems(first_)) text += "\n" + p;
            page_fail(text.c_str());
            failed_ = true;
            return false;
        }
        add_sprites(*def, true);
    }
    return page_sprites_ready();
}

// Hands the page the sprites and sound clips of the scenes fetched ahead,
// as each is bound, so that the first start fetches the menu and chapter 1
// only; the rest come when the player is near them.
void WebGame::stage_ahead() {
    for (auto it = ahead_.begin(); it != ahead_.end();) {
        if (!content_->bound(*it)) {
            ++it;
            continue;
        }
        if (const content::SceneDef* def = content_->scene(*it)) {
            std::vector<const platform::SpriteAsset*> sprites;
            front::scene_sprites(*def, sprites);
            later_.insert(later_.begin(), sprites.rbegin(), sprites.rend());
            add_sounds(*def);
        }
        it = ahead_.erase(it);
    }
}

}  // namespace cr::web
