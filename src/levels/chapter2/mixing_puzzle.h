// The chemical mixing puzzle of chapter 2, shared by its twin levels: the
// fields, the pour sequence over its colour, the mixing table and the two
// endings. A branch brings only its target colours and its one mixing rule.
#pragma once

#include <array>

#include "levels/level.h"

namespace cr::levels {
namespace mixing {

enum class Colour { Green, Yellow, Red, Blue, Purple };

// Poured second onto a first chemical that shows `first`, the mix is `mixed`.
struct Rule {
    Colour first;
    Colour mixed;
};

// The rules of one colour poured second, in the order the row compares the
// first chemical with them: the first that holds decides. Its own colour has
// no rule.
struct Row {
    Colour poured;
    std::array<Rule, 4> rules;
};

using Table = std::array<Row, 5>;

// The table both branches share; they disagree only on green poured onto yellow.
constexpr Table table(Colour green_onto_yellow) {
    using enum Colour;
    return {{
        //  poured   rules, in the row's order of comparison: {first, mixed}
        {Blue, {{{Green, Yellow}, {Red, Purple}, {Yellow, Red}, {Purple, Green}}}},
        {Green, {{{Blue, Yellow}, {Red, Purple}, {Purple, Blue}, {Yellow, green_onto_yellow}}}},
        {Purple, {{{Blue, Purple}, {Red, Purple}, {Yellow, Red}, {Green, Blue}}}},
        {Red, {{{Blue, Green}, {Purple, Purple}, {Yellow, Blue}, {Green, Yellow}}}},
        {Yellow, {{{Blue, Green}, {Red, Purple}, {Purple, Red}, {Green, Green}}}},
    }};
}

// What one branch's level brings to the puzzle.
struct Branch {
    std::array<Colour, 3> targets;  // of the first, second and mixed chemical
    Table table;
};

}  // namespace mixing

class MixingPuzzle : public Level {
public:
    Obj blackPanel;
    Obj chemPanel;
    Obj chemBlack1;
    Obj chemBlack2;
    Obj chemBlack3;
    Obj bomb;
    Obj player;
    SceneName sceneName1;
    SceneName sceneName2;

private:
    Animator animPlayer;

public:
    Button btnBlue;
    Button btnRed;
    Button btnPurple;
    Button btnGreen;
    Button btnYellow;
    Sprite sBlue;
    Sprite sRed;
    Sprite sYellow;
    Sprite sGreen;
    Sprite sPurple;

private:
    SpriteSlot srChe1;
    SpriteSlot srChe2;
    SpriteSlot srChe3;

public:
    // Pour stage: 1 nothing poured, 2 a first colour tapped, 3 mixed. The
    // scene may hold a value; the scene start replaces it.
    int chemNo = 1;

    void on_scene_start() override;
    void on_frame() override;

    void Green();
    void Yellow();
    void Red();
    void Blue();
    void Purple();

protected:
    explicit MixingPuzzle(const mixing::Branch& branch) : branch_(branch) {}

    template <class S>
    static void describe_puzzle(platform::Contract<S>& c) {
        using platform::kAnimator;
        using platform::kSpriteRenderer;
        c.role(Role::Level)
            .state(&S::puzzle_state)
            .field("blackPanel", &S::blackPanel)
            .field("chemPanel", &S::chemPanel)
            .field("chemBlack1", &S::chemBlack1, kSpriteRenderer)
            .field("chemBlack2", &S::chemBlack2, kSpriteRenderer)
            .field("chemBlack3", &S::chemBlack3, kSpriteRenderer)
            .field("bomb", &S::bomb)
            .field("player", &S::player, kAnimator)
            .field("sceneName1", &S::sceneName1)
            .field("sceneName2", &S::sceneName2)
            .field("btnBlue", &S::btnBlue)
            .field("btnRed", &S::btnRed)
            .field("btnPurple", &S::btnPurple)
            .field("btnGreen", &S::btnGreen)
            .field("btnYellow", &S::btnYellow)
            .field("sBlue", &S::sBlue)
            .field("sRed", &S::sRed)
            .field("sYellow", &S::sYellow)
            .field("sGreen", &S::sGreen)
            .field("sPurple", &S::sPurple)
            .field("panelTime", &S::panelTime)
            .optional("chemNo", &S::chemNo)
            .handler("Green", &S::Green)
            .handler("Yellow", &S::Yellow)
            .handler("Red", &S::Red)
            .handler("Blue", &S::Blue)
            .handler("Purple", &S::Purple);
    }

private:
    Sequence GreenIenu();
    Sequence YellowIenu();
    Sequence RedIenu();
    Sequence BlueIenu();
    Sequence PurpleIenu();
    Sequence Pass();
    Sequence Fail();

    // The pour stage and the judgement, beside the reveal timer; what the
    // chemicals show is on screen.
    void puzzle_state(platform::StateKey& key) const {
        level_state(key);
        key.add(static_cast<long long>(chemNo));
        key.add(ended_);
    }

    Sequence pour(mixing::Colour colour);
    void mix(mixing::Colour poured);
    void check_result();
    Button button_of(mixing::Colour colour) const;
    Sprite sprite_of(mixing::Colour colour) const;

    const mixing::Branch& branch_;
    bool ended_ = false;  // Pass or Fail has started; the judgement is final
};

}  // namespace cr::levels
