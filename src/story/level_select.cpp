/*
 * Turns the scene's list of levels into pairs of objects and, as the scene starts, shows at most
 * one of each pair by the player's progress. read_levels checks the data and keeps object numbers;
 * bind_levels trades those numbers for handles in levels_; on_scene_start reads levels_, so
 * binding has to come first. Nothing is updated after the start.
 */
#include "story/level_select.h"

#include <memory>

#include "platform/progress.h"

namespace cr::story {

namespace {

using platform::Data;
using platform::DataRead;
using platform::DataReader;

// A bad entry is reported and passed over rather than ending the read, so that later mistakes are
// named too; a single one still makes the whole result empty.
DataRead read_levels(const Data& levels, DataReader& reader) {
    if (levels.kind != Data::Kind::List) {
        reader.expected("/levels", "a list of the levels, each its scene and its buttons", levels);
        return {};
    }
    auto out = std::make_shared<std::vector<LevelSelect::Level>>();
    bool fine = true;
    for (std::size_t i = 0; i < levels.items.size(); ++i) {
        const Data& l = levels.items[i];
        const std::string where = "/levels/" + std::to_string(i);
        if (l.kind != Data::Kind::Object) {
            reader.expected(where, "an object with \"scene\", \"open\" and \"locked\"", l);
            fine = false;
            continue;
        }
        LevelSelect::Level level;
        for (const auto& [key, value] : l.members) {
            if (key == "$comment") continue;
            if (key != "scene" && key != "open" && key != "locked") {
                reader.problem(where + "/" + key, "unknown key \"" + key + "\" (expected one of: scene, open, locked)");
                fine = false;
                continue;
            }
            if (value.kind != Data::Kind::String) {
                reader.expected(where + "/" + key, key == "scene" ? "a scene's name" : "an object's name", value);
                fine = false;
                continue;
            }
            // The scene is only asked after: the open button's own binding
            // is what loads it.
            if (key == "scene") {
                if (reader.mentions_scene(value.text, where + "/scene")) level.scene = value.text;
                else fine = false;
                continue;
            }
            const int node = reader.object(value.text, where + "/" + key, platform::kStartsHidden);
            if (node < 0) fine = false;
            (key == "open" ? level.open : level.locked) = node;
        }
        // A refused key leaves its field unset too, so the missing-key problem is reported only
        // while nothing earlier in the list has failed.
        if (level.scene.empty() || level.open < 0) {
            if (fine) reader.problem(where, "a level needs its \"scene\" and its \"open\" button");
            fine = false;
            continue;
        }
        out->push_back(std::move(level));
    }
    if (!fine) return {};
    return {out, {}};
}

}  // namespace

void LevelSelect::describe(platform::Contract<LevelSelect>& c) {
    c.data("levels", true, &read_levels, &LevelSelect::bind_levels).stateless();
}

// Clearing first makes a second bind replace the list instead of adding to it. A `locked` of -1
// becomes an empty handle, which on_scene_start tests before showing.
void LevelSelect::bind_levels(const platform::FieldValue& value) {
    const auto levels = std::static_pointer_cast<const std::vector<Level>>(value.data);
    levels_.clear();
    for (const Level& l : *levels)
        levels_.push_back(
            {l.scene, value.object_at(l.open), l.locked >= 0 ? value.object_at(l.locked) : platform::Obj()});
}

void LevelSelect::on_scene_start() {
    const platform::PlayerProgress& p = progress();
    // A first finish of the whole story opens every level, reached or not.
    const bool all_open = p.chapters() > 0 && p.chapter(p.chapters()) == platform::ChapterState::Finished;
    // Nothing is hidden here: both objects start hidden, so an unreached level without a
    // placeholder simply shows nothing.
    for (const Shown& l : levels_) {
        if (all_open || p.reached(l.scene)) l.open.show();
        else if (l.locked) l.locked.show();
    }
}

}  // namespace cr::story
