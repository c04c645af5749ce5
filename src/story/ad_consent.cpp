/*
 * Records the player's answer about personalised ads and leaves the scene. Both handlers go
 * through choose, which saves before asking to leave; the marks are set once, at scene start.
 */
#include "story/ad_consent.h"

#include "platform/progress.h"

namespace cr::story {

void AdConsent::describe(platform::Contract<AdConsent>& c) {
    using platform::kStartsHidden;
    c.field("personalisedMark", &AdConsent::personalisedMark, kStartsHidden)
        .field("nonPersonalisedMark", &AdConsent::nonPersonalisedMark, kStartsHidden)
        .field("next", &AdConsent::next)
        .handler("Personalised", &AdConsent::Personalised)
        .handler("NonPersonalised", &AdConsent::NonPersonalised);
}

void AdConsent::on_scene_start() {
    // Three cases: yes, no and unset. Unset shows neither mark.
    const auto chosen = progress().settings().personalised_ads;
    if (chosen && *chosen) personalisedMark.show();
    if (chosen && !*chosen) nonPersonalisedMark.show();
}

void AdConsent::choose(bool personalised) {
    // Starts from the current settings so that sound, volume and motion are kept.
    platform::PlayerSettings s = progress().settings();
    s.personalised_ads = personalised;
    progress().set_settings(s);
    go_back(next);
}

}  // namespace cr::story
