#include "support/probes.h"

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

std::span<const platform::ScriptClass> probe_classes() {
    static const platform::ScriptClass classes[] = {
        platform::script_class<Probe>("Probe"),
        platform::script_class<AnimProbe>("AnimProbe"),
        platform::script_class<PanelProbe>("PanelProbe"),
        platform::script_class<StartProbe>("StartProbe"),
    };
    return classes;
}

}  // namespace cr::test
