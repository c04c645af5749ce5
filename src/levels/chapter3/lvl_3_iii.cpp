/*
 * Runs a colour lock of seven places, driven by constants made of member pointers: a Colour pairs
 * a button with its sprite, a Place pairs a slot with the sprite it must show. The colour handlers
 * all go through enter, which fills the place btnNo stands at and moves btnNo on; the frame check
 * then compares the slots with kCode and starts Pass or Fail. Scene start must fetch the slots
 * before a frame or a tap uses them. The two opening choices run as sequences: one leaves for the
 * second scene, the other shows the code and then btnPanel.
 */
#include "levels/chapter3/lvl_3_iii.h"

namespace cr::levels {

// clang-format off
//                                  button                    sprite
const Lvl_3_iii::Colour Lvl_3_iii::kBlue   {&Lvl_3_iii::btnBlue,   &Lvl_3_iii::sprBlue};
// These hold pointers to members, not to objects, so one static constant serves whichever instance
// applies it with this->*.
const Lvl_3_iii::Colour Lvl_3_iii::kRed    {&Lvl_3_iii::btnRed,    &Lvl_3_iii::sprRed};
const Lvl_3_iii::Colour Lvl_3_iii::kOrange {&Lvl_3_iii::btnOrange, &Lvl_3_iii::sprOrange};
const Lvl_3_iii::Colour Lvl_3_iii::kCyan   {&Lvl_3_iii::btnCyan,   &Lvl_3_iii::sprcyan};
const Lvl_3_iii::Colour Lvl_3_iii::kGreen  {&Lvl_3_iii::btnGreen,  &Lvl_3_iii::sprGreen};
const Lvl_3_iii::Colour Lvl_3_iii::kYellow {&Lvl_3_iii::btnYellow, &Lvl_3_iii::sprYellow};
const Lvl_3_iii::Colour Lvl_3_iii::kPink   {&Lvl_3_iii::btnPink,   &Lvl_3_iii::sprPink};

// The code that opens the lock, place by place.
const std::array<Lvl_3_iii::Place, 7> Lvl_3_iii::kCode{{
//    place                slot            wants
    {&Lvl_3_iii::empty1, &Lvl_3_iii::sr1, &Lvl_3_iii::sprBlue},
    {&Lvl_3_iii::empty2, &Lvl_3_iii::sr2, &Lvl_3_iii::sprOrange},
    {&Lvl_3_iii::empty3, &Lvl_3_iii::sr3, &Lvl_3_iii::sprGreen},
    {&Lvl_3_iii::empty4, &Lvl_3_iii::sr4, &Lvl_3_iii::sprRed},
    {&Lvl_3_iii::empty5, &Lvl_3_iii::sr5, &Lvl_3_iii::sprYellow},
    {&Lvl_3_iii::empty6, &Lvl_3_iii::sr6, &Lvl_3_iii::sprPink},
    {&Lvl_3_iii::empty7, &Lvl_3_iii::sr7, &Lvl_3_iii::sprcyan},
}};
// clang-format on

void Lvl_3_iii::describe(platform::Contract<Lvl_3_iii>& c) {
    using platform::kSpriteRenderer;
    // btnNo is the one field registered as optional; a value the scene gives it does not outlast
    // on_scene_start, which sets it to 1.
    c.role(Role::Level)
        .state(&Lvl_3_iii::lock_state)
        .field("btnPanel", &Lvl_3_iii::btnPanel, platform::kStartsHidden)
        .field("twoPanel", &Lvl_3_iii::twoPanel)
        .field("youreWrong", &Lvl_3_iii::youreWrong, platform::kStartsHidden)
        .field("empty1", &Lvl_3_iii::empty1, kSpriteRenderer)
        .field("empty2", &Lvl_3_iii::empty2, kSpriteRenderer)
        .field("empty3", &Lvl_3_iii::empty3, kSpriteRenderer)
        .field("empty4", &Lvl_3_iii::empty4, kSpriteRenderer)
        .field("empty5", &Lvl_3_iii::empty5, kSpriteRenderer)
        .field("empty6", &Lvl_3_iii::empty6, kSpriteRenderer)
        .field("empty7", &Lvl_3_iii::empty7, kSpriteRenderer)
        .field("colorPanel", &Lvl_3_iii::colorPanel, platform::kStartsHidden)
        .field("tick", &Lvl_3_iii::tick, platform::kStartsHidden)
        .field("cross", &Lvl_3_iii::cross, platform::kStartsHidden)
        .field("rememberThis", &Lvl_3_iii::rememberThis, platform::kStartsHidden)
        .field("sceneName1", &Lvl_3_iii::sceneName1)
        .field("sceneName2", &Lvl_3_iii::sceneName2)
        .field("btnBlue", &Lvl_3_iii::btnBlue)
        .field("btnPink", &Lvl_3_iii::btnPink)
        .field("btnRed", &Lvl_3_iii::btnRed)
        .field("btnCyan", &Lvl_3_iii::btnCyan)
        .field("btnOrange", &Lvl_3_iii::btnOrange)
        .field("btnGreen", &Lvl_3_iii::btnGreen)
        .field("btnYellow", &Lvl_3_iii::btnYellow)
        .field("sprRed", &Lvl_3_iii::sprRed)
        .field("sprBlue", &Lvl_3_iii::sprBlue)
        .field("sprPink", &Lvl_3_iii::sprPink)
        .field("sprOrange", &Lvl_3_iii::sprOrange)
        .field("sprGreen", &Lvl_3_iii::sprGreen)
        .field("sprcyan", &Lvl_3_iii::sprcyan)
        .field("sprYellow", &Lvl_3_iii::sprYellow)
        .field("panelTime", &Lvl_3_iii::panelTime)
        .optional("btnNo", &Lvl_3_iii::btnNo)
        .handler("Search", &Lvl_3_iii::Search)
        .handler("Unlock", &Lvl_3_iii::Unlock)
        .handler("Blue", &Lvl_3_iii::Blue)
        .handler("Red", &Lvl_3_iii::Red)
        .handler("Orange", &Lvl_3_iii::Orange)
        .handler("Cyan", &Lvl_3_iii::Cyan)
        .handler("Green", &Lvl_3_iii::Green)
        .handler("Yellow", &Lvl_3_iii::Yellow)
        .handler("Pink", &Lvl_3_iii::Pink);
}

void Lvl_3_iii::on_scene_start() {
    timerOn = true;
    btnNo = 1;
    // Going through kCode keeps each slot tied to the object of its own place.
    for (const Place& place : kCode) this->*place.slot = (this->*place.empty).sprite_renderer();
}

// The check runs in every frame, timer or not, so a tap is judged in the
// frame after it; the pass test comes first and ignores btnNo.
void Lvl_3_iii::on_frame() {
    // The timer opens only the first choice; btnPanel is opened by ColorPanel.
    reveal_panel(twoPanel);
    // Without this, each frame of the three-second wait in Pass or Fail would start the sequence
    // again.
    if (judged_) return;
    // After seven right colours btnNo is 8 as well, so testing btnNo first would fail the right
    // code.
    if (shows_code()) {
        start(Pass());
        judged_ = true;
    } else if (btnNo == 8) {
        start(Fail());
        judged_ = true;
    }
}

// Places are filled in order and never again, so what the lock will do
// rests on how many are filled and whether each filled one is right: which
// wrong colour went where changes nothing to come.
void Lvl_3_iii::lock_state(platform::StateKey& key) const {
    level_state(key);
    key.add(judged_);
    key.add(static_cast<long long>(btnNo));
    bool right_so_far = true;
    for (std::size_t i = 0; i < kCode.size(); ++i) {
        const Place& place = kCode[i];
        // Place i is filled once btnNo has moved past i + 1. With btnNo at 3, i = 0 and i = 1 are
        // filled (1 < 3, 2 < 3) and i = 2 is not (3 < 3 is false).
        const bool filled = static_cast<int>(i) + 1 < btnNo;
        // Before the scene start the slots are not fetched yet.
        if (filled && this->*place.slot) right_so_far &= (this->*place.slot).shows(this->*place.required);
        key.sums_up_sprite_of(this->*place.empty);
    }
    // Blue then Red and Blue then Pink both give btnNo 3 and false here, as the second place wants
    // orange.
    key.add(right_so_far);
}

// Compares sprites alone and does not look at how many places are filled, so an unfilled place
// counts as wrong as long as its renderer does not already show the wanted sprite.
bool Lvl_3_iii::shows_code() const {
    for (const Place& place : kCode)
        if (!(this->*place.slot).shows(this->*place.required)) return false;
    return true;
}

void Lvl_3_iii::Search() { start(SearchIenu()); }
void Lvl_3_iii::Unlock() { start(ColorPanel()); }

void Lvl_3_iii::Blue() { enter(kBlue); }
void Lvl_3_iii::Red() { enter(kRed); }
void Lvl_3_iii::Orange() { enter(kOrange); }
void Lvl_3_iii::Cyan() { enter(kCyan); }
void Lvl_3_iii::Green() { enter(kGreen); }
void Lvl_3_iii::Yellow() { enter(kYellow); }
void Lvl_3_iii::Pink() { enter(kPink); }

// A colour goes into whichever place is next, whatever its place in the
// code; its button goes, so each colour is entered once.
void Lvl_3_iii::enter(const Colour& colour) {
    (this->*colour.button).object().hide();
    // btnNo counts from 1 and kCode from 0, so the fifth tap, with btnNo at 5, fills kCode[4].
    // Outside 1 to 7 there is no place to fill, and returning keeps the index inside the table.
    if (btnNo < 1 || btnNo > 7) return;
    (this->*kCode[static_cast<std::size_t>(btnNo - 1)].slot).set(this->*colour.sprite);
    // The seventh colour makes this 8, which on_frame reads as every place filled.
    btnNo = btnNo + 1;
}

Sequence Lvl_3_iii::SearchIenu() {
    twoPanel.hide();
    co_await wait(2);
    youreWrong.show();
    co_await wait(7);
    load_scene(sceneName2);
}

// Counted from the tap, rememberThis appears at 2 s, the code at 9 s, and at 19 s the code goes.
// colorPanel is hidden in the same step that shows btnPanel, so this sequence never has both up.
Sequence Lvl_3_iii::ColorPanel() {
    twoPanel.hide();
    co_await wait(2);
    rememberThis.show();
    co_await wait(7);
    colorPanel.show();
    co_await wait(10);
    colorPanel.hide();
    btnPanel.show();
}

Sequence Lvl_3_iii::Pass() {
    tick.show();
    co_await wait(3);
    request_rewarded();
    load_scene(sceneName1);
}

// Ends in the same scene as SearchIenu, but through the cross and an ad request.
Sequence Lvl_3_iii::Fail() {
    cross.show();
    co_await wait(3);
    request_rewarded();
    load_scene(sceneName2);
}

}  // namespace cr::levels
