// The sprites and sound clips of the scenes, handed to the page as the game
// comes near them, and each sprite measured once its bytes have come. Not
// their drawing (main_web.cpp's paint) nor the scene files (content_stream.cpp).
#include <cstddef>
#include <string>
#include <vector>

#include "front/sprite_size.h"
#include "web/web_game.h"

namespace cr::web {

namespace {

// Where the page finds a clip: beside itself, at its path in the content
// folder, in MP3 where the build made one of a WAV (src/web/CMakeLists.txt).
std::string sound_url(std::string path) {
#ifdef CROSSROADS_WEB_WAV_AS_MP3
    if (path.ends_with(".wav")) path.replace(path.size() - 4, 4, ".mp3");
#endif
    return path;
}

}  // namespace

int WebGame::sprite_id(const platform::SpriteAsset* asset) {
    auto it = sprite_ids_.find(asset);
    return it == sprite_ids_.end() ? -1 : it->second;
}

// Hands the page the sprites a scene may show; nothing is drawn until the
// urgent ones can be.
void WebGame::add_sprites(const content::SceneDef& def, bool urgent) {
    std::vector<const platform::SpriteAsset*> assets;
    front::scene_sprites(def, assets);
    for (const platform::SpriteAsset* asset : assets) add_sprite(asset, urgent);
}

void WebGame::add_sprite(const platform::SpriteAsset* asset, bool urgent) {
    if (auto it = sprite_ids_.find(asset); it != sprite_ids_.end()) {
        if (urgent) page_urgent(it->second);
        return;
    }
    const int id = static_cast<int>(sprite_ids_.size());
    sprite_ids_.emplace(asset, id);
    const std::string path = content_->sprite_file(asset->name).string();
    const std::string bundle(served_url(path));
    if (sprite_paths_.size() <= static_cast<std::size_t>(id)) sprite_paths_.resize(static_cast<std::size_t>(id) + 1);
    sprite_paths_[static_cast<std::size_t>(id)] = path;
    page_add_sprite(id, bundle.c_str(), path.c_str(), urgent);
}

// The sprites whose bytes have come, measured from their headers as the
// window measures them: the page is told each one's box on an object of no
// size, or, for one no browser should decode, that it is nothing to draw.
void WebGame::measure_sprites() {
    for (int size; (size = page_sprite_bytes_size()) >= 0;) {
        std::string bytes(static_cast<std::size_t>(size), '\0');
        const int id = page_take_sprite_bytes(bytes.data());
        if (id < 0 || static_cast<std::size_t>(id) >= sprite_paths_.size()) continue;
        const std::string& path = sprite_paths_[static_cast<std::size_t>(id)];
        std::string why;
        const auto own = front::image_size(bytes, !path.ends_with(".png"), &why);
        if (!own) {
            page_problem(("crossroads: sprite " + path + ": " + why).c_str());
            page_sprite_box(id, 0, 0);
            continue;
        }
        const platform::Vec2 box = front::natural_box(*own);
        page_sprite_box(id, box.x, box.y);
    }
}

// Tells the page of the sound clips a scene may play, to fetch once the
// first scene is up; the game's own (the tap sound and the chapters' music)
// with the first.
void WebGame::add_sounds(const content::SceneDef& def) {
    std::vector<platform::Sound> sounds;
    if (!game_sounds_told_) {
        game_sounds_told_ = true;
        if (content_->tap_sound()) sounds.emplace_back(content_->tap_sound());
        for (int n = 1; n <= static_cast<int>(content_->chapters().size()); ++n)
            if (content_->chapter_music(n)) sounds.emplace_back(content_->chapter_music(n));
    }
    front::scene_sounds(def, sounds);
    for (const platform::Sound& sound : sounds)
        audio_.add(sound.clip(), sound_url(content_->sound_file(sound.name()).string()));
    if (shown_ && !sounds.empty()) page_fetch_sounds();
}

}  // namespace cr::web
