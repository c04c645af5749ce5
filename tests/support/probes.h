// Script classes that exist only for the engine's tests: each exercises one
// rule of the frame, the sequence runner or the scene-load rule, and writes
// what it did to a log that outlives its scene.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "levels/level.h"
#include "platform/ad_sdk.h"
#include "platform/event.h"
#include "platform/script_class.h"

namespace cr::test {

std::span<const platform::ScriptClass> probe_classes();

// What the probes did, in order; cleared by each test that reads it.
std::vector<std::string>& probe_log();

class Probe : public platform::Script {
public:
    platform::Obj a;
    platform::SceneName next;
    float delay = 1;

    static void describe(platform::Contract<Probe>& c);
    void on_created() override;
    void on_scene_start() override;
    void on_frame() override;

    void Race();     // two instances due in one frame; the first loads a scene
    void LoadNow();  // loads `next` and hides `a` in the same call
    void Later();    // calls Ping after `delay`
    void Ping();
    void LoadNowhere();  // a load of a scene the content does not have
    void Many();         // 100 instances that wait `delay`, then log

    platform::Sequence LogAfter(std::string what, float seconds);
    platform::Sequence LoadAfter(float seconds);

private:
    bool framed_ = false;
};

// Sets parameters of `target`'s animator from its handlers, and logs the
// calls that animation events make.
class AnimProbe : public platform::Script {
public:
    platform::Obj target;
    int value = 2;  // what Count sets "count" to

    static void describe(platform::Contract<AnimProbe>& c);
    void on_scene_start() override { animator = target.animator(); }

    void Open() { animator.set_bool("open"); }
    void Close() { animator.set_bool("close"); }
    void Count() { animator.set_int("count", value); }
    void CountTrue() { animator.set_bool("count"); }  // the right name, the wrong kind
    void Ping() { probe_log().push_back("ping"); }
    void Pong() { probe_log().push_back("pong"); }

private:
    platform::Animator animator;
};

// Writes each thing it does to life_log() as "N what", N its own number,
// and "N destroyed" when it goes: a test reads there that nothing of a
// script ran once its scene had been replaced.
class LifeProbe : public levels::Level {
public:
    platform::SceneName next;
    float delay = 1;  // of its waits and delayed calls; below 0, it leaves at scene start
    int churn = 0;    // when above 0: in every frame, asks for that many interstitials and loads `next`

    LifeProbe();
    ~LifeProbe() override;
    static void describe(platform::Contract<LifeProbe>& c);
    void on_scene_start() override;
    void on_frame() override;

    void Wait();   // a sequence that logs "resumed" after `delay`
    void Later();  // logs "ping" after `delay`, as a delayed call
    void Ping();
    void Load();           // loads `next`
    void LeaveLater();     // after `delay`, two delayed calls in one frame: Load, then Ping
    void LoadThenWork();   // loads `next`, then in the same call starts a sequence, a delayed call and an interstitial
    void AskAndLoad();     // a sequence: after `delay`, asks for an interstitial and loads `next` in one step
    void AskRewarded();    // asks for a rewarded ad
    void Listen();         // logs "heard" on each interstitial loaded
    void ListenAndLoad();  // ...and loads `next` on hearing it

    int id() const { return id_; }

private:
    platform::Sequence WaitThenLog();
    platform::Sequence FirstStepThenWait();
    platform::Sequence AskThenLoad();
    void log(const std::string& what);
    void on_loaded(std::string_view unit, const platform::AdInfo& info);

    int id_;
    bool load_on_hearing_ = false;
    bool framed_ = false;
    platform::Subscription heard_;
};

// Every LifeProbe's doings, in order; cleared by each test that reads it.
std::vector<std::string>& life_log();

// The entries of life_log() that a probe wrote after its "destroyed".
std::vector<std::string> after_destruction(const std::vector<std::string>& log);

// A level with the panel variant of the reveal timer on `panel`.
class PanelProbe : public levels::Level {
public:
    platform::Obj panel;
    static void describe(platform::Contract<PanelProbe>& c);
    void on_scene_start() override { timerOn = true; }
    void on_frame() override { reveal_panel(panel); }
    bool timer_on() const { return timerOn; }
};

// A level with the start variant, hiding `cover` while it counts.
class StartProbe : public levels::Level {
public:
    platform::Obj cover;
    platform::Obj a;
    static void describe(platform::Contract<StartProbe>& c);
    void on_scene_start() override { timerOn = true; }
    void on_frame() override {
        reveal_sequence([this] { return Go(); }, cover);
    }
    platform::Sequence Go();
    bool timer_on() const { return timerOn; }
};

}  // namespace cr::test
