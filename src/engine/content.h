// The game as data: every scene of a content folder, checked and bound at
// start-up, the sprites and sound clips they may name, the ad settings, and
// the scene the game starts at.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ad_settings.h"
#include "engine/folder.h"
#include "engine/scene_def.h"
#include "engine/text.h"
#include "platform/ad_settings.h"

namespace cr::engine {

// A chapter of the story, as game.json lists them (numbered from 1 in that
// order): the scene it begins at, and the scene whose reaching finishes it.
// Its scenes are its first and every scene named Lvl_<number>_... Its music,
// when it has one, is a sound clip that loops while its scenes are up.
struct ChapterDef {
    std::string first;
    std::string end;
    std::string music;  // a sound clip's name, or empty for none
};

struct ContentSource {
    std::string label;                               // how errors name the folder
    std::map<std::string, std::string> scenes;       // scene name -> file text
    std::map<std::string, std::string> scene_files;  // scene name -> file label
    std::vector<std::string> sprites;
    std::vector<std::string> sounds;
    platform::AdSettings ads;
    std::string start;  // the scene the game starts at, or empty for none named
    std::vector<ChapterDef> chapters;
    std::string tap_sound;  // the clip a tap on a button sounds, or empty for none
};

// A file of a content folder packed into the program (the web build, which
// has no folder to read): its path in the folder and its bytes.
struct PackedFile {
    std::string_view path;  // "scenes/Lvl_1_i.json", "sprites/puncher.svg", "ads.json", "game.json"
    std::string_view bytes;
};

class Content {
public:
    // Reads a content folder: content/scenes/*.json, sprites/, sounds/,
    // ads.json (environment variables override its values) and, if it is
    // there, game.json. Throws ContentError with every problem of every file.
    static std::unique_ptr<Content> open(const std::filesystem::path& dir,
                                         std::span<const platform::ScriptClass> classes);
    // The same from a folder packed into the program, by the same rules;
    // errors name the folder `label`. Sprite and sound files are pack paths.
    static std::unique_ptr<Content> from_pack(const std::string& label, std::span<const PackedFile> pack,
                                              std::span<const platform::ScriptClass> classes);
    // The same from text held in memory (tests, fuzzing).
    static std::unique_ptr<Content> from_source(ContentSource source, std::span<const platform::ScriptClass> classes);

    const SceneDef* scene(std::string_view name) const;
    std::vector<std::string> scene_names() const;
    const platform::SpriteAsset* sprite(std::string_view name) const;
    std::vector<std::string> sprite_names() const;
    const platform::SoundClip* sound(std::string_view name) const;
    const platform::AdSettings& ad_settings() const { return ads_; }
    // The scene game.json names to start the game at, one of the content's;
    // empty when the content has no game.json.
    const std::string& start_scene() const { return start_; }
    // The chapters game.json lists, in order (none without a list).
    const std::vector<ChapterDef>& chapters() const { return chapters_; }
    // The chapter a scene belongs to (1, 2, ...), or 0 for none (the menu).
    int chapter_of(std::string_view scene) const;
    // The loop of a chapter (1, 2, ...), or null when it has none.
    const platform::SoundClip* chapter_music(int chapter) const;
    // The clip every tap on a button sounds, or null when game.json names none.
    const platform::SoundClip* tap_sound() const { return tap_sound_; }
    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path sprite_file(std::string_view name) const;
    std::filesystem::path sound_file(std::string_view name) const;

private:
    // A folder's files by kind, name -> path, and where its ad settings are.
    struct Listing {
        std::map<std::string, std::string> scenes, sprites, sounds;
        std::string ads;
        std::string game;  // empty when the folder has no game.json
    };
    // Reads a file of the folder of at most max_bytes; empty, or why it could not.
    using ReadFile = std::function<std::string(const std::string& path, std::size_t max_bytes, std::string& text)>;
    static std::unique_ptr<Content> assemble(const std::string& label, const Listing& files, const ReadFile& read,
                                             std::vector<std::string> problems,
                                             std::span<const platform::ScriptClass> classes);

    Content() = default;
    std::filesystem::path dir_;
    std::map<std::string, std::unique_ptr<platform::SpriteAsset>, std::less<>> sprites_;
    std::map<std::string, std::unique_ptr<platform::SoundClip>, std::less<>> sounds_;
    std::map<std::string, std::string, std::less<>> sprite_files_, sound_files_;
    std::map<std::string, SceneDef, std::less<>> scenes_;
    platform::AdSettings ads_;
    std::string start_;
    std::vector<ChapterDef> chapters_;
    std::vector<const platform::SoundClip*> music_;  // by chapter, from 0
    const platform::SoundClip* tap_sound_ = nullptr;
};

// The catalogue a scene file is bound against.
struct Catalogue {
    std::span<const platform::ScriptClass> classes;
    const Content* content;  // sprites and sounds
    const std::map<std::string, std::string>* scene_names;
};

// A scene file may be no larger than this: far more than any scene needs,
// and small enough that no file can take the game's memory.
inline constexpr std::size_t kMaxSceneFileBytes = 1024 * 1024;
// And so may a sprite file (an SVG or PNG): a full-canvas background in PNG
// fits, and no file can take the game's memory to read.
inline constexpr std::size_t kMaxSpriteFileBytes = 1024 * 1024;

// Parses and binds one scene file; appends what is wrong to `problems`.
SceneDef load_scene_file(const std::string& name, const std::string& file, const std::string& text,
                         const Catalogue& catalogue, std::vector<std::string>& problems);

}  // namespace cr::engine
