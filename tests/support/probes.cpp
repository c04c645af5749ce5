/*
 * Script classes that scene texts can place in order to exercise the engine, and the logs they
 * write to. Each describe ties the names used in scene text to members, so a tap on
 * "probe.LoadNow" ends in Probe::LoadNow. Probe and LifeProbe append to two separate process-wide
 * logs, which outlive the scenes and keep growing until a caller empties them. LifeProbe puts its
 * instance number before each entry, and after_destruction uses that to find work done by an
 * object already gone.
 */
#include "support/probes.h"

#include <set>

namespace cr::test {

std::vector<std::string>& probe_log() {
    static std::vector<std::string> log;
    return log;
}

void Probe::describe(platform::Contract<Probe>& c) {
    c.field("a", &Probe::a)
        .field("next", &Probe::next)
        .optional("delay", &Probe::delay)
        .handler("Race", &Probe::Race)
        .handler("LoadNow", &Probe::LoadNow)
        .handler("Later", &Probe::Later)
        .handler("Ping", &Probe::Ping)
        .handler("LoadNowhere", &Probe::LoadNowhere)
        .handler("Many", &Probe::Many);
}

void Probe::on_created() { probe_log().push_back("created " + std::string(a.name())); }
void Probe::on_scene_start() {
    probe_log().push_back("scene start " + std::string(a.name()));
    if (delay < 0) load_scene(next);  // a negative delay asks for a load at scene start
}
void Probe::on_frame() {
    // Only the first: enough to see when per-frame steps begin, and cheap to run for ever.
    if (!framed_) probe_log().push_back("frame " + std::string(a.name()));
    framed_ = true;
}

// Both sequences wait the same second and the load is started first, so the log tells whether the
// second one still ran once a load had been asked for.
void Probe::Race() {
    start(LoadAfter(1));
    start(LogAfter("second instance ran", 1));
}
void Probe::LoadNow() {
    load_scene(next);
    a.hide();  // the rest of this call still runs
}
void Probe::Later() { call_later("Ping", delay); }
void Probe::Ping() { probe_log().push_back("ping"); }
void Probe::LoadNowhere() { load_scene(platform::SceneName{"Nowhere"}); }
void Probe::Many() {
    for (int i = 0; i < 100; ++i) start(LogAfter("many", delay));
}

// The text is taken by value because the coroutine outlives the call that starts it: a reference
// to the caller's temporary would dangle by the time the wait ends.
platform::Sequence Probe::LogAfter(std::string what, float seconds) {
    co_await wait(seconds);
    probe_log().push_back(what);
}

platform::Sequence Probe::LoadAfter(float seconds) {
    co_await wait(seconds);
    load_scene(next);
}

void AnimProbe::describe(platform::Contract<AnimProbe>& c) {
    c.field("target", &AnimProbe::target, platform::kAnimator)
        .optional("value", &AnimProbe::value)
        .handler("Open", &AnimProbe::Open)
        .handler("Close", &AnimProbe::Close)
        .handler("Count", &AnimProbe::Count)
        .handler("CountTrue", &AnimProbe::CountTrue)
        .handler("Ping", &AnimProbe::Ping)
        .handler("Pong", &AnimProbe::Pong);
}

std::vector<std::string>& life_log() {
    static std::vector<std::string> log;
    return log;
}

// An id counts as gone only after its own "destroyed" entry has been checked, so that entry is not
// reported. From "1 start", "1 destroyed", "1 ping", "2 ping" the result is just "1 ping".
std::vector<std::string> after_destruction(const std::vector<std::string>& log) {
    std::set<std::string> gone;
    std::vector<std::string> out;
    for (const auto& entry : log) {
        const std::string id = entry.substr(0, entry.find(' '));
        if (gone.count(id)) out.push_back(entry);
        if (entry == id + " destroyed") gone.insert(id);
    }
    return out;
}

namespace {
int g_life_probes = 0;
}

// Numbers start at 1 and are not reused, so a new probe placed at a dead one's address still has
// its own id in the log.
LifeProbe::LifeProbe() : id_(++g_life_probes) {}
LifeProbe::~LifeProbe() { log("destroyed"); }

void LifeProbe::log(const std::string& what) { life_log().push_back(std::to_string(id_) + " " + what); }

void LifeProbe::describe(platform::Contract<LifeProbe>& c) {
    c.field("next", &LifeProbe::next)
        .optional("delay", &LifeProbe::delay)
        .optional("churn", &LifeProbe::churn)
        .handler("Wait", &LifeProbe::Wait)
        .handler("Later", &LifeProbe::Later)
        .handler("Ping", &LifeProbe::Ping)
        .handler("Load", &LifeProbe::Load)
        .handler("LeaveLater", &LifeProbe::LeaveLater)
        .handler("LoadThenWork", &LifeProbe::LoadThenWork)
        .handler("AskAndLoad", &LifeProbe::AskAndLoad)
        .handler("AskRewarded", &LifeProbe::AskRewarded)
        .handler("Listen", &LifeProbe::Listen)
        .handler("ListenAndLoad", &LifeProbe::ListenAndLoad);
}

void LifeProbe::on_scene_start() {
    log("start");
    if (delay >= 0) return;
    // Everything a scene start may leave behind, and then away.
    start(WaitThenLog());
    call_later("Ping", 0);
    request_interstitial();
    load_scene(next);
}

void LifeProbe::on_frame() {
    if (!framed_) log("frame");  // the first is enough to see when they begin
    framed_ = true;
    // With a positive churn this goes on in every frame, not just the first: churn requests, then
    // a load. With churn 3, each frame asks for three interstitials and leaves.
    if (churn <= 0) return;
    for (int i = 0; i < churn; ++i) request_interstitial();
    load_scene(next);
}

void LifeProbe::Wait() { start(WaitThenLog()); }
void LifeProbe::Later() { call_later("Ping", delay); }
void LifeProbe::Ping() { log("ping"); }
void LifeProbe::Load() { load_scene(next); }
// Both calls get the same delay, with the load queued first, so the ping falls due just as the
// scene is being left.
void LifeProbe::LeaveLater() {
    call_later("Load", delay);
    call_later("Ping", delay);
}

void LifeProbe::LoadThenWork() {
    load_scene(next);
    // The rest of the call still runs: what it starts must die with the scene.
    start(FirstStepThenWait());
    call_later("Ping", 0);
    call_later("Ping", delay);
    request_interstitial();
}

void LifeProbe::AskAndLoad() { start(AskThenLoad()); }
void LifeProbe::AskRewarded() { request_rewarded(); }

void LifeProbe::Listen() { heard_ = ads().events().interstitial_loaded.subscribe(this, &LifeProbe::on_loaded); }
void LifeProbe::ListenAndLoad() {
    // Set before subscribing, so that whatever is heard from then on also loads. It is not reset,
    // so a later plain Listen would load too.
    load_on_hearing_ = true;
    Listen();
}

void LifeProbe::on_loaded(std::string_view, const platform::AdInfo&) {
    log("heard");
    if (load_on_hearing_) load_scene(next);
}

platform::Sequence LifeProbe::WaitThenLog() {
    // A negative delay is the signal to leave at scene start, not a usable time, so the wait
    // becomes one second; 0 stays 0.
    co_await wait(delay < 0 ? 1 : delay);
    log("resumed");
}

platform::Sequence LifeProbe::FirstStepThenWait() {
    log("first step");
    co_await wait(0);
    log("resumed");
}

// Nothing suspends after the wait, so the request, the load and the last log entry all belong to
// one resumption.
platform::Sequence LifeProbe::AskThenLoad() {
    co_await wait(delay);
    request_interstitial();
    load_scene(next);
    log("asked and left");
}

void PanelProbe::describe(platform::Contract<PanelProbe>& c) {
    c.field("panel", &PanelProbe::panel).field("panelTime", &PanelProbe::panelTime);
}

void StartProbe::describe(platform::Contract<StartProbe>& c) {
    c.field("cover", &StartProbe::cover).field("a", &StartProbe::a).field("panelTime", &StartProbe::panelTime);
}

platform::Sequence StartProbe::Go() {
    a.show();
    co_await wait(1);
    a.hide();
}

// The strings are what a scene's "class" entry names. A new probe has to be listed here to be
// usable in a fixture. The array is static because the returned span only points into it.
std::span<const platform::ScriptClass> probe_classes() {
    static const platform::ScriptClass classes[] = {
        platform::script_class<Probe>("Probe"),           platform::script_class<AnimProbe>("AnimProbe"),
        platform::script_class<PanelProbe>("PanelProbe"), platform::script_class<StartProbe>("StartProbe"),
        platform::script_class<LifeProbe>("LifeProbe"),
    };
    return classes;
}

}  // namespace cr::test
