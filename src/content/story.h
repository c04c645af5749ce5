// The story's state as the content declares it: named values (flags, small
// numbers and words from a list) with their defaults in game.json, the
// conditions scene files read them by, the changes they set them by, and the
// routes a jump may take by them. Every value is held as an integer: a flag
// as 0 or 1, a word as its place in its list, so that the state is a small
// vector the engine keeps, saves and the explorer compares.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cr::content {

struct StoryValue {
    enum class Kind { Flag, Number, Word };
    std::string name;
    Kind kind = Kind::Flag;
    int initial = 0;
    int min = 0, max = 1;            // a number's range; a flag's is 0 to 1, a word's its list
    std::vector<std::string> words;  // Word: the values it may take, in order
    // Begun again, this chapter (and every one before it begun again) forgets
    // the value: it holds what that chapter's own choices set. 0: never.
    int chapter = 0;

    // The value as JSON writes it: true, 3, "david".
    std::string json_text(int value) const;
    // How a label or a sentence shows it: true, 3, david.
    std::string shown(int value) const;
};

// The values game.json declares, in its order.
class StoryDecls {
public:
    std::vector<StoryValue> values;

    // The value's place, or -1 when none is declared by that name.
    int find(std::string_view name) const;
    std::vector<int> initial() const;
    // Every value's name, for a problem's list.
    std::vector<std::string> names() const;
};

// One value's test: one of a set of values, or none of them; a number may be
// tested against a range instead.
struct StoryTest {
    int value = -1;          // into StoryDecls::values
    std::vector<int> among;  // the values that pass (all in the range when empty)
    int min = 0, max = 0;    // the range, when `among` is empty
    bool negate = false;
    bool holds(std::span<const int> state) const;
};

// Every test must hold; an empty condition always does.
struct Condition {
    std::vector<StoryTest> tests;
    std::string where;  // its JSON path in the scene file, as problems name it
    bool always() const { return tests.empty(); }
    bool holds(std::span<const int> state) const;
    // As a way's label reads it: "followed = david, hid".
    std::string text(const StoryDecls& decls) const;
};

// A change a step or a tap makes: a value set, or a number moved by an
// amount (and kept in its range).
struct StoryChange {
    int value = -1;
    bool add = false;
    int amount = 0;
    // The new value, from the state before.
    int applied(std::span<const int> state, const StoryDecls& decls) const;
};
using StoryChanges = std::vector<StoryChange>;

// Where a jump leads by the state: the first case whose condition holds; the
// last has none, so that a route always leads somewhere.
struct Route {
    struct Case {
        Condition when;
        std::string scene;
        std::string where;  // its place in the scene file, as a problem names it
    };
    std::vector<Case> cases;
    const std::string& scene(std::span<const int> state) const;
};

// A caption's or a card's text for a state: the first variant whose condition
// holds, else the object's own text.
struct TextVariant {
    Condition when;
    std::string text;
    std::string where;  // its place in the scene file
};

}  // namespace cr::content
