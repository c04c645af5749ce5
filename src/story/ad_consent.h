// The consent screen's two answers: personalised or non-personalised ads.
// Either is the player's setting at once, saved with the progress, and then
// the game goes back to the scene that opened the screen (Settings, from
// its privacy row), or, shown first, on to `next`. The answer in force, if any, is marked: each
// mark starts hidden and is shown while its answer holds.
//
//   "fields": { "personalisedMark": "PersonalisedMark", "nonPersonalisedMark": "NonPersonalisedMark",
//               "next": "Menu" }
//
// Handlers: Personalised, NonPersonalised.
#pragma once

#include "platform/contract.h"
#include "platform/handles.h"
#include "platform/script.h"

namespace cr::story {

class AdConsent : public platform::Script {
public:
    platform::Obj personalisedMark, nonPersonalisedMark;
    platform::SceneName next;

    static void describe(platform::Contract<AdConsent>& c);

    void on_scene_start() override;

    void Personalised() { choose(true); }
    void NonPersonalised() { choose(false); }

private:
    void choose(bool personalised);
};

}  // namespace cr::story
