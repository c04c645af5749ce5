// The level select's locks: a level opens once the player has reached it in
// the story. Until then its button stays hidden and a placeholder that says
// it is locked stands in its place; once the story's last chapter is
// finished every level is open. The class loads nothing: an open button's
// own binding does (GoTo's To), and a hidden button cannot be tapped.
//
//   { "id": "locks", "class": "LevelSelect",
//     "fields": { "levels": [ { "scene": "Lvl_1_i", "open": "Level1iButton", "locked": "Level1iLocked" }, ... ] } }
//
// Both objects of a level start hidden; "locked" may be left out.
#pragma once

#include <string>
#include <vector>

#include "platform/contract.h"
#include "platform/handles.h"
#include "platform/script.h"

namespace cr::story {

class LevelSelect : public platform::Script {
public:
    static void describe(platform::Contract<LevelSelect>& c);

    void on_scene_start() override;

    // A level as the scene lists it, by the scene's object numbers (-1: none).
    struct Level {
        std::string scene;
        int open = -1;
        int locked = -1;
    };

private:
    void bind_levels(const platform::FieldValue& value);

    struct Shown {
        std::string scene;
        platform::Obj open, locked;
    };
    std::vector<Shown> levels_;
};

}  // namespace cr::story
