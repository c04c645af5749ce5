// What every level script shares: the delay before its panel (or its
// sequence), the reveal timer in both its variants, and the ad requests.
// A level's own fields, handlers and sequences stay in its own class.
#pragma once

#include "platform/contract.h"
#include "platform/handles.h"
#include "platform/script.h"
#include "platform/sequence.h"

namespace cr::levels {

using platform::Animator;
using platform::Button;
using platform::Obj;
using platform::Role;
using platform::SceneName;
using platform::Sequence;
using platform::Sprite;
using platform::SpriteSlot;

class Level : public platform::Script {
public:
    float panelTime = 0;  // set by the scene; counted down by the reveal timer

protected:
    bool timerOn = false;

    // The reveal timer, for the story explorer: whether it runs, and when
    // its count reaches zero. A level with no state of its own declares
    // this as its contract's state; one with more adds its own to it.
    void level_state(platform::StateKey& key) const;

    // Panel variant: keeps `panel` hidden while the count runs and shows it in
    // the frame the count first reaches zero or less.
    void reveal_panel(Obj panel);

    // Start variant: starts the sequence that `make` returns in the frame the
    // count first reaches zero or less; hides `hide_while_counting` until then.
    template <class MakeSequence>
    void reveal_sequence(MakeSequence&& make, Obj hide_while_counting = {}) {
        if (!timerOn) return;
        if (count_down()) {
            start(make());
            timerOn = false;
        } else if (hide_while_counting) {
            hide_while_counting.hide();
        }
    }

    // Ask the registered controller for an ad; returns at once whatever
    // becomes of it.
    void request_interstitial();
    void request_rewarded();

private:
    // Takes the frame time off the count; true once it is zero or less.
    bool count_down();
};

}  // namespace cr::levels
