// The game as data: the scenes of a content folder, each parsed and bound
// against the scripts' contracts (at start-up, or when first needed), the
// sprites and sound clips they may name, the ad settings, and the scenes
// game.json names: where the game starts, its settings and its consent screen.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/scene_def.h"
#include "basics/text.h"
#include "platform/ad_settings.h"

namespace cr::content {

struct ContentFolder;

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
    std::string start;     // the scene the game starts at, or empty for none named
    std::string settings;  // the settings scene, or empty for none
    std::string consent;   // the consent screen, or empty for none
    std::vector<ChapterDef> chapters;
    std::string tap_sound;  // the clip a tap on a button sounds, or empty for none
    StoryDecls story;       // the story's values, none without a "state"
    std::vector<std::string> endings;
};

// A file of a content folder packed into the program (the web build, which
// has no folder to read): its path in the folder and its bytes.
struct PackedFile {
    std::string_view path;  // "scenes/Lvl_1_i.json", "sprites/puncher.svg", "ads.json", "game.json"
    std::string_view bytes;
};

// When the scene files are read, parsed and bound.
enum class SceneLoading {
    AtOpen,      // every one, before open returns: its problems are open's (check, graph, tests)
    WhenNeeded,  // each when first asked for, the folder not even listed (each name looked up as it is
                 // named): the game starts at the cost of the scene it shows
    Served,      // each when first asked for, once its text has been given (supply): the web page
                 // fetches scene files as the game comes near them
};

class Content {
public:
    ~Content();
    // Reads a content folder: content/scenes/*.json, sprites/, sounds/,
    // ads.json (environment variables override its values) and, if it is
    // there, game.json. Throws ContentError with every problem of every file
    // it reads (with WhenNeeded, a scene file's are said when it is needed).
    static std::unique_ptr<Content> open(const std::filesystem::path& dir,
                                         std::span<const platform::ScriptClass> classes,
                                         SceneLoading loading = SceneLoading::AtOpen);
    // The same from a folder packed into the program, by the same rules;
    // errors name the folder `label`. Sprite and sound files are pack paths.
    // Served, a scene file's bytes in the pack are left unread.
    static std::unique_ptr<Content> from_pack(const std::string& label, std::span<const PackedFile> pack,
                                              std::span<const platform::ScriptClass> classes,
                                              SceneLoading loading = SceneLoading::AtOpen,
                                              std::vector<std::string>* problems_out = nullptr);
    // The web page's: as from_pack, served, without throwing (the page's
    // program catches nothing): null, with every problem, when it has some.
    static std::unique_ptr<Content> served(const std::string& label, std::span<const PackedFile> pack,
                                           std::span<const platform::ScriptClass> classes,
                                           std::vector<std::string>& problems);
    // The same from text held in memory (tests, fuzzing), all bound at once.
    static std::unique_ptr<Content> from_source(ContentSource source, std::span<const platform::ScriptClass> classes);

    // The scene bound, parsing and binding it if it has not been yet; null
    // when the content has no such scene, when its file has problems
    // (scene_problems says them) or when it is served and has not come yet.
    const SceneDef* scene(std::string_view name) const;
    bool has_scene(std::string_view name) const;
    // What is wrong with a scene's file, once it has been read; none else.
    const std::vector<std::string>& scene_problems(std::string_view name) const;
    // Whether a served scene's file is still to come (supply gives it).
    bool waiting_for(std::string_view name) const;
    // A served scene file's text, as it came; ignored for a scene the
    // content does not list or one already given.
    void supply(std::string_view name, std::string text);
    // Whether the scene is bound already, so that asking for it costs nothing.
    bool bound(std::string_view name) const;
    // Reads and binds every scene still unbound; throws ContentError with
    // every problem of every file.
    void bind_all() const;
    std::vector<std::string> scene_names() const;
    const platform::SpriteAsset* sprite(std::string_view name) const;
    std::vector<std::string> sprite_names() const;
    const platform::SoundClip* sound(std::string_view name) const;
    const platform::AdSettings& ad_settings() const { return ads_; }
    // Plays the content under another ad policy than its ads.json's: a
    // tool's or a test's choice (the levels' own rhythm), made before any
    // game of it starts.
    void set_ad_policy(const platform::AdPolicy& policy) { ads_.policy = policy; }
    // The scene game.json names to start the game at, one of the content's;
    // empty when the content has no game.json.
    const std::string& start_scene() const { return start_; }
    // The scene of the player's settings (the pause menu's Settings row) and
    // the screen that asks the player's consent to personalised ads (the web
    // page's first scene until the player answers), as game.json names them;
    // empty for none.
    const std::string& settings_scene() const { return settings_; }
    const std::string& consent_scene() const { return consent_; }
    // The chapters game.json lists, in order (none without a list).
    const std::vector<ChapterDef>& chapters() const { return chapters_; }
    // The chapter a scene belongs to (1, 2, ...), or 0 for none (the menu).
    int chapter_of(std::string_view scene) const;
    // The loop of a chapter (1, 2, ...), or null when it has none.
    const platform::SoundClip* chapter_music(int chapter) const;
    // The story's values, as game.json's "state" declares them (none without).
    const StoryDecls& story() const { return story_; }
    // The scenes that end the story, as game.json's "endings" names them.
    const std::vector<std::string>& endings() const { return endings_; }
    // How problems name the folder ("content"), and so its game.json.
    const std::string& label() const { return label_; }
    // The clip every tap on a button sounds, or null when game.json names none.
    const platform::SoundClip* tap_sound() const { return tap_sound_; }
    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path sprite_file(std::string_view name) const;
    std::filesystem::path sound_file(std::string_view name) const;

private:
    // A folder's files by kind, name -> path, and where its ad settings are
    // (content.cpp: only the folder's readers fill one).
    struct Listing;
    // Reads a file of the folder of at most max_bytes; empty, or why it could not.
    using ReadFile = std::function<std::string(const std::string& path, std::size_t max_bytes, std::string& text)>;
    // Throws ContentError with the problems, or hands them to `problems_out`
    // and returns null.
    static std::unique_ptr<Content> assemble(const std::string& label, const Listing& files, ReadFile read,
                                             std::vector<std::string> problems,
                                             std::span<const platform::ScriptClass> classes, SceneLoading loading,
                                             std::vector<std::string>* problems_out = nullptr);

    // A scene file, and what has come of it so far.
    struct SceneEntry {
        std::string path;                 // how read_ finds it
        std::string file;                 // as problems name it
        std::optional<std::string> text;  // held in memory, or come from the page
        std::optional<SceneDef> def;      // once bound
        std::vector<std::string> problems;
        bool tried = false;  // read and bound, or found wrong
    };
    void bind(const std::string& name, SceneEntry& entry) const;
    void bind_into(std::vector<std::string>& problems) const;
    void adopt(ContentSource source, std::vector<std::string>& problems);

    // A folder read as needed is not listed at start-up: a scene, sprite or
    // clip is looked up by its name when something first names it. (Through
    // pointers that only open sets, so that a program that never opens a
    // folder, the web page's, holds none of the file system's code.)
    bool unlisted() const { return look_up_ != nullptr; }
    void list_scenes(std::vector<std::string>& problems) const;  // every scene of an unlisted folder
    mutable bool listed_ = false;
    using LookUp = std::string (*)(const Content& content, std::string_view folder, std::string_view name,
                                   std::span<const std::string_view> exts);
    using ListScenes = void (*)(const Content& content, std::vector<std::string>& problems);
    LookUp look_up_ = nullptr;
    ListScenes list_scenes_ = nullptr;
    friend struct FolderLookUp;

    Content() = default;
    std::unique_ptr<const ContentFolder> folder_;  // set while the folder is unlisted
    std::string label_;
    std::filesystem::path dir_;
    std::span<const platform::ScriptClass> classes_;
    ReadFile read_;
    mutable std::map<std::string, SceneEntry, std::less<>> entries_;
    mutable std::map<std::string, std::unique_ptr<platform::SpriteAsset>, std::less<>> sprites_;
    mutable std::map<std::string, std::unique_ptr<platform::SoundClip>, std::less<>> sounds_;
    mutable std::map<std::string, std::string, std::less<>> sprite_files_, sound_files_;
    platform::AdSettings ads_;
    std::string start_, settings_, consent_;
    std::vector<ChapterDef> chapters_;
    std::vector<const platform::SoundClip*> music_;  // by chapter, from 0
    const platform::SoundClip* tap_sound_ = nullptr;
    StoryDecls story_;
    std::vector<std::string> endings_;
};

// The catalogue a scene file is bound against.
struct Catalogue {
    std::span<const platform::ScriptClass> classes;
    const Content* content;  // sprites and sounds
    // The scene names, or null to ask the content (which may look its
    // folder up by name rather than list it).
    const std::map<std::string, std::string>* scene_names;
    const StoryDecls* story = nullptr;  // the story's values; none when null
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

}  // namespace cr::content
