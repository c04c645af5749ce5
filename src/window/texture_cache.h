// The window's textures by what they were made from, kept while they are
// drawn: each entry marked with the frame it was last drawn in, and all of
// them within a bound on their pixels' memory, the least recently drawn
// going first (never one of the current frame's).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "window/window.h"

struct SDL_Texture;

namespace cr::window {

struct Texture {
    SDL_Texture* texture = nullptr;
    int w = 0;
    int h = 0;
    // Every pixel fully opaque: what it covers need not be drawn.
    bool opaque = false;
    // Drawn at another size than its pixels' (a bitmap fitted to its box, a
    // raster at its bound): filtered.
    bool fitted = false;
    std::size_t bytes = 0;   // its pixels' memory
    std::uint64_t used = 0;  // the frame it was last drawn in
    TextureState state;      // as the window last set it
};

// SDL_DestroyTexture, kept out of this header.
void destroy_texture(SDL_Texture* texture);

template <class Key, class Less = std::less<Key>>
class TextureCache {
public:
    using Map = std::map<Key, Texture, Less>;

    explicit TextureCache(std::size_t max_bytes) : max_bytes_(max_bytes) {}
    ~TextureCache() { clear(); }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture made from `key`, marked as drawn in this frame; null when
    // there is none yet.
    template <class K>
    Texture* find(const K& key) {
        auto it = textures_.find(key);
        if (it == textures_.end()) return nullptr;
        drawn(it->second);
        return &it->second;
    }
    // A new entry for `key`, drawn in this frame, with no pixels yet.
    Texture& add(Key key) {
        Texture& t = textures_[std::move(key)];
        drawn(t);
        ++made_;
        return t;
    }
    // The entry's pixels take `bytes`: room is made for them first.
    void hold(Texture& t, std::size_t bytes) {
        t.bytes = bytes;
        make_room(bytes);
        bytes_ += bytes;
    }
    void drawn(Texture& t) const { t.used = frame_; }
    Map& entries() { return textures_; }

    // A new frame: textures drawn from now on are this frame's.
    void next_frame() { ++frame_; }
    // Drops every texture not drawn (or made) in the current frame.
    void drop_unused() {
        for (auto it = textures_.begin(); it != textures_.end();) {
            if (it->second.used >= frame_) {
                ++it;
                continue;
            }
            it = drop(it);
        }
    }
    void clear() {
        for (auto& [key, t] : textures_)
            if (t.texture) destroy_texture(t.texture);
        textures_.clear();
        bytes_ = 0;
    }
    std::size_t count() const { return textures_.size(); }
    std::size_t bytes() const { return bytes_; }
    // How many entries were made, ever.
    std::size_t made() const { return made_; }

private:
    typename Map::iterator drop(typename Map::iterator it) {
        if (it->second.texture) destroy_texture(it->second.texture);
        bytes_ -= it->second.bytes;
        return textures_.erase(it);
    }
    // Drops the least recently drawn textures, never one of this frame's,
    // until `bytes` more fit within the bound.
    void make_room(std::size_t bytes) {
        while (bytes_ + bytes > max_bytes_) {
            auto oldest = textures_.end();
            for (auto it = textures_.begin(); it != textures_.end(); ++it)
                if (it->second.used < frame_ && (oldest == textures_.end() || it->second.used < oldest->second.used))
                    oldest = it;
            if (oldest == textures_.end()) return;  // all of it is on the screen
            drop(oldest);
        }
    }

    Map textures_;
    std::size_t max_bytes_;
    std::size_t bytes_ = 0;
    std::size_t made_ = 0;
    std::uint64_t frame_ = 1;
};

}  // namespace cr::window
