#include "engine/content.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/ad_network.h"

namespace cr::engine {

namespace fs = std::filesystem;

namespace {

std::string join_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        if (!out.empty()) out += '\n';
        out += l;
    }
    return out;
}

bool read_file(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buf;
    buf << in.rdbuf();
    text = buf.str();
    return true;
}

std::string ads_unreadable(const std::string& where) {
    return fmt::format("{}: cannot be read (the ad settings: {})", where,
                       "banner_ad_unit, interstitial_ad_unit, rewarded_ad_unit, startup_sdk_key, rewarded_sdk_key");
}

// Files of the given extensions, by name without extension: the one rule for
// a folder on disk and a folder packed into the program.
void add_assets(std::vector<std::pair<std::string, std::string>> files,
                std::span<const std::string_view> extensions, const std::string& label,
                std::map<std::string, std::string>& out, std::vector<std::string>& problems) {
    std::sort(files.begin(), files.end());
    for (const auto& [file_name, where] : files) {
        const fs::path file(file_name);
        const std::string ext = file.extension().string();
        if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
        const std::string name = file.stem().string();
        const std::string shown = fmt::format("{}/{}", label, file_name);
        if (!is_plain_name(name)) {
            problems.push_back(fmt::format("{}: a name may hold only letters, digits, '_' and '-'", shown));
            continue;
        }
        if (auto [it, fresh] = out.emplace(name, where); !fresh)
            problems.push_back(fmt::format("{}: \"{}\" is also {}", shown, name, it->second));
    }
}

// The regular files of a folder: file name and path.
void list_assets(const fs::path& dir, std::span<const std::string_view> extensions, const std::string& label,
                 std::map<std::string, std::string>& out, std::vector<std::string>& problems) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec)) files.emplace_back(entry.path().filename().string(), entry.path().string());
    add_assets(std::move(files), extensions, label, out, problems);
}

// The packed files directly in a folder of the pack: file name and path.
void list_packed(std::span<const PackedFile> pack, std::string_view folder,
                 std::span<const std::string_view> extensions, const std::string& label,
                 std::map<std::string, std::string>& out, std::vector<std::string>& problems) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const PackedFile& f : pack) {
        const std::string_view path = f.path;
        if (path.size() <= folder.size() + 1 || path.substr(0, folder.size()) != folder || path[folder.size()] != '/')
            continue;
        const std::string_view file_name = path.substr(folder.size() + 1);
        if (file_name.find('/') == std::string_view::npos) files.emplace_back(file_name, path);
    }
    add_assets(std::move(files), extensions, label, out, problems);
}

constexpr std::string_view kSceneFiles[] = {".json"};
constexpr std::string_view kSpriteFiles[] = {".svg", ".png"};
constexpr std::string_view kSoundFiles[] = {".wav", ".ogg"};

}  // namespace

ContentError::ContentError(std::vector<std::string> problems)
    : std::runtime_error(join_lines(problems)), problems_(std::move(problems)) {}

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

bool is_plain_name(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

std::unique_ptr<Content> Content::open(const fs::path& dir, std::span<const platform::ScriptClass> classes) {
    std::vector<std::string> problems;
    const std::string label = dir.string();
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        throw ContentError({fmt::format("{}: no such content folder", label)});

    Listing files;
    list_assets(dir / "scenes", kSceneFiles, label + "/scenes", files.scenes, problems);
    list_assets(dir / "sprites", kSpriteFiles, label + "/sprites", files.sprites, problems);
    list_assets(dir / "sounds", kSoundFiles, label + "/sounds", files.sounds, problems);
    files.ads = (dir / "ads.json").string();
    auto content = assemble(label, files, read_file, std::move(problems), classes);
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
    const auto read = [pack](const std::string& path, std::string& text) {
        for (const PackedFile& f : pack)
            if (f.path == path) {
                text = f.bytes;
                return true;
            }
        return false;
    };
    return assemble(label, files, read, std::move(problems), classes);
}

std::unique_ptr<Content> Content::assemble(const std::string& label, const Listing& files, const ReadFile& read,
                                           std::vector<std::string> problems,
                                           std::span<const platform::ScriptClass> classes) {
    ContentSource source;
    source.label = label;
    if (files.scenes.empty()) problems.push_back(fmt::format("{}/scenes: no scene files (*.json)", label));
    for (const auto& [name, path] : files.scenes) {
        std::string text;
        const std::string shown = fmt::format("{}/scenes/{}.json", label, name);
        if (!read(path, text)) {
            problems.push_back(fmt::format("{}: cannot be read", shown));
            continue;
        }
        source.scenes.emplace(name, std::move(text));
        source.scene_files.emplace(name, shown);
    }
    for (const auto& [name, path] : files.sprites) source.sprites.push_back(name);
    for (const auto& [name, path] : files.sounds) source.sounds.push_back(name);
    const std::string ads_shown = fmt::format("{}/ads.json", label);
    if (std::string text; read(files.ads, text)) source.ads = parse_ad_settings(text, ads_shown, problems);
    else problems.push_back(ads_unreadable(ads_shown));

    std::unique_ptr<Content> content;
    try {
        content = from_source(std::move(source), classes);
    } catch (const ContentError& e) {
        problems.insert(problems.end(), e.problems().begin(), e.problems().end());
    }
    if (!problems.empty()) throw ContentError(std::move(problems));
    content->sprite_files_.insert(files.sprites.begin(), files.sprites.end());
    content->sound_files_.insert(files.sounds.begin(), files.sounds.end());
    return content;
}

std::unique_ptr<Content> Content::from_source(ContentSource source, std::span<const platform::ScriptClass> classes) {
    std::unique_ptr<Content> content(new Content());
    std::vector<std::string> problems;
    for (const auto& name : source.sprites)
        content->sprites_.emplace(name, std::make_unique<platform::SpriteAsset>(platform::SpriteAsset{name}));
    for (const auto& name : source.sounds)
        content->sounds_.emplace(name, std::make_unique<platform::SoundClip>(platform::SoundClip{name}));
    content->ads_ = source.ads;

    std::map<std::string, std::string> names;
    for (const auto& [name, text] : source.scenes) {
        auto file = source.scene_files.find(name);
        names.emplace(name, file != source.scene_files.end() ? file->second : name + ".json");
    }
    const Catalogue catalogue{classes, content.get(), &names};
    for (const auto& [name, text] : source.scenes) {
        if (!is_plain_name(name)) {
            problems.push_back(fmt::format("scene \"{}\": a name may hold only letters, digits, '_' and '-'", name));
            continue;
        }
        content->scenes_.emplace(name, load_scene_file(name, names[name], text, catalogue, problems));
    }
    if (!problems.empty()) throw ContentError(std::move(problems));
    return content;
}

const SceneDef* Content::scene(std::string_view name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : &it->second;
}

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

struct AdSetting {
    const char* key;        // in ads.json
    const char* env;        // overrides the file
    std::string platform::AdSettings::*field;
    bool is_key;            // an SDK key, else an ad unit identifier
};

constexpr AdSetting kAdSettings[] = {
    {"banner_ad_unit", "CROSSROADS_BANNER_AD_UNIT", &platform::AdSettings::banner_ad_unit, false},
    {"interstitial_ad_unit", "CROSSROADS_INTERSTITIAL_AD_UNIT", &platform::AdSettings::interstitial_ad_unit, false},
    {"rewarded_ad_unit", "CROSSROADS_REWARDED_AD_UNIT", &platform::AdSettings::rewarded_ad_unit, false},
    {"startup_sdk_key", "CROSSROADS_STARTUP_SDK_KEY", &platform::AdSettings::startup_sdk_key, true},
    {"rewarded_sdk_key", "CROSSROADS_REWARDED_SDK_KEY", &platform::AdSettings::rewarded_sdk_key, true},
};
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
    const std::size_t before = problems.size();
    for (const auto& s : kAdSettings) {
        const std::string& value = ads.*(s.field);
        if (s.is_key) {
            if (value.size() != 86) {
                problems.push_back(fmt::format("{}: expected an SDK key of 86 letters, digits, '-' or '_', got {}",
                                               label(s), mask_secret(value)));
            } else if (auto bad = std::find_if_not(value.begin(), value.end(), is_key_char); bad != value.end()) {
                problems.push_back(fmt::format("{}: expected an SDK key of 86 letters, digits, '-' or '_', but "
                                               "character {} of {} is none of those",
                                               label(s), bad - value.begin() + 1, mask_secret(value)));
            }
            continue;
        }
        if (value.size() == 16 && std::all_of(value.begin(), value.end(), is_lower_hex)) continue;
        const bool upper = value.size() == 16 && std::all_of(value.begin(), value.end(), [](char c) {
                               return is_lower_hex(c) || (c >= 'A' && c <= 'F');
                           });
        problems.push_back(fmt::format(
            "{}: expected 16 lowercase hexadecimal digits (an ad unit), got \"{}\"{}", label(s),
            value.size() <= 32 ? value : value.substr(0, 32) + "...",
            upper ? " (upper case)" : value.size() != 16 ? fmt::format(" ({} characters)", value.size()) : ""));
    }
    if (problems.size() != before) return;  // a malformed value would only repeat itself below

    // Each unit counts its own impressions: two formats must never share one.
    const AdSetting* units[] = {&kBannerUnit, &kInterstitialUnit, &kRewardedUnit};
    for (std::size_t i = 1; i < std::size(units); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (ads.*(units[i]->field) == ads.*(units[j]->field))
                problems.push_back(fmt::format("{}: \"{}\" is also {}; the banner, interstitial and rewarded ad "
                                               "units must differ",
                                               label(*units[i]), ads.*(units[i]->field), label(*units[j])));
    if (ads.startup_sdk_key == ads.rewarded_sdk_key)
        problems.push_back(fmt::format("{}: the same key as {}; the start-up and rewarded SDK keys must differ",
                                       label(kRewardedKey), label(kStartupKey)));
}

}  // namespace

void validate_ad_settings(const platform::AdSettings& ads, const std::string& where,
                          std::vector<std::string>& problems) {
    validate(ads, [&](const AdSetting& s) { return fmt::format("{}: /{}", where, s.key); }, problems);
}

platform::AdSettings parse_ad_settings(const std::string& text, const std::string& where,
                                       std::vector<std::string>& problems) {
    platform::AdSettings ads;
    const std::size_t before = problems.size();
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) {
        problems.push_back(fmt::format("{}: expected a JSON object of ad settings", where));
        return ads;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const bool known = std::any_of(std::begin(kAdSettings), std::end(kAdSettings),
                                       [&](const AdSetting& s) { return key == s.key; });
        if (!known && key != "$comment") problems.push_back(fmt::format("{}: /{}: not an ad setting", where, key));
    }
    std::vector<const AdSetting*> from_env;
    for (const auto& s : kAdSettings) {
        if (const char* env = std::getenv(s.env); env && *env) {
            ads.*(s.field) = env;
            from_env.push_back(&s);
            continue;
        }
        auto it = json.find(s.key);
        if (it == json.end() || !it->is_string()) {
            problems.push_back(fmt::format("{}: /{}: missing, expected a string (or set {})", where, s.key, s.env));
            continue;
        }
        ads.*(s.field) = it->get<std::string>();
    }
    if (problems.size() != before) return ads;
    validate(
        ads,
        [&](const AdSetting& s) {
            if (std::find(from_env.begin(), from_env.end(), &s) != from_env.end())
                return fmt::format("{} (environment, over {}: /{})", s.env, where, s.key);
            return fmt::format("{}: /{}", where, s.key);
        },
        problems);
    return ads;
}

platform::AdSettings load_ad_settings(const fs::path& file, std::vector<std::string>& problems) {
    const std::string where = file.string();
    std::string text;
    if (!read_file(file.string(), text)) {
        problems.push_back(ads_unreadable(where));
        return {};
    }
    return parse_ad_settings(text, where, problems);
}

}  // namespace cr::engine
