// What of the story's state matters to the explorer, scene by scene: the
// values that conditions from a scene on read (short of where a chapter
// begun again forgets them), each cut into the classes those conditions
// tell apart, so that states no later condition tells apart are one state
// and the choices of four scenes do not multiply the fifth's plays. Not the
// walk over the story, which is explore.cpp's.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/content.h"

namespace cr::tools {

// Every value game.json declares, in its order, as the story holds it.
using StoryState = std::vector<int>;

// Where each scene may lead: the scenes its fields and buttons name, and the
// scenes that open it (its Back returns there).
using SceneLinks = std::map<std::string, std::set<std::string>>;

// What one scene reads of the story's state and what it changes of it:
// its routes', its objects' and its texts' conditions; the values its data
// or its classes' own telling may change, and those it moves by an amount.
struct StoryUse {
    std::vector<const content::Condition*> conditions;
    std::set<int> changed;
    std::set<int> moved;
};
StoryUse story_use_of(const content::SceneDef& def, const content::StoryDecls& decls);

class StoryStates {
public:
    StoryStates(const content::Content& content, const SceneLinks& links);

    // The state cut down to what matters from the scene on: a value no
    // condition from here on reads (before a chapter that forgets it is
    // begun again) is its default, and values no test ahead tells apart
    // are the first of them (the default when that is among them). A
    // number some scene ahead moves by an amount stays as it is, for where
    // it ends depends on where it began.
    StoryState project(const std::string& scene, StoryState state) const;
    // The state a scene is entered with: when it begins a chapter, what
    // that chapter and those after it chose is forgotten (as the game
    // forgets it), then the state is cut down as project does.
    StoryState entering(const std::string& scene, StoryState state) const;
    // The state with every value the scene neither reads nor changes set to
    // its default: what playing the scene depends on, so that states that
    // differ only in what it carries through unread are played once.
    StoryState own(const std::string& scene, StoryState state) const;
    // A state the scene was played with (own) or passed through, with the
    // values own set aside taken back from the state it was entered with.
    StoryState carry(const std::string& scene, StoryState played, const StoryState& entered) const;
    // Whether the cut of `from` counted on `to` following it: a way found
    // to a scene its links do not name means the cut may be too coarse.
    bool leads_to(const std::string& from, const std::string& to) const;

private:
    // One value's classes from a scene on: the first value of each run of
    // values that no test tells apart, and the value each run stands for.
    struct Cut {
        enum class Kind { Unread, Exact, Classes } kind = Kind::Unread;
        std::vector<int> starts;
        std::vector<int> stands_for;
        int apply(int value, int initial) const;
    };

    const content::Content& content_;
    SceneLinks links_;
    std::map<std::string, std::vector<Cut>> cuts_;
    std::map<std::string, std::vector<bool>> own_;  // by scene: the values it reads or changes itself
};

}  // namespace cr::tools
