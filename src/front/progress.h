// The player's progress and settings, kept from one game to the next: the
// scenes reached, the ways taken between them, the endings found, the
// chapters finished, the last level played and the settings, one small JSON
// document saved whole at every scene change. Each
// back end gives it a place to keep that document (a SaveStore); it knows
// no platform.
//
// A save that cannot be read never stops the game: it starts with what it
// can keep of it, says so in one line, and the store keeps the file aside
// rather than writing over it.
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/content.h"
#include "engine/game.h"
#include "platform/progress.h"

namespace cr::front {

// A save is far smaller than this; a larger one is no save of ours.
inline constexpr std::size_t kMaxSaveBytes = 256 * 1024;
// The version of the document this game writes, and the newest it reads.
// Version 2 added the story's state, the ways taken and the endings found; a
// save without them reads as the story's defaults, no way taken and no
// ending found.
inline constexpr int kSaveVersion = 2;

// Where a back end keeps the saved document.
class SaveStore {
public:
    virtual ~SaveStore() = default;
    enum class Read { Found, Missing, Unreadable };
    // The saved text, at most kMaxSaveBytes of it; why not when Unreadable.
    virtual Read read(std::string& text, std::string& why) = 0;
    // Writes the whole text in place of the last, or nothing at all: a stop
    // at any moment leaves the last save whole. False, with why, when not.
    virtual bool write(const std::string& text, std::string& why) = 0;
    // Puts the saved text aside where the next write will not reach it, and
    // says where ("save.json.unreadable"); empty when it could not.
    virtual std::string keep_aside() = 0;
};

// A store in memory: the headless game without --save, and tests.
class MemoryStore final : public SaveStore {
public:
    std::optional<std::string> text;  // nothing saved yet when empty
    std::optional<std::string> aside;
    int writes = 0;
    Read read(std::string& out, std::string&) override {
        if (!text) return Read::Missing;
        out = *text;
        return Read::Found;
    }
    bool write(const std::string& t, std::string&) override {
        text = t;
        ++writes;
        return true;
    }
    std::string keep_aside() override {
        aside = text;
        return "aside";
    }
};

class Progress final : public engine::Game::ProgressKeeper {
public:
    Progress(const content::Content& content, SaveStore& store)
        : content_(content), store_(store), story_(content.story().initial()) {}

    // Reads the store's save. Empty when it was read whole or there was none;
    // else the one line that says what was wrong, what was kept of it, and
    // where the unreadable save was put.
    std::string load();
    // The game's: the progress follows its scene changes and its sounds and
    // movements the settings.
    void attach(engine::Game& game) { game.set_progress(this); }
    // Whether the platform asks for reduced motion (a browser's
    // prefers-reduced-motion), for as long as the player has not chosen.
    void set_platform_reduced_motion(bool reduced) { platform_reduced_motion_ = reduced; }

    // The document as it is saved.
    std::string text() const;
    // Told, once, when a save cannot be written (the game plays on).
    std::function<void(const std::string&)> on_write_problem;
    bool any() const { return !last_level_.empty(); }
    const std::set<std::string>& reached() const { return reached_; }
    const std::set<int>& finished() const { return finished_; }
    // A way: the scene left, and the scene the story's own way led to.
    using Way = std::pair<std::string, std::string>;
    const std::set<Way>& ways() const { return ways_; }
    const std::set<std::string>& endings() const { return endings_; }

    // engine::Game::ProgressKeeper
    void entered(std::string_view scene, std::string_view from) override;
    std::vector<int> saved_story() const override { return story_; }
    void story_changed(std::span<const int> state) override { story_.assign(state.begin(), state.end()); }
    std::string_view last_level() const override { return last_level_; }
    int chapters() const override { return static_cast<int>(content_.chapters().size()); }
    platform::ChapterState chapter(int number) const override;
    bool reached(std::string_view scene) const override { return reached_.count(std::string(scene)) > 0; }
    bool took(std::string_view from, std::string_view to) const override {
        return ways_.count({std::string(from), std::string(to)}) > 0;
    }
    bool found_ending(std::string_view ending) const override { return endings_.count(std::string(ending)) > 0; }
    platform::PlayerSettings settings() const override { return settings_; }
    void set_settings(const platform::PlayerSettings& settings) override;
    bool reduced_motion() const override { return settings_.reduced_motion.value_or(platform_reduced_motion_); }

private:
    // What the text holds that this content still has; each thing it could
    // not keep is added to `dropped`. False when nothing of it is ours.
    bool parse(const std::string& text, std::string& why, std::vector<std::string>& dropped);
    void save();
    // A scene of the story: one of a chapter's, or an ending (the menus are not).
    bool in_story(const std::string& scene) const;

    const content::Content& content_;
    SaveStore& store_;
    std::set<std::string> reached_;
    std::set<int> finished_;
    std::set<Way> ways_;
    std::set<std::string> endings_;
    std::string last_level_;
    std::string previous_;  // the scene before the one entered last
    platform::PlayerSettings settings_;
    std::vector<int> story_;  // the story's state, by content::StoryDecls
    bool platform_reduced_motion_ = false;
    bool write_failed_ = false;  // said once, however often it fails
    std::string last_written_;
};

}  // namespace cr::front
