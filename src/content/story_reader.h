// Reading the story's declarations, conditions, changes, routes and text
// variants from the content's JSON (game.json and the scene files).
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/story.h"

namespace cr::content {

// The state as an object of values by name, as a save keeps it and the web
// page shows it: {"followed": "david", "hid": true, "kindness": 2}.
nlohmann::json story_json(const StoryDecls& decls, std::span<const int> state);
// A value as JSON holds it (true, 3, "david"), as the story holds it; none
// when it is not one of the declaration's values.
std::optional<int> story_value_of(const StoryValue& decl, const nlohmann::json& value);

// The readers, each appending what is wrong to `problems` as "WHERE: what
// was expected" (the caller's prefix names the file). Every one refuses a
// name game.json does not declare and a value of the wrong kind.
class StoryReader {
public:
    StoryReader(const StoryDecls& decls, std::string file, std::vector<std::string>& problems)
        : decls_(decls), file_(std::move(file)), problems_(problems) {}

    // { "followed": "david", "hid": true, "kindness": { "min": 2 }, "circuit": ["lit", "faint"],
    //   "computer": { "not": "old" } }
    Condition condition(const nlohmann::json& v, const std::string& where);
    // { "followed": "david", "kindness": { "add": 1 } }
    StoryChanges changes(const nlohmann::json& v, const std::string& where);
    // [ { "if": { ... }, "scene": "A" }, ..., "Z" ] (the last a scene name, or a case with no "if");
    // every scene is handed to `link`, which says whether the content has it.
    bool route(const nlohmann::json& v, const std::string& where, Route& out,
               const std::function<bool(const std::string& scene, const std::string& where)>& link);
    // [ { "if": { ... }, "text": "..." }, ... ]
    std::vector<TextVariant> variants(const nlohmann::json& v, const std::string& where);

    // Game.json's "state": every value's declaration.
    static StoryDecls declarations(const nlohmann::json& v, const std::string& file, int chapters,
                                   std::vector<std::string>& problems);

private:
    void problem(const std::string& where, const std::string& what);
    const StoryValue* value_named(const std::string& name, const std::string& where, int& index);
    // A literal of the value's kind, as its integer; false, said why, when not.
    bool literal(const StoryValue& decl, const nlohmann::json& v, const std::string& where, int& out);
    bool literals(const StoryValue& decl, const nlohmann::json& v, const std::string& where, std::vector<int>& out);

    const StoryDecls& decls_;
    std::string file_;
    std::vector<std::string>& problems_;
};

}  // namespace cr::content
