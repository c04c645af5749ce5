// The story map: each chapter's scenes and the ways between them, a page a
// chapter, with what this player has reached and taken lit. It draws
// nothing itself (a script makes no objects): `crossroads graph --map` draws
// the pages into the scene from the story graph, a box a scene and an arrow
// a way, each with its lit look hidden, and this class shows what holds.
//
//   { "id": "map", "class": "StoryMap",
//     "fields": { "previous": "PreviousButton", "next": "NextButton",
//                 "pages": [ { "page": "Chapter1Map",
//                              "scenes": [ { "scene": "Lvl_1_i", "lit": "Lvl_1_i-lit", "dim": "Lvl_1_i-dim" } ],
//                              "ways": [ { "from": "Lvl_1_i", "to": "Lvl_1_ii", "lit": "Lvl_1_i-to-Lvl_1_ii-lit" } ],
//                              "endings": [ { "scene": "Ending_home", "lit": "...", "dim": "..." } ] } ] } }
//
// A scene is lit once reached, an ending once found, a way once taken; the
// page that opens is the one holding the last level played.
#pragma once

#include <string>
#include <vector>

#include "platform/contract.h"
#include "platform/handles.h"
#include "platform/script.h"

namespace cr::story {

class StoryMap : public platform::Script {
public:
    platform::Obj previous;
    platform::Obj next;

    static void describe(platform::Contract<StoryMap>& c);

    void on_scene_start() override;

    // The page before and after the one shown; nothing at either end.
    void Previous();
    void Next();

    int page() const { return page_; }

    // The pages as the scene lists them, by the scene's object numbers (-1: none).
    struct Mark {
        std::string scene;  // a way's: "from"
        std::string to;     // a way's only
        int lit = -1;
        int dim = -1;
    };
    struct Page {
        int page = -1;
        std::vector<Mark> scenes, ways, endings;
    };

private:
    void bind_pages(const platform::FieldValue& value);
    void state(platform::StateKey& key) const;
    void words(platform::Words& w) const;
    void turn_to(int page);

    struct Lit {
        std::string scene, to;
        platform::Obj lit, dim;
    };
    struct Shown {
        platform::Obj page;
        std::vector<Lit> scenes, ways, endings;
    };
    std::vector<Shown> pages_;
    int page_ = 0;
};

}  // namespace cr::story
