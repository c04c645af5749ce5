/*
 * Turns a content folder, on disk or packed into the program, into a Content whose scenes are
 * bound. Content::open and Content::from_pack differ mainly in how they find files: each fills a
 * Listing and hands assemble a reading function; assemble loads the texts, parses the ad settings
 * and calls from_source, which registers sprites and sounds before it binds scenes. Faults inside
 * the folder do not stop the work: they gather as lines in a vector, and a ContentError throws
 * them together at the end. Functions that read a file return an empty string for success,
 * otherwise the reason. Ad settings can also be loaded or checked without a Content.
 */
#include "engine/content.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/format.h"
#include <nlohmann/json.hpp>

#include "engine/ad_network.h"

namespace cr::engine {

namespace fs = std::filesystem;

namespace {

// The separator goes in only once something is in the result: "a" and "b" give "a\nb", with no
// newline at either end.
std::string join_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        if (!out.empty()) out += '\n';
        out += l;
    }
    return out;
}

// Whatever the content folder holds, the game reads nothing outside it: a
// file that is a link to somewhere else is refused, and so is anything that
// is not a plain file (a folder, a pipe that would never end).
struct Folder {
    fs::path root;  // canonical
    // Used in messages only; no path is built from it.
    std::string label;
};

// Both paths must have their links resolved already, since the comparison is purely textual. With
// the root /g/content, /g/content/scenes/a.json becomes scenes/a.json and passes, while
// /g/other/a.json becomes ../other/a.json and fails. The first component is compared whole, so a
// file whose name merely begins with two dots still counts as inside. An empty result means no
// relative path exists, as between two Windows drives.
bool inside(const Folder& folder, const fs::path& real) {
    const fs::path relative = real.lexically_relative(folder.root);
    return !relative.empty() && *relative.begin() != "..";
}

// As read_small_file, but only inside the folder.
std::string read_file(const Folder& folder, const fs::path& path, std::uintmax_t max_bytes, std::string& text) {
    std::error_code ec;
    // Resolves links in the part of the path that exists and tolerates a missing tail, so an
    // absent file gets past this line and is reported by read_small_file as not existing. The
    // resolved path is then the one opened, so that the check and the read concern the same path.
    const fs::path real = fs::weakly_canonical(path, ec);
    if (ec) return "cannot be read";
    if (!inside(folder, real)) return engine::format("leads outside the content folder {}; refused", folder.label);
    return read_small_file(real, max_bytes, text);
}

// Generous beside the largest scene (a few kilobytes), and far below what
// would take the game's memory.
constexpr std::uintmax_t kMaxAdSettingsBytes = 64 * 1024;

// The setting names are spelled out here and again in read_ad_settings, apart from the kAdSettings
// table, so a new setting has to be added in all three places.
std::string ads_unreadable(const std::string& where, const std::string& why) {
    return engine::format("{}: {} (the ad settings: {})", where, why,
                          "banner_ad_unit, interstitial_ad_unit, rewarded_ad_unit, startup_sdk_key, rewarded_sdk_key");
}

// Files of the given extensions, by name without extension: the one rule for
// a folder on disk and a folder packed into the program.
void add_assets(std::vector<std::pair<std::string, std::string>> files, std::span<const std::string_view> extensions,
                const std::string& label, std::map<std::string, std::string>& out, std::vector<std::string>& problems) {
    // Sorting settles which of two files with one name wins, whatever order they were listed in:
    // puncher.png sorts before puncher.svg, so the PNG is kept and the SVG is reported.
    std::sort(files.begin(), files.end());
    for (const auto& [file_name, where] : files) {
        const fs::path file(file_name);
        const std::string ext = file.extension().string();
        // Files of other kinds are passed over without a problem. The match is exact and
        // case-sensitive, so "a.PNG" is skipped; so is a file named just ".json", which by the
        // rules of std::filesystem has no extension.
        if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
        const std::string name = file.stem().string();
        const std::string shown = engine::format("{}/{}", label, file_name);
        // Only the last extension is taken off, so "a.b.png" leaves "a.b", which the dot
        // disqualifies.
        if (!is_plain_name(name)) {
            problems.push_back(engine::format("{}: a name may hold only letters, digits, '_' and '-'", shown));
            continue;
        }
        // emplace leaves an existing entry alone, so the first file stays in the map and the
        // message points to it.
        if (auto [it, fresh] = out.emplace(name, where); !fresh)
            problems.push_back(engine::format("{}: \"{}\" is also {}", shown, name, it->second));
    }
}

// The plain files of a folder that stay inside the content folder: file
// name and path. The others of the kinds asked for are refused by name.
void list_assets(const Folder& folder, const fs::path& dir, std::span<const std::string_view> extensions,
                 const std::string& label, std::map<std::string, std::string>& out,
                 std::vector<std::string>& problems) {
    std::error_code ec;
    // A folder that is not there is no problem at this point: sprites and sounds are optional, and
    // assemble looks into a lack of scenes.
    if (!fs::is_directory(dir, ec)) return;
    std::vector<fs::path> entries;
    // The error_code forms keep a failing folder from throwing. After a failure the entries
    // gathered so far are still checked, so their problems show up beside the "cannot be read".
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        entries.push_back(it->path());
    if (ec) problems.push_back(engine::format("{}: cannot be read", label));
    // Directory order is unspecified; sorting gives the problems below the same order on each run.
    std::sort(entries.begin(), entries.end());
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : entries) {
        const std::string ext = entry.extension().string();
        // Tested before the link and file checks so that a stray entry of another kind, such as a
        // subfolder or a note, raises no problem.
        if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
        const std::string shown = engine::format("{}/{}", label, entry.filename().string());
        // Each entry is resolved by itself, so if the whole subfolder is a link to somewhere else,
        // its files are refused one by one.
        const fs::path real = fs::weakly_canonical(entry, ec);
        if (ec || !inside(folder, real)) {
            problems.push_back(engine::format("{}: leads outside the content folder {}; refused", shown, folder.label));
            continue;
        }
        if (!fs::is_regular_file(real, ec)) {
            problems.push_back(engine::format("{}: not a file", shown));
            continue;
        }
        // The path as listed is kept, not the resolved one; for scenes, read_file resolves and
        // checks it again when it reads.
        files.emplace_back(entry.filename().string(), entry.string());
    }
    add_assets(std::move(files), extensions, label, out, problems);
}

// The packed files directly in a folder of the pack: file name and path.
void list_packed(std::span<const PackedFile> pack, std::string_view folder,
                 std::span<const std::string_view> extensions, const std::string& label,
                 std::map<std::string, std::string>& out, std::vector<std::string>& problems) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const PackedFile& f : pack) {
        const std::string_view path = f.path;
        // The length test comes first because it makes path[folder.size()] a valid index and rules
        // out an empty file name. For the folder "scenes", "scenes/Lvl_1_i.json" passes, while
        // "scenes_old/a.json" fails on the character that should be '/'.
        if (path.size() <= folder.size() + 1 || path.substr(0, folder.size()) != folder || path[folder.size()] != '/')
            continue;
        const std::string_view file_name = path.substr(folder.size() + 1);
        // Only direct children count, as on disk: "scenes/old/a.json" leaves "old/a.json" and is
        // dropped.
        if (file_name.find('/') == std::string_view::npos) files.emplace_back(file_name, path);
    }
    add_assets(std::move(files), extensions, label, out, problems);
}

// Extensions carry their dot, as path::extension() returns them.
constexpr std::string_view kSceneFiles[] = {".json"};
constexpr std::string_view kSpriteFiles[] = {".svg", ".png"};
constexpr std::string_view kSoundFiles[] = {".wav", ".ogg"};

}  // namespace

// The base class is initialised before the member, so the text is joined before the vector is
// moved from.
ContentError::ContentError(std::vector<std::string> problems)
    : std::runtime_error(join_lines(problems)), problems_(std::move(problems)) {}

// Returns the index of the first node with the name, or -1, so the result must be tested before it
// is used as an index.
int SceneDef::find_node(std::string_view node_name) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == node_name) return static_cast<int>(i);
    return -1;
}

// As SceneDef::find_node: the first match, or -1.
int AnimatorDef::find_state(std::string_view state_name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state_name) return static_cast<int>(i);
    return -1;
}

// Returns an empty string when `text` holds the whole file, otherwise the reason it does not;
// `text` may already have been resized by then, so it means nothing after a failure. An empty file
// is a success with empty text.
std::string read_small_file(const fs::path& path, std::uintmax_t max_bytes, std::string& text) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (!fs::exists(status)) return "cannot be read (it does not exist)";
    // Has to come before the file is opened, since opening a pipe could wait for ever. Links are
    // followed, so it is their target that is judged.
    if (!fs::is_regular_file(status)) return "cannot be read (it is not a file)";
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return "cannot be read";
    // Checked before the resize below, so an oversized file never costs its size in memory.
    if (size > max_bytes) return engine::format("is {} bytes; it may be at most {}", size, max_bytes);
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot be read (no permission?)";
    text.resize(static_cast<std::size_t>(size));
    in.read(text.data(), static_cast<std::streamsize>(size));
    // Catches a file that shrank after its size was taken; one that grew is read only up to the
    // size first seen.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return "cannot be read";
    return {};
}

// Makes text fit to show in a message: ASCII control characters, newline and tab included, and
// bytes that are not valid UTF-8 become \xNN, and everything else is kept. Its output holds
// nothing it would escape, so running it twice changes nothing, which callers rely on when they
// pass on problems already treated.
std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto escape = [&](unsigned char c) {
        // The high four bits give the first digit and the low four the second: 0x1b becomes \x1b.
        constexpr char kHex[] = "0123456789abcdef";
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 0xf];
    };
    for (std::size_t i = 0; i < text.size();) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
        // pass for ASCII below.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7f) escape(c);
            else out += static_cast<char>(c);
            ++i;
            continue;
        }
        // The length of the sequence a lead byte begins, and the least code
        // point it may hold (anything less is an overlong form).
        const std::size_t length = c >= 0xc2 && c <= 0xdf   ? 2
                                   : c >= 0xe0 && c <= 0xef ? 3
                                   : c >= 0xf0 && c <= 0xf4 ? 4
                                                            : 0;
        // The second half stops a sequence cut off by the end of the text from being read past it.
        bool valid = length > 0 && i + length <= text.size();
        // The mask keeps the payload bits of the lead byte, and each following byte adds six. For
        // 0xc3 0xa9 the lead gives 3, and (3 << 6) | 0x29 is 0xe9, the letter é.
        std::uint32_t code = length == 2 ? c & 0x1fu : length == 3 ? c & 0x0fu : c & 0x07u;
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xc0) == 0x80;
            code = (code << 6) | (next & 0x3fu);
        }
        if (valid) {
            const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
            // Refuses overlong forms, code points past the end of Unicode and the surrogates. The
            // bytes e0 80 af decode to 0x2f, below the least 0x800 for three bytes; ed a0 80
            // decode to 0xd800, a surrogate.
            valid = code >= least && code <= 0x10ffff && !(code >= 0xd800 && code <= 0xdfff);
        }
        // Only the lead byte is escaped, and the scan resumes at the very next one, so good text
        // after a broken lead survives: 0xc3 followed by 'A' gives \xc3A.
        if (!valid) {
            escape(c);
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

// Spelled out as ASCII ranges so that the answer does not depend on the locale. With dots and
// slashes excluded, a name cannot carry a path or an extension. Its length must be 1 to 128.
bool is_plain_name(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

std::unique_ptr<Content> Content::open(const fs::path& dir, std::span<const platform::ScriptClass> classes) {
    std::vector<std::string> problems;
    const std::string label = printable(dir.string());
    std::error_code ec;
    // The three failures here throw at once, each alone, because without a folder nothing else can
    // be examined.
    if (!fs::exists(dir, ec)) throw ContentError({engine::format("{}: no such content folder", label)});
    if (!fs::is_directory(dir, ec))
        throw ContentError({engine::format("{}: not a folder (expected the content folder)", label)});
    const Folder folder{fs::canonical(dir, ec), label};
    if (ec) throw ContentError({engine::format("{}: cannot be read", label)});

    Listing files;
    list_assets(folder, dir / "scenes", kSceneFiles, label + "/scenes", files.scenes, problems);
    list_assets(folder, dir / "sprites", kSpriteFiles, label + "/sprites", files.sprites, problems);
    list_assets(folder, dir / "sounds", kSoundFiles, label + "/sounds", files.sounds, problems);
    // Not checked here: a missing ads.json, or one that links elsewhere, comes out as a problem
    // when assemble reads it.
    files.ads = (dir / "ads.json").string();
    // Holds the folder by reference, which is fine because assemble calls it only before
    // returning.
    const auto read = [&folder](const std::string& path, std::size_t max_bytes, std::string& text) {
        return read_file(folder, path, max_bytes, text);
    };
    auto content = assemble(label, files, read, std::move(problems), classes);
    // Set only for a folder on disk; Content::from_pack leaves dir() empty.
    content->dir_ = dir;
    return content;
}

std::unique_ptr<Content> Content::from_pack(const std::string& label, std::span<const PackedFile> pack,
                                            std::span<const platform::ScriptClass> classes) {
    std::vector<std::string> problems;
    Listing files;
    list_packed(pack, "scenes", kSceneFiles, label + "/scenes", files.scenes, problems);
    list_packed(pack, "sprites", kSpriteFiles, label + "/sprites", files.sprites, problems);
    list_packed(pack, "sounds", kSoundFiles, label + "/sounds", files.sounds, problems);
    files.ads = "ads.json";
    // The return type is written out because `return {}` gives the compiler nothing to deduce
    // from. The same size limit and wording apply as in read_small_file, so a pack and a folder
    // fail alike.
    const auto read = [pack](const std::string& path, std::size_t max_bytes, std::string& text) -> std::string {
        for (const PackedFile& f : pack)
            if (f.path == path) {
                if (f.bytes.size() > max_bytes)
                    return engine::format("is {} bytes; it may be at most {}", f.bytes.size(), max_bytes);
                text = f.bytes;
                return {};
            }
        return "cannot be read (it does not exist)";
    };
    return assemble(label, files, read, std::move(problems), classes);
}

// The common second half of open and from_pack. `problems` arrives with whatever listing the files
// turned up and grows from there; a Content is returned only if it is still empty at the end.
std::unique_ptr<Content> Content::assemble(const std::string& label, const Listing& files, const ReadFile& read,
                                           std::vector<std::string> problems,
                                           std::span<const platform::ScriptClass> classes) {
    ContentSource source;
    source.label = label;
    // Reported only when listing raised no problem, since an unreadable folder or refused files
    // may already explain the lack of scenes. Either way the list is not empty and the call ends
    // in a throw.
    if (files.scenes.empty() && problems.empty())
        problems.push_back(engine::format("{}/scenes: no scene files (*.json)", label));
    for (const auto& [name, path] : files.scenes) {
        std::string text;
        const std::string shown = engine::format("{}/scenes/{}.json", label, name);
        // A scene that cannot be read is left out and the rest go on, so one run reports as many
        // faults as it can.
        if (const std::string why = read(path, kMaxSceneFileBytes, text); !why.empty()) {
            problems.push_back(engine::format("{}: {}", shown, why));
            continue;
        }
        source.scenes.emplace(name, std::move(text));
        source.scene_files.emplace(name, shown);
    }
    for (const auto& [name, path] : files.sprites) source.sprites.push_back(name);
    for (const auto& [name, path] : files.sounds) source.sounds.push_back(name);
    const std::string ads_shown = engine::format("{}/ads.json", label);
    std::string ads_text;
    if (const std::string why = read(files.ads, kMaxAdSettingsBytes, ads_text); why.empty())
        source.ads = parse_ad_settings(ads_text, ads_shown, problems);
    else problems.push_back(ads_unreadable(ads_shown, why));
    // Listing problems quote raw file names, which may hold control characters. The ad settings'
    // problems are printable already and come through unchanged.
    for (auto& p : problems) p = printable(p);

    std::unique_ptr<Content> content;
    // Runs even when problems are known, so that faults inside the scenes are reported in the same
    // throw. If it throws, `content` stays null, but the problems it adds make the throw below
    // happen before `content` is used.
    try {
        content = from_source(std::move(source), classes);
    } catch (const ContentError& e) {
        problems.insert(problems.end(), e.problems().begin(), e.problems().end());
    }
    if (!problems.empty()) throw ContentError(std::move(problems));
    // from_source works from names alone, so the paths are filled in here.
    content->sprite_files_.insert(files.sprites.begin(), files.sprites.end());
    content->sound_files_.insert(files.sounds.begin(), files.sounds.end());
    return content;
}

std::unique_ptr<Content> Content::from_source(ContentSource source, std::span<const platform::ScriptClass> classes) {
    // make_unique cannot reach the private constructor, hence the bare new.
    std::unique_ptr<Content> content(new Content());
    std::vector<std::string> problems;
    // Sprites and sounds must be registered before the scene loop, because the catalogue gives
    // load_scene_file this half-built Content to look them up in. Each asset has its own
    // allocation, so a pointer from sprite() or sound() keeps its target while the Content lives.
    for (const auto& name : source.sprites)
        content->sprites_.emplace(name, std::make_unique<platform::SpriteAsset>(platform::SpriteAsset{name}));
    for (const auto& name : source.sounds)
        content->sounds_.emplace(name, std::make_unique<platform::SoundClip>(platform::SoundClip{name}));
    // Taken over unchecked: parse_ad_settings has checked what came from a file, and
    // validate_ad_settings exists for values built in memory.
    content->ads_ = source.ads;

    // Complete before the first scene is bound, so which scene names are known does not depend on
    // loading order. A scene without a file label gets its name plus ".json".
    std::map<std::string, std::string> names;
    for (const auto& [name, text] : source.scenes) {
        auto file = source.scene_files.find(name);
        names.emplace(name, file != source.scene_files.end() ? file->second : name + ".json");
    }
    const Catalogue catalogue{classes, content.get(), &names};
    for (const auto& [name, text] : source.scenes) {
        // Needed although add_assets applies the same rule, because a source held in memory never
        // went through it.
        if (!is_plain_name(name)) {
            problems.push_back(
                printable(engine::format("scene \"{}\": a name may hold only letters, digits, '_' and '-'", name)));
            continue;
        }
        // A scene is stored even if loading it added problems; the throw after the loop keeps such
        // a Content from getting out.
        content->scenes_.emplace(name, load_scene_file(name, names[name], text, catalogue, problems));
    }
    if (!problems.empty()) throw ContentError(std::move(problems));
    return content;
}

// Null for an unknown name. The pointer leads into the map and is good only as long as the
// Content. The map's std::less<> allows a lookup by string_view without building a string.
const SceneDef* Content::scene(std::string_view name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : &it->second;
}

// In the map's order, that is sorted by name.
std::vector<std::string> Content::scene_names() const {
    std::vector<std::string> out;
    for (const auto& [name, def] : scenes_) out.push_back(name);
    return out;
}

const platform::SpriteAsset* Content::sprite(std::string_view name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second.get();
}

const platform::SoundClip* Content::sound(std::string_view name) const {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : it->second.get();
}

// Empty for an unknown name, and for any name in a Content made directly by from_source, which
// records no paths.
fs::path Content::sprite_file(std::string_view name) const {
    auto it = sprite_files_.find(name);
    return it == sprite_files_.end() ? fs::path() : fs::path(it->second);
}

fs::path Content::sound_file(std::string_view name) const {
    auto it = sound_files_.find(name);
    return it == sound_files_.end() ? fs::path() : fs::path(it->second);
}

// ---- ad settings ------------------------------------------------------------

namespace {

// One row per setting. The member pointer lets the same loop fill and check each field of
// platform::AdSettings.
struct AdSetting {
    const char* key;  // in ads.json
    const char* env;  // overrides the file
    std::string platform::AdSettings::*field;
    bool is_key;  // an SDK key, else an ad unit identifier
};

constexpr AdSetting kAdSettings[] = {
    {"banner_ad_unit", "CROSSROADS_BANNER_AD_UNIT", &platform::AdSettings::banner_ad_unit, false},
    {"interstitial_ad_unit", "CROSSROADS_INTERSTITIAL_AD_UNIT", &platform::AdSettings::interstitial_ad_unit, false},
    {"rewarded_ad_unit", "CROSSROADS_REWARDED_AD_UNIT", &platform::AdSettings::rewarded_ad_unit, false},
    {"startup_sdk_key", "CROSSROADS_STARTUP_SDK_KEY", &platform::AdSettings::startup_sdk_key, true},
    {"rewarded_sdk_key", "CROSSROADS_REWARDED_SDK_KEY", &platform::AdSettings::rewarded_sdk_key, true},
};
// These refer to rows by position, so reordering the table means changing the indexes too. They
// are references rather than copies because read_ad_settings recognises a setting by its row's
// address.
constexpr const AdSetting& kBannerUnit = kAdSettings[0];
constexpr const AdSetting& kInterstitialUnit = kAdSettings[1];
constexpr const AdSetting& kRewardedUnit = kAdSettings[2];
constexpr const AdSetting& kStartupKey = kAdSettings[3];
constexpr const AdSetting& kRewardedKey = kAdSettings[4];

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool is_key_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// How a problem names a setting: where its value came from.
using SettingLabel = std::function<std::string(const AdSetting&)>;

// An ad unit is no secret and is quoted; a key never is, beyond what
// mask_secret shows of it.
void validate(const platform::AdSettings& ads, const SettingLabel& label, std::vector<std::string>& problems) {
    // Remembers where this call began, so problems already in the vector, such as an unknown name
    // in the file, do not suppress the comparisons further down.
    const std::size_t before = problems.size();
    for (const auto& s : kAdSettings) {
        const std::string& value = ads.*(s.field);
        if (s.is_key) {
            if (value.size() != 86) {
                problems.push_back(engine::format("{}: expected an SDK key of 86 letters, digits, '-' or '_', got {}",
                                                  label(s), mask_secret(value)));
            } else if (auto bad = std::find_if_not(value.begin(), value.end(), is_key_char); bad != value.end()) {
                // The position counts from 1: a bad character at index 4 is reported as character
                // 5. The character itself is not shown.
                problems.push_back(
                    engine::format("{}: expected an SDK key of 86 letters, digits, '-' or '_', but "
                                   "character {} of {} is none of those",
                                   label(s), bad - value.begin() + 1, mask_secret(value)));
            }
            continue;
        }
        if (value.size() == 16 && std::all_of(value.begin(), value.end(), is_lower_hex)) continue;
        // Only shapes the hint: a value right but for its capitals, like "ABCDEF0123456789", gets
        // "(upper case)", one of 15 characters gets "(15 characters)", and one of 16 with a stray
        // letter gets no hint.
        const bool upper = value.size() == 16 && std::all_of(value.begin(), value.end(), [](char c) {
                               return is_lower_hex(c) || (c >= 'A' && c <= 'F');
                           });
        // An ad unit is no secret, but a value far too long for one may be a
        // key in the wrong place, and is masked as a key would be.
        if (value.size() > 20) {
            problems.push_back(engine::format("{}: expected 16 lowercase hexadecimal digits (an ad unit), got {}",
                                              label(s), mask_secret(value)));
            continue;
        }
        problems.push_back(engine::format("{}: expected 16 lowercase hexadecimal digits (an ad unit), got \"{}\"{}",
                                          label(s), value,
                                          upper                ? " (upper case)"
                                          : value.size() != 16 ? engine::format(" ({} characters)", value.size())
                                                               : ""));
    }
    if (problems.size() != before) return;  // a malformed value would only repeat itself below

    // Each unit counts its own impressions: two formats must never share one.
    const AdSetting* units[] = {&kBannerUnit, &kInterstitialUnit, &kRewardedUnit};
    // Compares each pair once, the later unit against the earlier ones. If all three are equal,
    // that makes three problems: interstitial with banner, rewarded with banner, and rewarded with
    // interstitial.
    for (std::size_t i = 1; i < std::size(units); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (ads.*(units[i]->field) == ads.*(units[j]->field))
                problems.push_back(
                    engine::format("{}: \"{}\" is also {}; the banner, interstitial and rewarded ad "
                                   "units must differ",
                                   label(*units[i]), ads.*(units[i]->field), label(*units[j])));
    // Unlike the units above, the shared value is not quoted, because it is a key.
    if (ads.startup_sdk_key == ads.rewarded_sdk_key)
        problems.push_back(engine::format("{}: the same key as {}; the start-up and rewarded SDK keys must differ",
                                          label(kRewardedKey), label(kStartupKey)));
}

// Problems from `first` on, made printable.
void make_printable(std::vector<std::string>& problems, std::size_t first) {
    for (std::size_t i = first; i < problems.size(); ++i) problems[i] = printable(problems[i]);
}

// A name the file gives that is no setting: quoted when it is short, as a
// mistyped setting is; anything longer might be a key pasted in the wrong place.
std::string quoted_name(const std::string& name) {
    // A slip such as "baner_ad_unit" has 13 characters and is quoted in full, while a whole key of
    // 86 goes through mask_secret.
    return name.size() <= 32 ? engine::format("\"{}\"", name) : engine::format("a name of {}", mask_secret(name));
}

platform::AdSettings read_ad_settings(const std::string& text, const std::string& where,
                                      std::vector<std::string>& problems) {
    platform::AdSettings ads;
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // Where, but not what was read there: that may be a key.
        std::size_t line = 1, col = 1;
        // Turns the parser's byte position, counted from 1, into a line and column by walking the
        // bytes before it. For "{", a newline, a space and "x" with the error at byte 4, the walk
        // ends at 2:2, the "x". Writing i + 1 < e.byte avoids the wrap-around that e.byte - 1
        // would have at 0.
        for (std::size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        problems.push_back(
            engine::format("{}:{}:{}: malformed JSON; expected an object of ad settings", where, line, col));
        return ads;
    } catch (const nlohmann::json::exception&) {
        // nlohmann reports a number such as 1e999 as out_of_range rather than parse_error, and
        // that exception carries no byte position, so no line is given.
        problems.push_back(
            engine::format("{}: malformed JSON (a number too large); expected an object of ad settings", where));
        return ads;
    }
    // The environment is consulted only further down, so a malformed file is a problem even when
    // variables supply all the settings.
    if (!json.is_object()) {
        problems.push_back(engine::format("{}: expected a JSON object of ad settings", where));
        return ads;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const bool known = std::any_of(std::begin(kAdSettings), std::end(kAdSettings),
                                       [&](const AdSetting& s) { return key == s.key; });
        // "$comment" is let through because JSON has no comments of its own.
        if (!known && key != "$comment")
            problems.push_back(
                engine::format("{}: {}: not an ad setting (they are: banner_ad_unit, interstitial_ad_unit, "
                               "rewarded_ad_unit, startup_sdk_key, rewarded_sdk_key)",
                               where, quoted_name(key)));
    }
    // A name that is no setting does not stop the values being checked.
    const std::size_t before = problems.size();
    // Rows whose value came from the environment, so that a later problem can name the variable
    // instead of the file.
    std::vector<const AdSetting*> from_env;
    for (const auto& s : kAdSettings) {
        // A variable set to nothing counts as unset. When one does apply, the file's entry is not
        // looked at, so its absence or wrong type goes unreported.
        if (const char* env = std::getenv(s.env); env && *env) {
            ads.*(s.field) = env;
            from_env.push_back(&s);
            continue;
        }
        auto it = json.find(s.key);
        if (it == json.end()) {
            problems.push_back(engine::format("{}: /{}: missing, expected a string (or set {})", where, s.key, s.env));
            continue;
        }
        // Names the type found but never the value, which might be a key.
        if (!it->is_string()) {
            problems.push_back(engine::format("{}: /{}: expected a string, got {}", where, s.key,
                                              it->is_number()    ? "a number"
                                              : it->is_boolean() ? "true or false"
                                              : it->is_null()    ? "null"
                                              : it->is_array()   ? "a list"
                                                                 : "an object"));
            continue;
        }
        ads.*(s.field) = it->get<std::string>();
    }
    // Fields without a value are still empty, and validate would report them a second time.
    if (problems.size() != before) return ads;
    validate(
        ads,
        [&](const AdSetting& s) {
            // Compares addresses, which works because validate passes on rows of kAdSettings
            // itself, never copies.
            if (std::find(from_env.begin(), from_env.end(), &s) != from_env.end())
                return engine::format("{} (environment, over {}: /{})", s.env, where, s.key);
            return engine::format("{}: /{}", where, s.key);
        },
        problems);
    return ads;
}

}  // namespace

// For settings already in memory: problems name the file `where` for each value, and the
// environment is not consulted.
void validate_ad_settings(const platform::AdSettings& ads, const std::string& where,
                          std::vector<std::string>& problems) {
    const std::size_t first = problems.size();
    validate(
        ads, [&](const AdSetting& s) { return engine::format("{}: /{}", where, s.key); }, problems);
    make_printable(problems, first);
}

// Returns whatever could be read even when something is wrong, so a caller has to look at
// `problems` before using the result.
platform::AdSettings parse_ad_settings(const std::string& text, const std::string& where,
                                       std::vector<std::string>& problems) {
    const std::size_t first = problems.size();
    platform::AdSettings ads = read_ad_settings(text, where, problems);
    make_printable(problems, first);
    return ads;
}

// Reads the file directly, without the check that it stays inside a content folder. If it cannot
// be read, the settings come back empty and one problem is added.
platform::AdSettings load_ad_settings(const fs::path& file, std::vector<std::string>& problems) {
    // Made printable here because the unreadable case below does not pass through make_printable.
    const std::string where = printable(file.string());
    std::string text;
    if (const std::string why = read_small_file(file, kMaxAdSettingsBytes, text); !why.empty()) {
        problems.push_back(ads_unreadable(where, why));
        return {};
    }
    return parse_ad_settings(text, where, problems);
}

}  // namespace cr::engine
