#include "levels/chapter2/mixing_puzzle.h"

#include <cstddef>

namespace cr::levels {

using mixing::Colour;

namespace {

struct ColourRefs {
    Button MixingPuzzle::*button;
    Sprite MixingPuzzle::*sprite;
};

// Each colour's button and sprite, in the order of mixing::Colour.
constexpr ColourRefs kColourRefs[] = {
    {&MixingPuzzle::btnGreen, &MixingPuzzle::sGreen},   {&MixingPuzzle::btnYellow, &MixingPuzzle::sYellow},
    {&MixingPuzzle::btnRed, &MixingPuzzle::sRed},       {&MixingPuzzle::btnBlue, &MixingPuzzle::sBlue},
    {&MixingPuzzle::btnPurple, &MixingPuzzle::sPurple},
};

const ColourRefs& refs(Colour colour) { return kColourRefs[static_cast<std::size_t>(colour)]; }

}  // namespace

Button MixingPuzzle::button_of(Colour colour) const { return this->*refs(colour).button; }
Sprite MixingPuzzle::sprite_of(Colour colour) const { return this->*refs(colour).sprite; }

void MixingPuzzle::on_scene_start() {
    timerOn = true;
    chemNo = 1;
    srChe1 = chemBlack1.sprite_renderer();
    srChe2 = chemBlack2.sprite_renderer();
    srChe3 = chemBlack3.sprite_renderer();
    animPlayer = player.animator();
}

void MixingPuzzle::on_frame() {
    reveal_panel(chemPanel);
    check_result();
}

// Runs every frame, timer or not, and looks at what the chemicals show rather
// than at the pour stage: a scene whose chemicals start on target passes at once.
void MixingPuzzle::check_result() {
    if (ended_) return;
    const auto& [first, second, mixed] = branch_.targets;
    if (srChe1.shows(sprite_of(first)) && srChe2.shows(sprite_of(second)) && srChe3.shows(sprite_of(mixed))) {
        ended_ = true;
        start(Pass());
    } else if (chemNo == 3) {
        ended_ = true;
        start(Fail());
    }
}

void MixingPuzzle::Green() { start(GreenIenu()); }
void MixingPuzzle::Yellow() { start(YellowIenu()); }
void MixingPuzzle::Red() { start(RedIenu()); }
void MixingPuzzle::Blue() { start(BlueIenu()); }
void MixingPuzzle::Purple() { start(PurpleIenu()); }

Sequence MixingPuzzle::GreenIenu() { return pour(Colour::Green); }
Sequence MixingPuzzle::YellowIenu() { return pour(Colour::Yellow); }
Sequence MixingPuzzle::RedIenu() { return pour(Colour::Red); }
Sequence MixingPuzzle::BlueIenu() { return pour(Colour::Blue); }
Sequence MixingPuzzle::PurpleIenu() { return pour(Colour::Purple); }

// The stage is read once, at the tap: a pour keeps the path it started on
// whatever other pours do meanwhile. The panel stays up for the first 2 s of
// every pour and comes back 5 s into the first, so pours may overlap.
Sequence MixingPuzzle::pour(Colour colour) {
    const int stage = chemNo;
    if (stage == 1) {
        button_of(colour).object().hide();
        chemNo = 2;
        co_await wait(2);
        chemPanel.hide();
        blackPanel.show();
        co_await wait(1);
        srChe1.set(sprite_of(colour));
        co_await wait(2);
        chemPanel.show();
        blackPanel.hide();
        co_await wait(3);
        blackPanel.hide();
    } else if (stage == 2) {
        button_of(colour).object().hide();
        co_await wait(2);
        chemPanel.hide();
        blackPanel.show();
        co_await wait(1);
        srChe2.set(sprite_of(colour));
        co_await wait(2);
        mix(colour);
        co_await wait(3);
        blackPanel.hide();
    } else {
        co_await wait(3);
        blackPanel.hide();
    }
}

// A first chemical that no rule of the row names (the row's own colour, or
// none of the five) mixes to nothing and leaves the stage at 2.
void MixingPuzzle::mix(Colour poured) {
    for (const mixing::Row& row : branch_.table) {
        if (row.poured != poured) continue;
        for (const mixing::Rule& rule : row.rules) {
            if (srChe1.shows(sprite_of(rule.first))) {
                srChe3.set(sprite_of(rule.mixed));
                chemNo = 3;
                return;
            }
        }
        return;
    }
}

Sequence MixingPuzzle::Pass() {
    animPlayer.set_bool("walk");
    request_interstitial();
    co_await wait(4);
    load_scene(sceneName1);
}

Sequence MixingPuzzle::Fail() {
    blackPanel.hide();
    co_await wait(2);
    request_interstitial();
    bomb.show();
    co_await wait(2);
    load_scene(sceneName2);
}

}  // namespace cr::levels
