// A hint for an ad the player chooses to watch: a button that asks for a
// rewarded ad for the player, and the hint it shows once the reward has come.
// It is no ad controller: it answers only the events of its own ad.
//
// The button's object (`button`, whose tap calls `hint.Watch`) is offered
// `offerAfter` seconds from the scene's start. While the ad loads and shows,
// `waiting` is up; when the reward arrives, the button goes and `hint` shows,
// once. An ad that fails to load or show, or is left before its reward, shows
// `failed` and offers the button again. When no ad can come (a network that
// makes no such ad, or one that leaves a load unanswered `noAnswerAfter`
// seconds), the button goes for the rest of the scene.
#pragma once

#include <array>
#include <string_view>

#include "platform/ad_sdk.h"
#include "platform/ad_settings.h"
#include "platform/contract.h"
#include "platform/event.h"
#include "platform/handles.h"
#include "platform/script.h"

namespace cr::story {

class Hint : public platform::Script {
public:
    platform::Obj button;
    platform::Obj hint;
    platform::Obj waiting;
    platform::Obj failed;
    float offerAfter = 0;
    float noAnswerAfter = 12;

    static void describe(platform::Contract<Hint>& c);

    void on_scene_start() override;

    // The button's tap: asks for the ad, unless one is already on its way or
    // the hint has been given.
    void Watch();
    // The delayed calls: the button offered, and a load's time to answer run out.
    void Offer();
    void NoAnswer();

private:
    enum class Phase { Waiting, Offered, Loading, Showing, Given, NoAds };

    void hint_state(platform::StateKey& key) const;
    void set_phase(Phase phase);
    bool ours(std::string_view unit, bool for_player) const { return for_player && unit == unit_; }

    void on_loaded(std::string_view unit, const platform::AdInfo& info);
    void on_load_failed(std::string_view unit, const platform::AdError& error);
    void on_display_failed(std::string_view unit, const platform::AdError& error, const platform::AdInfo& info);
    void on_reward(std::string_view unit, const platform::Reward& reward, const platform::AdInfo& info);
    void on_hidden(std::string_view unit, const platform::AdInfo& info);

    Phase phase_ = Phase::Waiting;
    bool told_failed_ = false;
    int answer_timers_ = 0;  // delayed NoAnswer calls still to come
    std::string unit_;
    std::array<platform::Subscription, 5> subscriptions_;
};

}  // namespace cr::story
