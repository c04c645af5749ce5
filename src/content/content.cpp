/*
 * Builds the content of a game, which is its scenes, sprites, sounds, ad settings and game.json,
 * from a folder on disk, from files packed into the program, or from a source already in memory.
 * The first two are reduced to a listing of names and paths plus a read function, and assemble
 * turns that into a ContentSource; the third starts from one. From there adopt checks what
 * game.json names against the scenes and sounds there are, and bind parses a scene's text into its
 * definition. Problems are mostly gathered in a list, so that one run tells many of them, and then
 * thrown together or handed back. In a folder that is looked up by name, const methods such as
 * has_scene and sprite add what they find to shared maps, so asking for a name can change the
 * state behind it.
 */
#include "content/content.h"

#include <algorithm>

#include "basics/format.h"
#include "content/ad_settings.h"
#include "content/folder.h"
#include "content/json_file.h"
#include "content/story_reader.h"

namespace cr::content {

using basics::is_plain_name;
using basics::printable;

// A folder's files by kind, name -> path, and where its ad settings are.
struct Content::Listing {
    std::map<std::string, std::string> scenes, sprites, sounds;
    std::string ads;
    std::string game;                       // empty when the folder has no game.json
    std::optional<ContentFolder> unlisted;  // a folder looked up by name, not listed
    std::filesystem::path dir;
    // Both function pointers are set by open for a folder that is not listed, and stay null for a
    // pack or a folder listed in full.
    std::string (*look_up)(const Content&, std::string_view, std::string_view,
                           std::span<const std::string_view>) = nullptr;
    void (*list_scenes)(const Content&, std::vector<std::string>&) = nullptr;
};

Content::~Content() = default;

namespace fs = std::filesystem;

namespace {

// The separator goes in only once something has been written: "a" and "b" give "a\nb", while an
// empty first line leaves no trace.
std::string join_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        if (!out.empty()) out += '\n';
        out += l;
    }
    return out;
}

// Files of the given extensions, by name without extension: the one rule for
// a folder on disk and a folder packed into the program.
void add_assets(std::vector<std::pair<std::string, std::string>> files, std::span<const std::string_view> extensions,
                const std::string& label, std::map<std::string, std::string>& out, std::vector<std::string>& problems) {
    // Sorting makes the outcome independent of the order the files came in. With hero.svg and
    // hero.png, the png sorts first and takes the name "hero", and the svg is the one reported.
    if (!std::is_sorted(files.begin(), files.end())) std::sort(files.begin(), files.end());
    for (const auto& [file_name, where] : files) {
        // As a path splits it: ".json" alone is a name with no extension.
        const std::size_t dot = file_name.rfind('.');
        // A dot at position 0 does not count, so ".json" gets an empty extension and is passed
        // over below. With "a.b.json" the last dot counts: the extension is ".json" and the name
        // is "a.b".
        const bool has_ext = dot != std::string::npos && dot != 0;
        const std::string_view ext = has_ext ? std::string_view(file_name).substr(dot) : std::string_view();
        // Files of other kinds are skipped without a problem, so notes may lie beside the scenes.
        // The comparison is exact, so "A.JSON" is not a scene file here.
        if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
        const std::string name = file_name.substr(0, has_ext ? dot : std::string::npos);
        const std::string shown = basics::format("{}/{}", label, file_name);
        if (!is_plain_name(name)) {
            problems.push_back(basics::format("{}: a name may hold only letters, digits, '_' and '-'", shown));
            continue;
        }
        // emplace leaves an entry that is already there untouched, so the first file keeps the
        // name and it->second is its path, which the message shows.
        if (auto [it, fresh] = out.emplace(name, where); !fresh)
            problems.push_back(basics::format("{}: \"{}\" is also {}", shown, name, it->second));
    }
}

// The files of a folder of the content folder, as add_assets counts them.
void list_assets(const ContentFolder& folder, const fs::path& dir, std::span<const std::string_view> extensions,
                 const std::string& label, std::map<std::string, std::string>& out,
                 std::vector<std::string>& problems) {
    add_assets(list_folder_files(folder, dir, extensions, label, problems), extensions, label, out, problems);
}

// The packed files directly in a folder of the pack: file name and path.
void list_packed(std::span<const PackedFile> pack, std::string_view folder,
                 std::span<const std::string_view> extensions, const std::string& label,
                 std::map<std::string, std::string>& out, std::vector<std::string>& problems) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const PackedFile& f : pack) {
        const std::string_view path = f.path;
        // The size test comes first so that path[folder.size()] is in range and a file name of at
        // least one character is left. For the folder "scenes", "scenes/a.json" passes, while
        // "scenes2/a.json" fails at the character after the folder's name.
        if (path.size() <= folder.size() + 1 || path.substr(0, folder.size()) != folder || path[folder.size()] != '/')
            continue;
        const std::string_view file_name = path.substr(folder.size() + 1);
        // A second slash means a deeper folder: "scenes/old/a.json" is left out, not taken as a
        // scene.
        if (file_name.find('/') == std::string_view::npos) files.emplace_back(file_name, path);
    }
    add_assets(std::move(files), extensions, label, out, problems);
}

// game.json: the game's own settings, which scene it starts at. As small as
// the ad settings, and no larger.
constexpr std::uintmax_t kMaxGameFileBytes = 64 * 1024;

// The scenes game.json names by their part in the game, each read and
// checked by the same rule; only the start must be named.
struct NamedScene {
    const char* key;
    // A pointer to the field that holds the name, so that read_game_file can fill the fields and
    // adopt can check them by walking the same table. A new named scene needs a row here, its key
    // in the list of known keys, and a line in adopt that keeps it.
    std::string ContentSource::*scene;
    const char* required;  // what the scene is for, said when it is left out; null when it may be
};
constexpr NamedScene kNamedScenes[] = {
    {"start", &ContentSource::start, "the scene the game starts at"},
    {"settings", &ContentSource::settings, nullptr},
    {"consent", &ContentSource::consent, nullptr},
};

// Shared by read_game_file, for an empty name, and adopt, for a name that is not found, so that
// both give the same message.
std::string names_no_scene(const std::string& where, const char* key, const std::string& name) {
    // Looked up among the content's scenes, never used as a path.
    return basics::format("{}: /{}: names scene \"{}\", which the content does not have", where, key, name);
}

// A chapter's scene, as game.json names it: a string, or else a problem.
std::string chapter_scene(const nlohmann::json& chapter, const char* key, const std::string& where, std::size_t i,
                          std::vector<std::string>& problems) {
    const auto it = chapter.find(key);
    if (it == chapter.end()) {
        problems.push_back(basics::format("{}: /chapters/{}: missing \"{}\", the scene the chapter {}", where, i, key,
                                          std::string_view(key) == "first" ? "begins at" : "is finished at"));
        return {};
    }
    // is_string has to be asked first, because get_ref throws on a value of another type. An empty
    // string is refused too, since the caller takes an empty result to mean that a problem was
    // already told.
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
        problems.push_back(
            basics::format("{}: /chapters/{}/{}: expected a scene name, got {}", where, i, key, type_of(*it)));
        return {};
    }
    return it->get<std::string>();
}

// A sound clip game.json names under `key`, if it names one: a string, or
// else a problem. Whether the content has the clip is for the catalogue.
std::string sound_name(const nlohmann::json& object, const char* key, const std::string& where,
                       std::vector<std::string>& problems) {
    // Unlike a chapter's scene, a clip may be left out: the empty result then comes without a
    // problem, and adopt turns it into a null clip. The caller passes the full place in the file
    // as `where`, so nothing is added to it here.
    const auto it = object.find(key);
    if (it == object.end()) return {};
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
        problems.push_back(basics::format("{}: expected a sound clip name, got {}", where, type_of(*it)));
        return {};
    }
    return it->get<std::string>();
}

// The chapters game.json lists, each checked for its keys and types; whether
// the content has their scenes is for the catalogue to say.
std::vector<ChapterDef> read_chapters(const nlohmann::json& list, const std::string& where,
                                      std::vector<std::string>& problems) {
    std::vector<ChapterDef> out;
    if (!list.is_array()) {
        problems.push_back(basics::format("{}: /chapters: expected a list of chapters, got {}", where, type_of(list)));
        return out;
    }
    // Messages count the entries from 0, as places in the JSON list, whereas chapter_of and
    // chapter_music number chapters from 1.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& c = list[i];
        if (!c.is_object()) {
            problems.push_back(basics::format("{}: /chapters/{}: expected an object with \"first\" and \"end\", got {}",
                                              where, i, type_of(c)));
            continue;
        }
        // An unknown key is told but does not drop the chapter, so its other mistakes come out in
        // the same run. "$comment" is let through silently.
        for (const auto& [key, value] : c.items())
            if (key != "first" && key != "end" && key != "music" && key != "$comment")
                problems.push_back(
                    basics::format("{}: /chapters/{}/{}: unknown key \"{}\" (expected one of: first, end, music)",
                                   where, i, key, key));
        // The braces matter: they fix evaluation from left to right, so problems come in the order
        // first, end, music. A bad clip name only leaves the music empty, while a bad scene name
        // makes the chapter fall out below.
        ChapterDef chapter{chapter_scene(c, "first", where, i, problems), chapter_scene(c, "end", where, i, problems),
                           sound_name(c, "music", basics::format("{}: /chapters/{}/music", where, i), problems)};
        // One said wrong is not said again as a scene the content lacks.
        if (!chapter.first.empty() && !chapter.end.empty()) out.push_back(std::move(chapter));
    }
    return out;
}

// The scenes game.json names (each empty when it names none, or says why),
// and its chapters. Whether the content has those scenes is for the
// catalogue to say.
void read_game_file(const std::string& text, const std::string& where, ContentSource& source,
                    std::vector<std::string>& problems) {
    // With no document, or one that is no object, the source's fields stay empty, and adopt passes
    // over empty scene names.
    const std::optional<nlohmann::json> doc = parse_json_file(text, where, problems);
    if (!doc) return;
    if (!doc->is_object()) {
        problems.push_back(basics::format("{}: /: expected an object with \"start\", got {}", where, type_of(*doc)));
        return;
    }
    for (const auto& [key, value] : doc->items())
        if (key != "start" && key != "settings" && key != "consent" && key != "chapters" && key != "tapSound" &&
            key != "state" && key != "endings" && key != "$comment")
            problems.push_back(
                basics::format("{}: /{}: unknown key \"{}\" (expected one of: start, settings, consent, chapters, "
                               "tapSound, state, endings)",
                               where, key, key));
    // Chapters must be read before the state, because the story declarations are given the number
    // of chapters, which would still be 0 otherwise.
    if (const auto chapters = doc->find("chapters"); chapters != doc->end())
        source.chapters = read_chapters(*chapters, where, problems);
    if (const auto state = doc->find("state"); state != doc->end())
        source.story = StoryReader::declarations(*state, where, static_cast<int>(source.chapters.size()), problems);
    if (const auto endings = doc->find("endings"); endings != doc->end()) {
        if (!endings->is_array()) {
            problems.push_back(basics::format("{}: /endings: expected a list of the scenes that end the story, got {}",
                                              where, type_of(*endings)));
        } else {
            // A wrong entry is told and left out while the rest are kept. Whether the scenes exist
            // is checked later, in adopt.
            for (std::size_t i = 0; i < endings->size(); ++i) {
                const nlohmann::json& e = (*endings)[i];
                if (e.is_string()) source.endings.push_back(e.get<std::string>());
                else
                    problems.push_back(
                        basics::format("{}: /endings/{}: expected a scene name, got {}", where, i, type_of(e)));
            }
        }
    }
    source.tap_sound = sound_name(*doc, "tapSound", where + ": /tapSound", problems);
    for (const NamedScene& named : kNamedScenes) {
        // Leaving out a key with no `required` text is no problem; its field stays empty, which
        // later means that the game has no such scene.
        const auto it = doc->find(named.key);
        if (it == doc->end()) {
            if (named.required)
                problems.push_back(basics::format("{}: /: missing \"{}\", {}", where, named.key, named.required));
            continue;
        }
        if (!it->is_string()) {
            problems.push_back(
                basics::format("{}: /{}: expected a scene name, got {}", where, named.key, type_of(*it)));
            continue;
        }
        const std::string& name = it->get_ref<const std::string&>();
        // An empty name is a scene no scene has, not the key left out.
        if (name.empty()) problems.push_back(names_no_scene(where, named.key, name));
        // adopt skips empty names, so the empty name told just above is not told a second time.
        // Any other name is checked there against the content's scenes.
        source.*named.scene = name;
    }
}

constexpr std::string_view kSceneFiles[] = {".json"};
// The order counts when a file is looked up by name: with both hero.svg and hero.png in the
// folder, look_up takes the svg. A full listing reports the pair as a clash instead.
constexpr std::string_view kSpriteFiles[] = {".svg", ".png"};
constexpr std::string_view kSoundFiles[] = {".mp3", ".wav", ".ogg"};

}  // namespace

// The base class is initialised before problems_, so the text for what() is joined while the list
// is still whole; only then is it moved.
ContentError::ContentError(std::vector<std::string> problems)
    : std::runtime_error(join_lines(problems)), problems_(std::move(problems)) {}

// Gives the index of the first node of that name, or -1. The index is only good as long as the
// order of the nodes does not change.
int SceneDef::find_node(std::string_view node_name) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == node_name) return static_cast<int>(i);
    return -1;
}

int AnimatorDef::find_state(std::string_view state_name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state_name) return static_cast<int>(i);
    return -1;
}

// What open gives a folder it does not list.
struct FolderLookUp {
    // The file of that name and one of the extensions in a folder of the
    // content folder, or empty. Names are plain names, never paths: "../x"
    // is looked for nowhere. Whatever is there is the file; reading it
    // refuses a link that leads outside, or what is no plain file.
    static std::string look_up(const Content& content, std::string_view folder, std::string_view name,
                               std::span<const std::string_view> exts) {
        if (!is_plain_name(name)) return {};
        std::error_code ec;
        for (const std::string_view ext : exts) {
            std::string path = basics::format("{}/{}/{}{}", content.dir_.string(), folder, name, ext);
            // symlink_status looks at the link itself, so a link that leads nowhere still counts
            // as found, and the later read reports it instead of the name seeming absent. Any
            // failure that sets ec counts as no file, and the next extension is tried.
            if (fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec) return path;
        }
        return {};
    }
    static void list_scenes(const Content& content, std::vector<std::string>& problems) {
        std::map<std::string, std::string> names;
        // Goes through add_assets for the sake of its checks, so a bad or doubled name is told
        // just as it is when the folder is listed at open.
        add_assets(list_folder_files(*content.folder_, content.dir_ / "scenes", kSceneFiles, content.label_ + "/scenes",
                                     problems),
                   kSceneFiles, content.label_ + "/scenes", names, problems);
        // Called for its side effect: has_scene adds an entry for each name not known yet. Entries
        // already there, bound or not, stay as they are.
        for (const auto& [name, path] : names) content.has_scene(name);
    }
};

std::unique_ptr<Content> Content::open(const fs::path& dir, std::span<const platform::ScriptClass> classes,
                                       SceneLoading loading) {
    std::vector<std::string> problems;
    const std::string label = printable(dir.string());
    std::error_code ec;
    // Without a usable folder there is nothing to gather problems from, so these first checks
    // throw at once with a single message.
    if (!fs::exists(dir, ec)) throw ContentError({basics::format("{}: no such content folder", label)});
    if (!fs::is_directory(dir, ec))
        throw ContentError({basics::format("{}: not a folder (expected the content folder)", label)});
    // canonical gives an empty path and sets ec when it fails, so ec has to be tested before the
    // folder is used.
    const ContentFolder folder{fs::canonical(dir, ec), label};
    if (ec) throw ContentError({basics::format("{}: cannot be read", label)});

    // A folder's files are there to read whenever a scene is needed.
    if (loading == SceneLoading::Served) loading = SceneLoading::WhenNeeded;
    Listing files;
    if (loading == SceneLoading::AtOpen) {
        list_assets(folder, dir / "scenes", kSceneFiles, label + "/scenes", files.scenes, problems);
        list_assets(folder, dir / "sprites", kSpriteFiles, label + "/sprites", files.sprites, problems);
        list_assets(folder, dir / "sounds", kSoundFiles, label + "/sounds", files.sounds, problems);
    } else {
        // The three maps stay empty here. Scenes, sprites and sounds enter the content when
        // has_scene, sprite or sound is first asked for them.
        files.unlisted = folder;
        files.dir = dir;
        files.look_up = &FolderLookUp::look_up;
        files.list_scenes = &FolderLookUp::list_scenes;
    }
    // The path is set whether or not the file exists, so a missing ads.json comes out as a failed
    // read in assemble. game.json may be absent, and is therefore looked for first.
    files.ads = (dir / "ads.json").string();
    // Anything of that name is read, and refused if it may not be: a link
    // that leads nowhere or outside, a folder.
    if (fs::symlink_status(dir / "game.json", ec).type() != fs::file_type::not_found)
        files.game = (dir / "game.json").string();
    // The folder is captured by copy because assemble keeps this function in the content, where
    // bind calls it long after open has returned. A read function returns an empty string on
    // success and otherwise the reason, worded to follow "name: ".
    auto read = [folder](const std::string& path, std::size_t max_bytes, std::string& text) {
        return read_folder_file(folder, path, max_bytes, text);
    };
    auto content = assemble(label, files, std::move(read), std::move(problems), classes, loading);
    // For an unlisted folder assemble has already set this, since adopt needs it for its look-ups;
    // here a listed folder gets it too.
    content->dir_ = dir;
    return content;
}

std::unique_ptr<Content> Content::served(const std::string& label, std::span<const PackedFile> pack,
                                         std::span<const platform::ScriptClass> classes,
                                         std::vector<std::string>& problems) {
    // Passing the list makes assemble report through it: on problems the result is null and the
    // list is replaced, and on success the list is left untouched.
    return from_pack(label, pack, classes, SceneLoading::Served, &problems);
}

std::unique_ptr<Content> Content::from_pack(const std::string& label, std::span<const PackedFile> pack,
                                            std::span<const platform::ScriptClass> classes, SceneLoading loading,
                                            std::vector<std::string>* problems_out) {
    std::vector<std::string> problems;
    Listing files;
    list_packed(pack, "scenes", kSceneFiles, label + "/scenes", files.scenes, problems);
    list_packed(pack, "sprites", kSpriteFiles, label + "/sprites", files.sprites, problems);
    list_packed(pack, "sounds", kSoundFiles, label + "/sounds", files.sounds, problems);
    files.ads = "ads.json";
    if (std::any_of(pack.begin(), pack.end(), [](const PackedFile& f) { return f.path == "game.json"; }))
        files.game = "game.json";
    // Captures the span and not the files themselves, so the packed files must outlive the content
    // when its scenes are read only when needed.
    auto read = [pack](const std::string& path, std::size_t max_bytes, std::string& text) -> std::string {
        for (const PackedFile& f : pack)
            if (f.path == path) {
                // The limit itself is allowed: a file of exactly max_bytes is read.
                if (f.bytes.size() > max_bytes)
                    return basics::format("is {} bytes; it may be at most {}", f.bytes.size(), max_bytes);
                text = f.bytes;
                return {};
            }
        return "cannot be read (it does not exist)";
    };
    return assemble(label, files, std::move(read), std::move(problems), classes, loading, problems_out);
}

std::unique_ptr<Content> Content::assemble(const std::string& label, const Listing& files, ReadFile read,
                                           std::vector<std::string> problems,
                                           std::span<const platform::ScriptClass> classes, SceneLoading loading,
                                           std::vector<std::string>* problems_out) {
    ContentSource source;
    source.label = label;
    // An unlisted folder has an empty map by design. When the listing has already found problems
    // they may be why no scene is left, so this message would only add noise.
    if (files.scenes.empty() && !files.unlisted && problems.empty())
        problems.push_back(basics::format("{}/scenes: no scene files (*.json)", label));
    for (const auto& [name, path] : files.scenes)
        source.scene_files.emplace(name, basics::format("{}/scenes/{}.json", label, name));
    // A sprite is read whole by whoever draws it, so it is held to a size
    // here, as scene files are; whether it can be drawn is check's to say.
    for (const auto& [name, path] : files.sprites) {
        const std::string shown = basics::format("{}/sprites/{}", label, fs::path(path).filename().string());
        std::string bytes;
        // The bytes are read only to learn whether the file can be read and keeps to the size
        // limit, and are then dropped. An unlisted folder has no sprites in the map, so nothing is
        // read for it here.
        if (const std::string why = read(path, kMaxSpriteFileBytes, bytes); !why.empty())
            problems.push_back(basics::format("{}: {}", shown, why));
        source.sprites.push_back(name);  // scenes naming it are not told twice
    }
    for (const auto& [name, path] : files.sounds) source.sounds.push_back(name);
    const std::string ads_shown = basics::format("{}/ads.json", label);
    std::string ads_text;
    // ads.json is required: a failed read is a problem like any other, and source.ads keeps its
    // defaults so that the checks after it can still run.
    if (const std::string why = read(files.ads, kMaxAdSettingsBytes, ads_text); why.empty())
        source.ads = parse_ad_settings(ads_text, ads_shown, problems);
    else problems.push_back(ads_unreadable(ads_shown, why));
    if (!files.game.empty()) {
        const std::string game_shown = basics::format("{}/game.json", label);
        std::string game_text;
        if (const std::string why = read(files.game, kMaxGameFileBytes, game_text); why.empty())
            read_game_file(game_text, game_shown, source, problems);
        else problems.push_back(basics::format("{}: {}", game_shown, why));
    }
    // Covers what has been gathered up to here. Problems added later do not pass this loop, so
    // adopt and bind call printable on the messages they write themselves.
    for (auto& p : problems) p = printable(p);

    std::unique_ptr<Content> content(new Content());
    content->classes_ = classes;
    content->label_ = label;
    // The folder, label, dir_ and look_up_ must be in place before adopt, whose has_scene and
    // sound calls may go to the disk for an unlisted folder.
    if (files.unlisted) content->folder_ = std::make_unique<const ContentFolder>(*files.unlisted);
    content->dir_ = files.dir;
    content->look_up_ = files.look_up;
    content->list_scenes_ = files.list_scenes;
    // Served, the page gives each scene file's text as it comes.
    if (loading != SceneLoading::Served) content->read_ = std::move(read);
    // Entries come before adopt as well, or every scene named by game.json in a listed content
    // would be reported as missing.
    for (const auto& [name, path] : files.scenes)
        content->entries_.emplace(name, SceneEntry{path, source.scene_files[name], {}, {}, {}, false});
    content->adopt(std::move(source), problems);
    // With the other ways of loading, a fault inside a scene is not found here. It shows when the
    // scene is first asked for, through scene_problems, or when bind_all is called.
    if (loading == SceneLoading::AtOpen) content->bind_into(problems);
    if (!problems.empty()) {
        if (!problems_out) throw ContentError(std::move(problems));
        *problems_out = std::move(problems);
        return nullptr;
    }
    // For a pack these are paths within the pack and not on disk, and sprite_file and sound_file
    // hand them out as they stand.
    content->sprite_files_.insert(files.sprites.begin(), files.sprites.end());
    content->sound_files_.insert(files.sounds.begin(), files.sounds.end());
    return content;
}

std::unique_ptr<Content> Content::from_source(ContentSource source, std::span<const platform::ScriptClass> classes) {
    std::unique_ptr<Content> content(new Content());
    content->classes_ = classes;
    std::vector<std::string> problems;
    // The texts are moved into the entries, so bind finds them there and needs no read function. A
    // scene without a file to show in messages is called by its name plus ".json".
    for (auto& [name, text] : source.scenes) {
        auto file = source.scene_files.find(name);
        std::string shown = file != source.scene_files.end() ? file->second : name + ".json";
        if (!is_plain_name(name)) {
            problems.push_back(
                printable(basics::format("scene \"{}\": a name may hold only letters, digits, '_' and '-'", name)));
            continue;
        }
        content->entries_.emplace(name, SceneEntry{{}, shown, std::move(text), {}, {}, false});
    }
    source.scene_files.clear();
    content->adopt(std::move(source), problems);
    content->bind_into(problems);
    if (!problems.empty()) throw ContentError(std::move(problems));
    return content;
}

// What the content holds beside its scenes, checked against the scenes it
// lists: sprites, sounds, ad settings, the start and the chapters.
void Content::adopt(ContentSource source, std::vector<std::string>& problems) {
    // assemble has set the label already; from_source has not, so it is taken from the source.
    if (label_.empty()) label_ = source.label;
    // Each asset has its own allocation, so the pointers that sprite and sound give out stay valid
    // while later look-ups add to the maps.
    for (const auto& name : source.sprites)
        sprites_.emplace(name, std::make_unique<platform::SpriteAsset>(platform::SpriteAsset{name}));
    for (const auto& name : source.sounds)
        sounds_.emplace(name, std::make_unique<platform::SoundClip>(platform::SoundClip{name}));
    ads_ = source.ads;
    for (const NamedScene& named : kNamedScenes)
        if (const std::string& name = source.*named.scene; !name.empty() && !has_scene(name))
            problems.push_back(printable(names_no_scene(source.label + "/game.json", named.key, name)));
    // The placement network loads nothing before the player has answered the
    // consent screen (a game for children asks nothing): without one to ask,
    // the game would never show an ad, and never say why.
    if (ads_.network == platform::AdNetworkChoice::Placement && !ads_.child_directed && source.consent.empty())
        problems.push_back(printable(basics::format(
            "{}/game.json: /: missing \"consent\", the scene that asks the player's consent to personalised ads, "
            "which the \"ad_placement\" network of ads.json needs in a game not directed at children",
            source.label)));
    // The names can be moved only now, because the checks above still read them from the source,
    // the consent scene among them.
    start_ = std::move(source.start);
    settings_ = std::move(source.settings);
    consent_ = std::move(source.consent);
    for (std::size_t i = 0; i < source.chapters.size(); ++i)
        for (const std::string* name : {&source.chapters[i].first, &source.chapters[i].end})
            if (!has_scene(*name))
                problems.push_back(printable(
                    basics::format("{}/game.json: /chapters/{}/{}: names scene \"{}\", which the content does not have",
                                   source.label, i, name == &source.chapters[i].first ? "first" : "end", *name)));
    // The clips game.json names: sounds the content has.
    const auto clip = [&](const std::string& name, const std::string& where) -> const platform::SoundClip* {
        // An empty name means that no clip was named, which is no problem. sound may look the clip
        // up on disk and add it, so in an unlisted folder the clip need not be known beforehand.
        if (name.empty()) return nullptr;
        const platform::SoundClip* found = sound(name);
        if (!found)
            problems.push_back(printable(
                basics::format("{}/game.json: {}: names sound clip \"{}\", which the content's sounds do not have",
                               source.label, where, name)));
        return found;
    };
    tap_sound_ = clip(source.tap_sound, "/tapSound");
    for (std::size_t i = 0; i < source.endings.size(); ++i)
        if (!has_scene(source.endings[i]))
            problems.push_back(printable(
                basics::format("{}/game.json: /endings/{}: names scene \"{}\", which the content does not have",
                               source.label, i, source.endings[i])));
    // bind hands the address of story_ to the scene loader, so adopt has to run before the first
    // scene is bound.
    story_ = std::move(source.story);
    endings_ = std::move(source.endings);
    // One entry for each chapter, null for a chapter without music, so that music_ and chapters_
    // share their indexes. This must come before the chapters are moved.
    for (std::size_t i = 0; i < source.chapters.size(); ++i)
        music_.push_back(clip(source.chapters[i].music, basics::format("/chapters/{}/music", i)));
    chapters_ = std::move(source.chapters);
}

void Content::bind(const std::string& name, SceneEntry& entry) const {
    // A scene is tried once, whether that goes well or not. A failed entry keeps its problems and
    // is not read again, even if the file has changed since.
    if (entry.tried) return;
    if (!entry.text) {
        if (!read_) return;  // served, and not come yet
        std::string text;
        if (const std::string why = read_(entry.path, kMaxSceneFileBytes, text); !why.empty()) {
            entry.tried = true;
            entry.problems.push_back(printable(basics::format("{}: {}", entry.file, why)));
            return;
        }
        entry.text = std::move(text);
    }
    // Set before loading, so that a call for this same scene while it is being loaded returns at
    // once instead of starting over.
    entry.tried = true;
    const Catalogue catalogue{classes_, this, nullptr, &story_};
    SceneDef def = load_scene_file(name, entry.file, *entry.text, catalogue, entry.problems);
    entry.text.reset();  // bound, the text is of no more use
    // A definition is kept only when it has no problems at all, so scene never gives out one that
    // is half right.
    if (entry.problems.empty()) entry.def = std::move(def);
}

void Content::bind_into(std::vector<std::string>& problems) const {
    // A loader that asks has_scene about another scene can add to entries_ during this loop, so
    // the container must keep iterators and references valid when something is inserted. An entry
    // still waiting for its text adds no problems.
    for (auto& [name, entry] : entries_) {
        bind(name, entry);
        // Copied and not moved, so scene_problems still has them afterwards and a second bind_all
        // tells them again.
        problems.insert(problems.end(), entry.problems.begin(), entry.problems.end());
    }
}

void Content::bind_all() const {
    std::vector<std::string> problems;
    listed_ = false;  // listed again, to say what the listing finds wrong
    list_scenes(problems);
    bind_into(problems);
    if (!problems.empty()) throw ContentError(std::move(problems));
}

const platform::SoundClip* Content::chapter_music(int chapter) const {
    // Chapters count from 1, so chapter 1 is music_[0]. The 0 that chapter_of gives for no chapter
    // falls out here as null.
    if (chapter < 1 || chapter > static_cast<int>(music_.size())) return nullptr;
    return music_[static_cast<std::size_t>(chapter - 1)];
}

int Content::chapter_of(std::string_view scene) const {
    for (std::size_t i = 0; i < chapters_.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        // A chapter's first scene belongs to it whatever its name. The end scene has no such rule
        // and counts only by its name. Chapters are tried in order, and the first match wins.
        if (scene == chapters_[i].first) return number;
        // The underscore after the number keeps chapters apart: "Lvl_12_a" does not match
        // "Lvl_1_". "Lvl_2_boss" gives 2 if there are at least two chapters, and a bare "Lvl_2_"
        // matches nothing because something must follow the prefix.
        const std::string prefix = basics::format("Lvl_{}_", number);
        if (scene.size() > prefix.size() && scene.substr(0, prefix.size()) == prefix) return number;
    }
    return 0;
}

const SceneDef* Content::scene(std::string_view name) const {
    // Null has three causes: no such scene, a text that has not come yet, or a scene with
    // problems. has_scene, waiting_for and scene_problems tell them apart.
    if (!has_scene(name)) return nullptr;
    auto it = entries_.find(name);
    if (it == entries_.end()) return nullptr;
    bind(it->first, it->second);
    return it->second.def ? &*it->second.def : nullptr;
}

bool Content::has_scene(std::string_view name) const {
    if (entries_.find(name) != entries_.end()) return true;
    if (!unlisted()) return false;
    // Only looks whether a file is there, without reading it. A miss is not remembered, so a file
    // added to the folder later is found the next time its name is asked for.
    std::string path = look_up_(*this, "scenes", name, std::span<const std::string_view>(kSceneFiles));
    if (path.empty()) return false;
    entries_.emplace(std::string(name),
                     SceneEntry{std::move(path), basics::format("{}/scenes/{}.json", label_, name), {}, {}, {}, false});
    return true;
}

bool Content::bound(std::string_view name) const {
    auto it = entries_.find(name);
    // True after a failed attempt as well, so it does not mean that scene will give a definition.
    return it != entries_.end() && it->second.tried;
}

bool Content::waiting_for(std::string_view name) const {
    auto it = entries_.find(name);
    // Such an entry has neither a text nor a way to read one, so only supply can move it on. It
    // does not look on disk: a name with no entry yet gives false.
    return it != entries_.end() && !it->second.tried && !it->second.text && !read_;
}

void Content::supply(std::string_view name, std::string text) {
    auto it = entries_.find(name);
    // The first text wins. One for an unknown scene, for a scene already tried, or for one that
    // has its text is dropped without notice. The text is parsed not here but at the next call
    // that binds the scene.
    if (it == entries_.end() || it->second.tried || it->second.text) return;
    it->second.text = std::move(text);
}

const std::vector<std::string>& Content::scene_problems(std::string_view name) const {
    // Lives as long as the program, so the reference returned for an unknown name stays valid. For
    // a scene not tried yet the list is empty too, which does not mean it has no faults.
    static const std::vector<std::string> none;
    auto it = entries_.find(name);
    return it == entries_.end() ? none : it->second.problems;
}

void Content::list_scenes(std::vector<std::string>& problems) const {
    // The folder is listed once; bind_all clears listed_ to have it done again. For a content
    // whose scenes were all listed at the start there is nothing to do.
    if (!unlisted() || listed_) return;
    listed_ = true;
    list_scenes_(*this, problems);
}

std::vector<std::string> Content::scene_names() const {
    std::vector<std::string> ignored;  // said again by bind_all, which check calls
    list_scenes(ignored);
    std::vector<std::string> out;
    for (const auto& [name, entry] : entries_) out.push_back(name);
    return out;
}

std::vector<std::string> Content::sprite_names() const {
    std::vector<std::string> names;
    // Unlike scene_names this does not list an unlisted folder, so there it holds just the sprites
    // that have been looked up so far.
    for (const auto& [name, asset] : sprites_) names.push_back(name);
    return names;
}

const platform::SpriteAsset* Content::sprite(std::string_view name) const {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second.get();
    if (!unlisted()) return nullptr;
    std::string path = look_up_(*this, "sprites", name, std::span<const std::string_view>(kSpriteFiles));
    if (path.empty()) return nullptr;
    // The path is recorded together with the asset, so that sprite_file can answer for any sprite
    // found here. The file itself is not read.
    sprite_files_.emplace(std::string(name), std::move(path));
    auto asset = std::make_unique<platform::SpriteAsset>(platform::SpriteAsset{std::string(name)});
    return sprites_.emplace(std::string(name), std::move(asset)).first->second.get();
}

const platform::SoundClip* Content::sound(std::string_view name) const {
    auto it = sounds_.find(name);
    if (it != sounds_.end()) return it->second.get();
    // Without an unlisted folder the clips known from the start are all there are, and any other
    // name gives null.
    if (!unlisted()) return nullptr;
    std::string path = look_up_(*this, "sounds", name, std::span<const std::string_view>(kSoundFiles));
    if (path.empty()) return nullptr;
    sound_files_.emplace(std::string(name), std::move(path));
    auto clip = std::make_unique<platform::SoundClip>(platform::SoundClip{std::string(name)});
    return sounds_.emplace(std::string(name), std::move(clip)).first->second.get();
}

fs::path Content::sprite_file(std::string_view name) const {
    auto it = sprite_files_.find(name);
    // In an unlisted folder the path is known only once sprite has found the name, so ask sprite
    // first; before that the result is an empty path.
    return it == sprite_files_.end() ? fs::path() : fs::path(it->second);
}

fs::path Content::sound_file(std::string_view name) const {
    // The same order holds here: in an unlisted folder, sound must have found the clip before its
    // path is known.
    auto it = sound_files_.find(name);
    return it == sound_files_.end() ? fs::path() : fs::path(it->second);
}

}  // namespace cr::content
