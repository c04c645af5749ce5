#include "story/hint.h"

namespace cr::story {

void Hint::describe(platform::Contract<Hint>& c) {
    c.state(&Hint::hint_state)
        .field("button", &Hint::button, platform::kStartsHidden)
        .field("hint", &Hint::hint, platform::kStartsHidden)
        .optional("waiting", &Hint::waiting, platform::kStartsHidden)
        .optional("failed", &Hint::failed, platform::kStartsHidden)
        .optional("offerAfter", &Hint::offerAfter)
        .optional("noAnswerAfter", &Hint::noAnswerAfter)
        .handler("Watch", &Hint::Watch)
        .handler("Offer", &Hint::Offer)
        .handler("NoAnswer", &Hint::NoAnswer);
}

// The delayed calls are the engine's, and on its list; what decides what the
// hint does next is its phase, and whether a time to answer is still to run
// out for an earlier ask than the latest.
void Hint::hint_state(platform::StateKey& key) const {
    key.add(static_cast<long long>(phase_));
    key.add(static_cast<long long>(answer_timers_));
    key.add(told_failed_);
}

void Hint::on_scene_start() {
    // The rewarded format's unit: the player's ad is a rewarded ad like the
    // levels', told apart by its events' for_player mark.
    unit_ = ad_settings().rewarded_ad_unit;
    auto& ev = ads().events();
    subscriptions_ = {
        ev.rewarded_loaded.subscribe(this, &Hint::on_loaded),
        ev.rewarded_load_failed.subscribe(this, &Hint::on_load_failed),
        ev.rewarded_display_failed.subscribe(this, &Hint::on_display_failed),
        ev.rewarded_received_reward.subscribe(this, &Hint::on_reward),
        ev.rewarded_hidden.subscribe(this, &Hint::on_hidden),
    };
    if (offerAfter > 0) call_later("Offer", offerAfter);
    else Offer();
}

void Hint::set_phase(Phase phase) {
    phase_ = phase;
    const bool offered = phase == Phase::Offered;
    const bool busy = phase == Phase::Loading || phase == Phase::Showing;
    if (offered) button.show();
    else button.hide();
    if (waiting) {
        if (busy) waiting.show();
        else waiting.hide();
    }
    if (failed) {
        if (offered && told_failed_) failed.show();
        else failed.hide();
    }
    if (phase == Phase::Given) hint.show();
}

void Hint::Offer() {
    if (phase_ == Phase::Waiting) set_phase(Phase::Offered);
}

void Hint::Watch() {
    if (phase_ != Phase::Offered) return;
    told_failed_ = false;
    set_phase(Phase::Loading);
    ads().load_rewarded_for_player(unit_);
    // A network whose script never came answers nothing at all.
    ++answer_timers_;
    call_later("NoAnswer", noAnswerAfter);
}

// Every ask waits as long, so the last of the timers is the latest ask's.
void Hint::NoAnswer() {
    if (answer_timers_ > 0) --answer_timers_;
    if (answer_timers_ == 0 && phase_ == Phase::Loading) set_phase(Phase::NoAds);
}

void Hint::on_loaded(std::string_view unit, const platform::AdInfo& info) {
    if (!ours(unit, info.for_player) || phase_ != Phase::Loading) return;
    set_phase(Phase::Showing);
    // A rewarded controller in the same scene shows every ad it hears of,
    // and may have shown this one already: its showing is the player's all
    // the same, and its reward comes marked as theirs.
    if (ads().is_rewarded_ready(unit_)) ads().show_rewarded(unit_);
}

void Hint::on_load_failed(std::string_view unit, const platform::AdError& error) {
    if (!ours(unit, error.for_player) || phase_ != Phase::Loading) return;
    if (error.code == platform::AdError::kNeverCode) {
        set_phase(Phase::NoAds);
        return;
    }
    told_failed_ = true;
    set_phase(Phase::Offered);
}

void Hint::on_display_failed(std::string_view unit, const platform::AdError& error, const platform::AdInfo&) {
    if (!ours(unit, error.for_player) || phase_ != Phase::Showing) return;
    told_failed_ = true;
    set_phase(Phase::Offered);
}

void Hint::on_reward(std::string_view unit, const platform::Reward&, const platform::AdInfo& info) {
    if (!ours(unit, info.for_player) || phase_ != Phase::Showing) return;
    set_phase(Phase::Given);
}

// The reward comes before the end: an ad that ends with none was left early.
void Hint::on_hidden(std::string_view unit, const platform::AdInfo& info) {
    if (!ours(unit, info.for_player) || phase_ != Phase::Showing) return;
    told_failed_ = true;
    set_phase(Phase::Offered);
}

}  // namespace cr::story
