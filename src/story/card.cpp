#include "story/card.h"

#include <algorithm>
#include <memory>

#include "ads/interstitial.h"
#include "ads/rewarded.h"

namespace cr::story {

void Card::describe(platform::Contract<Card>& c) {
    c.state(&Card::card_state)
        .field("next", &Card::next)
        .optional("after", &Card::after)
        .optional("reveal", &Card::reveal, platform::kStartsHidden)
        .optional("revealAfter", &Card::revealAfter)
        .optional("sound", &Card::sound)
        .optional("interstitialWait", &Card::interstitialWait)
        .optional("rewardedWait", &Card::rewardedWait)
        .data("set", false, &Card::read_set, &Card::bind_set)
        .handler("Next", &Card::Next)
        .handler("Stay", &Card::Stay)
        .handler("GoOn", &Card::GoOn);
}

// { "set": { "hid": true } }: what reaching the card changes of the story.
platform::DataRead Card::read_set(const platform::Data& value, platform::DataReader& reader) {
    const platform::StoryChange change = reader.story_change(value, "/set");
    if (!change) return {};
    return {std::make_shared<const platform::StoryChange>(change), {}};
}

void Card::bind_set(const platform::FieldValue& value) {
    change_ = *static_cast<const platform::StoryChange*>(value.data.get());
}

// Its timers are the engine's (a delayed call, a sequence); of its own, only
// whether it is on its way out, and whether its timer still counts.
void Card::card_state(platform::StateKey& key) const {
    key.add(leaving_);
    key.add(staying_);
}

void Card::on_scene_start() {
    if (change_) change_story(change_);
    if (reveal && revealAfter > 0) start(Reveal());
    else Show();
    // A delayed call, not a sequence: the card stays quiet while it waits,
    // so its button can be tapped (and the story graph tries it) meanwhile.
    if (after > 0) call_later("GoOn", after);
}

void Card::Stay() { staying_ = true; }

void Card::GoOn() {
    if (!staying_) Next();
}

void Card::Next() {
    if (leaving_) return;
    leaving_ = true;
    // Through the registered controller, as a level asks; with none in the
    // scene the ad is still asked for, but nobody shows it.
    float wait_s = -1;
    if (interstitialWait >= 0) {
        ads::Interstitial::request(ads(), ad_settings());
        wait_s = interstitialWait;
    }
    if (rewardedWait >= 0) {
        ads::Rewarded::request(ads(), ad_settings());
        wait_s = std::max(wait_s, rewardedWait);
    }
    if (wait_s > 0) start(Leave(wait_s));
    else load_scene(next);
}

platform::Sequence Card::Reveal() {
    co_await wait(revealAfter);
    Show();
}

// The picture and its sound come together.
void Card::Show() {
    if (reveal) reveal.show();
    // From the picture, or from the middle of the screen (a card may stand on
    // no object of its own).
    if (sound.clip()) play_sound(sound, reveal ? reveal.position() : platform::Vec2{360, 640}, 1.0f);
}

platform::Sequence Card::Leave(float wait_s) {
    co_await wait(wait_s);
    load_scene(next);
}

}  // namespace cr::story
