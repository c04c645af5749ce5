// A story card: a picture and lines of text, which are the scene's own
// objects, and then the story goes on to `next`, on a tap of a button bound
// to `card.Next`, after `after` seconds from the scene's start, or on
// whichever comes first. It leaves once, however many ways it is asked to.
// A tap of a button bound to `card.Stay` (a hint's, say) stops its timer:
// from then on only a tap goes on, so what the player asked for can be read.
//
// Reaching it may change the story's state (`set`, as a button's binding
// does). It may show `reveal` (a failure or success picture, which starts hidden)
// `revealAfter` seconds from the scene's start, and sound `sound` (the
// failure or success sound) as it shows, or at the scene's start without
// a reveal. On the way out it may ask
// for an interstitial or a rewarded ad, as a level does, and then wait that
// field's seconds before loading `next`, so that the ad can show while the
// card is still up; a wait of 0 loads `next` in the step that asks.
#pragma once

#include "platform/contract.h"
#include "platform/handles.h"
#include "platform/script.h"
#include "platform/sequence.h"

namespace cr::story {

class Card : public platform::Script {
public:
    platform::SceneName next;
    float after = 0;  // seconds from the scene's start; 0 or less: only on a tap
    platform::Obj reveal;
    float revealAfter = 0;
    platform::Sound sound;
    float interstitialWait = -1;  // below 0: no interstitial asked for
    float rewardedWait = -1;      // below 0: no rewarded ad asked for

    static void describe(platform::Contract<Card>& c);

    void on_scene_start() override;

    // Goes on to `next`: the first call only, whether a tap or the timer made it.
    void Next();
    // Goes on only on a tap from now on.
    void Stay();
    // The timer's call: goes on unless the player has asked the card to stay.
    void GoOn();

private:
    static platform::DataRead read_set(const platform::Data& value, platform::DataReader& reader);
    void bind_set(const platform::FieldValue& value);
    void card_state(platform::StateKey& key) const;
    platform::Sequence Reveal();
    void Show();
    platform::Sequence Leave(float wait_s);

    bool leaving_ = false;
    bool staying_ = false;
    platform::StoryChange change_;  // made as the card starts
};

}  // namespace cr::story
