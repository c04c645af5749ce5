#include "engine/game.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "basics/format.h"

namespace cr::engine {

using ad_network::AdNetwork;
using ad_network::SdkCall;
using basics::is_plain_name;
using basics::kProblemsShown;
using basics::printable;
using content::Content;
using content::SceneDef;

namespace {
const std::string kNoScene;

// A name that names no scene, as an error says it. Names are only ever
// looked up among the content's scenes, never used as a path: "../x" is a
// name that no scene can have.
std::string not_a_scene(std::string_view name, std::string_view missing) {
    if (name.empty()) return "an empty scene name";
    if (!is_plain_name(name))
        return basics::format(
            "\"{}\", which is not a scene name (a scene name holds only letters, digits, '_' and '-')",
            printable(name));
    return basics::format("scene \"{}\", {}", name, missing);
}
// Scene-start steps that load a scene may chain; a ring of them never ends.
constexpr int kMaxLoadsInARow = 32;

// A player who keeps nothing: no level played, the settings as they come,
// whatever a script sets.
class NoProgress final : public platform::PlayerProgress {
public:
    std::string_view last_level() const override { return {}; }
    int chapters() const override { return 0; }
    platform::ChapterState chapter(int) const override { return platform::ChapterState::Unplayed; }
    bool reached(std::string_view) const override { return false; }
    bool took(std::string_view, std::string_view) const override { return false; }
    bool found_ending(std::string_view) const override { return false; }
    platform::PlayerSettings settings() const override { return {}; }
    void set_settings(const platform::PlayerSettings&) override {}
    bool reduced_motion() const override { return false; }
};
}  // namespace

platform::PlayerProgress& Game::progress() {
    if (progress_) return *progress_;
    static NoProgress none;
    return none;
}

Game::Game(const Content& content, AdNetwork& ads, Trace* trace)
    : content_(content), ads_(ads), trace_(trace), story_(content.story().initial()) {
    taps_.reserve(8);
    // The operator's word on what a player sees of the ads (content/ads.json).
    ads_.set_policy(content.ad_settings().policy);
    ads_.on_call = [this](const SdkCall& call) {
        if (!trace_) return;
        TraceEvent e = event("sdk");
        e.name = call.call;
        e.unit = call.unit;
        record(std::move(e));
    };
    ads_.on_event = [this](std::string_view name, std::string_view unit) {
        if (!trace_) return;
        TraceEvent e = event("ad");
        e.name = name;
        e.unit = unit;
        record(std::move(e));
    };
}

Game::~Game() {
    scene_.reset();
    ads_.on_call = nullptr;
    ads_.on_event = nullptr;
}

void Game::set_progress(ProgressKeeper* progress) {
    progress_ = progress;
    if (progress_) restore_story(progress_->saved_story());
}

int Game::story_value(std::string_view name) const { return content_.story().find(name); }

void Game::restore_story(std::span<const int> state) {
    const auto& decls = content_.story().values;
    if (state.size() != decls.size()) return;
    for (std::size_t i = 0; i < state.size(); ++i)
        if (state[i] < decls[i].min || state[i] > decls[i].max) return;
    story_.assign(state.begin(), state.end());
    if (scene_) scene_->story_changed();
}

void Game::set_story(int value, int to) {
    const auto& decls = content_.story().values;
    if (value < 0 || static_cast<std::size_t>(value) >= decls.size()) return;
    const content::StoryValue& decl = decls[static_cast<std::size_t>(value)];
    int& held = story_[static_cast<std::size_t>(value)];
    if (to < decl.min || to > decl.max || held == to) return;
    held = to;
    if (trace_) {
        TraceEvent e = event("state");
        e.name = decl.name;
        e.unit = decl.json_text(to);  // the value, written as JSON
        e.value = to;                 // and as the story holds it, for tools that follow the state
        record(std::move(e));
    }
    if (progress_) progress_->story_changed(story_);
    if (scene_) scene_->story_changed();
}

void Game::change_story(const content::StoryChanges& changes) {
    for (const content::StoryChange& c : changes) set_story(c.value, c.applied(story_, content_.story()));
}

void Game::tell_story(std::string_view value, std::string_view word) {
    const int index = story_value(value);
    if (index < 0) return;
    const content::StoryValue& decl = content_.story().values[static_cast<std::size_t>(index)];
    if (decl.kind != content::StoryValue::Kind::Word) return;
    const auto it = std::find(decl.words.begin(), decl.words.end(), word);
    if (it != decl.words.end()) set_story(index, static_cast<int>(it - decl.words.begin()));
}

void Game::begin_chapter(std::string_view scene) {
    const auto& chapters = content_.chapters();
    for (std::size_t n = 0; n < chapters.size(); ++n) {
        if (chapters[n].first != scene) continue;
        const auto& decls = content_.story().values;
        for (std::size_t i = 0; i < decls.size(); ++i)
            if (decls[i].chapter >= static_cast<int>(n) + 1) set_story(static_cast<int>(i), decls[i].initial);
    }
}

const std::string& Game::scene_name() const { return scene_ ? scene_->name() : kNoScene; }

bool Game::start(std::string_view scene, std::string* error) {
    if (!content_.has_scene(scene)) {
        if (error)
            *error = basics::format(
                "cannot start at {}",
                not_a_scene(scene, basics::format("which {} does not have", printable(content_.dir().string()))));
        return false;
    }
    if (!content_.waiting_for(scene) && !content_.scene(scene)) {
        if (error) *error = basics::format("cannot start at scene \"{}\": {}", scene, problems_of(scene));
        return false;
    }
    ways_back_.clear();
    pending_ = std::string(scene);
    pending_kind_ = Load::Plain;
    pending_by_scene_ = false;
    apply_pending_load();
    return true;
}

bool Game::open(std::string_view scene, std::string* error) {
    if (!content_.has_scene(scene)) {
        if (error) *error = basics::format("cannot open {}", not_a_scene(scene, "which the content does not have"));
        return false;
    }
    pending_ = std::string(scene);
    pending_kind_ = Load::Open;
    pending_by_scene_ = false;
    apply_pending_load();
    return true;
}

bool Game::start_opened_from(std::string_view opener, std::string_view scene, std::string* error) {
    if (!start(scene, error)) return false;
    ways_back_.assign(1, std::string(opener));
    return true;
}

bool Game::return_back() {
    if (ways_back_.empty()) return false;
    pending_ = ways_back_.back();
    pending_kind_ = Load::Back;
    pending_by_scene_ = false;
    apply_pending_load();
    return true;
}

void Game::request_load(std::string_view scene, Load kind) {
    if (pending_) return;
    pending_ = std::string(scene);
    pending_kind_ = kind;
    pending_by_scene_ = true;
}

void Game::request_back(std::string_view otherwise) {
    if (ways_back_.empty()) request_load(otherwise);
    else request_load(ways_back_.back(), Load::Back);
}

void Game::follow_way(const std::string& to) {
    const Load kind = pending_kind_;
    pending_kind_ = Load::Plain;  // a load that a scene start chains on is a plain one
    if (kind == Load::Back) {
        ways_back_.pop_back();
    } else if (kind == Load::Open) {
        if (!scene_) return;
        if (ways_back_.size() == kWaysBack) ways_back_.erase(ways_back_.begin());
        ways_back_.push_back(scene_->name());
    } else if (!scene_ || to != scene_->name()) {
        ways_back_.clear();
    }
}

std::string Game::problems_of(std::string_view scene) const {
    std::string out;
    for (const std::string& p : content_.scene_problems(scene)) out += (out.empty() ? "" : "; ") + p;
    return out;
}

std::string_view Game::waiting_for() const {
    return pending_ && content_.waiting_for(*pending_) ? std::string_view(*pending_) : std::string_view();
}

bool Game::prepare_ahead() {
    // Last first (the list is kept reversed); one still on its way stays
    // for a later frame.
    for (auto it = ahead_.rbegin(); it != ahead_.rend(); ++it) {
        if (content_.waiting_for(*it)) continue;
        const std::string name = std::move(*it);
        ahead_.erase(std::next(it).base());
        if (content_.bound(name)) return prepare_ahead();
        content_.scene(name);
        return true;
    }
    return false;
}

bool Game::apply_pending_load() {
    bool replaced = false;
    for (int loads = 0; pending_; ++loads) {
        // A scene file still on its way holds the load, and the game with it,
        // until it comes.
        if (content_.waiting_for(*pending_)) return replaced;
        const std::string name = std::move(*pending_);
        pending_.reset();
        const SceneDef* def = content_.scene(name);
        if (!def) {
            add_error(content_.has_scene(name)
                          ? basics::format("{}: load of scene \"{}\", whose file has problems ({}); staying here",
                                           scene_name(), name, problems_of(name))
                          : basics::format("{}: load of {}; staying here", scene_name(),
                                           not_a_scene(name, "which the content does not have")));
            return replaced;
        }
        if (loads == kMaxLoadsInARow) {
            add_error(basics::format("{}: scenes load each other at scene start without end; stopped at \"{}\"",
                                     scene_name(), name));
            return replaced;
        }
        // The story's own way: a plain load the scene that was up asked for.
        const std::string from =
            pending_by_scene_ && pending_kind_ == Load::Plain && scene_ ? scene_->name() : std::string();
        follow_way(name);
        scene_.reset();
        // Between the two scenes: an ad held back while the old one played
        // may take the screen now, before the new one's scripts are made.
        ads_.scene_changed();
        scene_ = std::make_unique<Scene>(*this, *def);
        replaced = true;
        ahead_.assign(def->scene_links.rbegin(), def->scene_links.rend());
        if (trace_) {
            TraceEvent e = event("scene");
            e.name = name;
            record(std::move(e));
        }
        begin_chapter(name);
        if (progress_) progress_->entered(name, from);
        if (listener_) listener_->entered(name);
        scene_->create_scripts();
        scene_->start_scripts();
    }
    return replaced;
}

void Game::add_error(std::string error) {
    // A scene that fails the same way every frame tells of it a hundred times,
    // not for ever.
    if (errors_.size() < kProblemsShown) errors_.push_back(std::move(error));
    else if (untold_errors_++ == 0) errors_.push_back("... and more problems of this run, not told");
}

void Game::tap(std::string_view object) { taps_.push_back({std::string(object), {}, true}); }
void Game::tap_at(platform::Vec2 point) { taps_.push_back({{}, point, false}); }

void Game::deliver(const Tap& tap) {
    Node* node = tap.by_name ? scene_->find(tap.object) : scene_->button_at(tap.point);
    const bool hit = node && node->is_button() && node->visible();
    if (trace_) {
        TraceEvent e = event("tap");
        e.obj = node ? std::string(node->name()) : tap.object;
        e.hit = hit;
        record(std::move(e));
    }
    if (!hit) return;
    if (listener_) listener_->hit_button();
    scene_->deliver_tap(*node);
}

void Game::missed(const Tap& tap) {
    if (!trace_) return;
    TraceEvent e = event("tap");
    e.obj = tap.by_name ? tap.object : std::string();
    e.hit = false;
    record(std::move(e));
}

void Game::frame(double game_dt, double real_dt, double wall_dt) {
    if (!std::isfinite(game_dt) || game_dt < 0) game_dt = 0;
    if (!std::isfinite(real_dt) || real_dt < 0) real_dt = 0;
    if (!std::isfinite(wall_dt) || wall_dt < 0) wall_dt = 0;
    // A load that waited for its scene's file: nothing moves until it has
    // come, and then the new scene has this frame as its first.
    // Taps meanwhile land on a screen that is going: they hit nothing.
    if (pending_) {
        if (content_.waiting_for(*pending_)) {
            for (const Tap& t : taps_) missed(t);
            taps_.clear();
            return;
        }
        apply_pending_load();
    }
    ++frame_;
    frame_time_ = static_cast<float>(game_dt);
    clock_ += game_dt;
    ads_.advance(real_dt, wall_dt);
    if (!scene_) return;

    run_scene_steps();
    // Whatever the scripts did, the ad network delivers what is due in every
    // frame, to the scene that is up by now: a scene loaded in every frame
    // must not hold its ads' answers back until they pile up.
    ads_.deliver_due([this] { return !load_pending(); });
    apply_pending_load();
}

void Game::run_scene_steps() {
    // Each step stops the frame as soon as something loads a scene: no further
    // code of the old scene runs, and the new scene's first frame is the next.
    // A finger cannot tap a button that was not on the screen it touched:
    // once a tap has loaded a scene, the frame's later taps hit nothing.
    for (std::size_t i = 0; i < taps_.size(); ++i) {
        if (load_pending()) missed(taps_[i]);
        else deliver(taps_[i]);
    }
    taps_.clear();
    if (apply_pending_load()) return;

    scene_->run_frame_steps();
    if (apply_pending_load()) return;

    scene_->resume_due_sequences(clock_);
    if (apply_pending_load()) return;

    scene_->run_due_calls(clock_);
    apply_pending_load();
}

void Game::play_sound(platform::Sound clip, platform::Vec2 at, float volume) {
    if (!clip.clip()) return;
    if (trace_) {
        TraceEvent e = event("sound");
        e.name = clip.name();
        record(std::move(e));
    }
    // The player's settings apply to every clip, whoever plays it; the trace
    // tells of the clip all the same.
    if (!audio_) return;
    if (progress_) {
        const platform::PlayerSettings settings = progress_->settings();
        if (!settings.sound) return;
        volume *= std::clamp(settings.volume, 0.f, 1.f);
    }
    audio_->play(*clip.clip(), at, volume);
}

void Game::trace_music(const platform::SoundClip* clip) {
    if (!trace_) return;
    TraceEvent e = event("music");
    if (clip) e.name = clip->name;
    record(std::move(e));
}

TraceEvent Game::event(std::string_view ev) const {
    TraceEvent e;
    e.t = clock_;
    e.frame = frame_;
    e.scene = scene_name();
    e.ev = ev;
    return e;
}

void Game::trace_object(std::string_view ev, std::string_view obj) {
    if (!trace_) return;
    TraceEvent e = event(ev);
    e.obj = obj;
    record(std::move(e));
}

void Game::trace_anim(std::string_view obj, std::string_view param, bool is_bool, int value) {
    if (!trace_) return;
    TraceEvent e = event("anim");
    e.obj = obj;
    e.name = param;
    e.value = value;
    e.value_is_bool = is_bool;
    record(std::move(e));
}

void Game::trace_sprite(std::string_view obj, std::string_view sprite) {
    if (!trace_) return;
    TraceEvent e = event("sprite");
    e.obj = obj;
    e.name = sprite;
    record(std::move(e));
}

}  // namespace cr::engine
