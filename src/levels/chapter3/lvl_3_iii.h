// Chapter 3, level iii: the colour code lock. Search the room (wrong), or
// unlock: the code is shown for ten seconds, then seven colour taps fill the
// seven places, and the lock opens only to the exact code.
#pragma once

#include <array>

#include "levels/level.h"

namespace cr::levels {

class Lvl_3_iii : public Level {
public:
    Obj btnPanel;
    Obj twoPanel;
    Obj youreWrong;
    Obj empty1, empty2, empty3, empty4, empty5, empty6, empty7;
    Obj colorPanel;
    Obj tick;
    Obj cross;
    Obj rememberThis;
    SceneName sceneName1;
    SceneName sceneName2;
    Button btnBlue, btnPink, btnRed, btnCyan, btnOrange, btnGreen, btnYellow;
    Sprite sprRed, sprBlue, sprPink, sprOrange, sprGreen, sprcyan, sprYellow;
    // The code place the next colour tap fills: 1 to 7, then 8 once all are
    // filled. Scene start sets it to 1 whatever the scene holds.
    int btnNo = 1;

    static void describe(platform::Contract<Lvl_3_iii>& c);

    void on_scene_start() override;
    void on_frame() override;

    void Search();
    void Unlock();
    void Blue();
    void Red();
    void Orange();
    void Cyan();
    void Green();
    void Yellow();
    void Pink();

private:
    // A colour as the lock knows it: the button that enters it and its sprite.
    struct Colour {
        Button Lvl_3_iii::*button;
        Sprite Lvl_3_iii::*sprite;
    };
    // A code place: the object it is fetched from, its slot, and the colour
    // the code wants there.
    struct Place {
        Obj Lvl_3_iii::*empty;
        SpriteSlot Lvl_3_iii::*slot;
        Sprite Lvl_3_iii::*required;
    };
    static const Colour kBlue, kRed, kOrange, kCyan, kGreen, kYellow, kPink;
    static const std::array<Place, 7> kCode;

    void enter(const Colour& colour);
    void lock_state(platform::StateKey& key) const;
    bool shows_code() const;

    Sequence SearchIenu();
    Sequence ColorPanel();
    Sequence Pass();
    Sequence Fail();

    SpriteSlot sr1, sr2, sr3, sr4, sr5, sr6, sr7;
    // Pass or Fail has been started; the lock judges once per visit.
    bool judged_ = false;
};

}  // namespace cr::levels
