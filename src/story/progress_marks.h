// The menu's view of the player's progress: a button that goes on from the
// last level played, shown only once there is one, and a mark for each
// chapter, finished or not yet played, shown as the scene starts. Every
// chapter stays open to play; the marks only tell.
//
//   { "id": "progress", "class": "ProgressMarks",
//     "fields": { "continueButton": "ContinueButton",
//                 "chapters": [ { "finished": "Chapter1Done", "unplayed": "Chapter1New" }, ... ] } }
//
// `chapters` lists the chapters in the order game.json does; each mark is
// optional and starts hidden. The button binds to `progress.Continue`.
#pragma once

#include <memory>
#include <vector>

#include "platform/contract.h"
#include "platform/handles.h"
#include "platform/script.h"

namespace cr::story {

class ProgressMarks : public platform::Script {
public:
    platform::Obj continueButton;

    static void describe(platform::Contract<ProgressMarks>& c);

    void on_scene_start() override;

    // Loads the last level the player played, if there is one.
    void Continue();

    // The marks of one chapter, by the scene's object numbers (-1: none).
    struct ChapterMarks {
        int finished = -1;
        int unplayed = -1;
    };

private:
    void bind_chapters(const platform::FieldValue& value);

    struct Marks {
        platform::Obj finished, unplayed;
    };
    std::vector<Marks> marks_;
};

}  // namespace cr::story
