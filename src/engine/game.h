// The game on one thread: the current scene, the clock, and the frame in its
// fixed order. Front ends (headless runner, window) drive it; it knows none
// of them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ad_network/ad_network.h"
#include "content/content.h"
#include "engine/audio_out.h"
#include "engine/scene.h"
#include "engine/trace.h"
#include "platform/progress.h"

namespace cr::engine {

class Game {
public:
    // The network plays by the content's ad policy from here on, and hears
    // of every scene change.
    Game(const content::Content& content, ad_network::AdNetwork& ads, Trace* trace = nullptr);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Loads the first scene, between frames. False, with the reason, when the
    // content has no scene of that name. A start forgets every way back.
    bool start(std::string_view scene, std::string* error = nullptr);

    // The ways back: a scene opened (by a script's open_scene, or the
    // front end's open) remembers the scene it was opened from, so that its
    // Back returns there rather than to a fixed scene. A scene that loads
    // itself again keeps its way back; a plain load of any other scene, or
    // a start, forgets them all (the player left by another way). Deepest
    // last, at most kWaysBack of them (the oldest is forgotten first).
    static constexpr std::size_t kWaysBack = 8;
    // Opens a scene between frames, remembering the current one as its
    // way back; as start, false with the reason when there is no such scene.
    bool open(std::string_view scene, std::string* error = nullptr);
    // Starts at a scene as though `opener` had opened it (the story
    // explorer's way to play a scene as the player reaches it).
    bool start_opened_from(std::string_view opener, std::string_view scene, std::string* error = nullptr);
    // Goes back between frames, to the scene that opened the current one;
    // false, and nothing happens, when there is no way back.
    bool return_back();
    // The scene a Back would return to; empty when there is none.
    std::string_view way_back() const {
        return ways_back_.empty() ? std::string_view() : std::string_view(ways_back_.back());
    }

    // One frame: the clock moves by game_dt, the ad network's by real_dt
    // (they differ while a full-screen ad holds the game's clock still).
    // The clock adds up frame times in double precision; scripts read each
    // frame's time as the 32-bit float it is on a phone.
    void frame(double dt) { frame(dt, dt); }
    void frame(double game_dt, double real_dt) { frame(game_dt, real_dt, real_dt); }
    // The same, with the player's own time apart (wall_dt): a front end that
    // plays the game fast runs extra frames in which the player's time does
    // not move, which the operator's cap between full-screen ads counts.
    void frame(double game_dt, double real_dt, double wall_dt);

    // Between frames, when the frame has time to spare: binds one scene that
    // the current one names and that is not bound yet, so that loading it
    // later costs nothing. False when there was none left to bind.
    bool prepare_ahead();
    // The scene a load waits for while its file is on its way (served
    // content); empty when none. Meanwhile the game stands still.
    std::string_view waiting_for() const;

    // Taps wait for the next frame's tap step; those after one that loads a
    // scene hit nothing.
    void tap(std::string_view object);
    void tap_at(platform::Vec2 canvas_point);

    Scene* scene() const { return scene_.get(); }
    const std::string& scene_name() const;
    double clock() const { return clock_; }
    std::uint64_t frame_number() const { return frame_; }
    float frame_time() const { return frame_time_; }
    const content::Content& content() const { return content_; }
    ad_network::AdNetwork& ad_network() { return ads_; }
    void set_audio(AudioOut* audio) { audio_ = audio; }
    AudioOut* audio() const { return audio_; }
    // Who hears of the game's moments that have a sound of their own in the
    // front end: a tap that hit a button (before its handlers run), a scene
    // entered (before its scripts start).
    class Listener {
    public:
        virtual void hit_button() = 0;
        virtual void entered(std::string_view scene) = 0;

    protected:
        ~Listener() = default;
    };
    void set_listener(Listener* listener) { listener_ = listener; }
    // Where the player's progress is kept: told of every scene the game
    // enters, before its scripts start. Without one, scripts see a player
    // who has played nothing, with the settings as they come.
    class ProgressKeeper : public platform::PlayerProgress {
    public:
        // `from` is the scene the story left for this one: the scene that was
        // up asked for a plain load (an answer, a jump, a card's next, or a
        // load its start chained on). Empty when the scene was entered
        // otherwise: a start (the first scene, the pause menu's restart and
        // menu), an open or a way back.
        virtual void entered(std::string_view scene, std::string_view from) = 0;
        // The story's state as the save holds it, which the game takes up
        // when the keeper is set (empty: the content's defaults), and every
        // change of it since, before the next scene's save.
        virtual std::vector<int> saved_story() const = 0;
        virtual void story_changed(std::span<const int> state) = 0;
        // Whether the scene entered last had been reached before it was
        // entered: the player has seen it on an earlier visit.
        virtual bool entered_again() const = 0;

    protected:
        ~ProgressKeeper() = default;
    };
    void set_progress(ProgressKeeper* progress);
    platform::PlayerProgress& progress();

    // The story's state: every value game.json declares, in its order
    // (content::StoryDecls), as the content's defaults at first.
    std::span<const int> story() const { return story_; }
    // The value by name, or -1 when the content declares none of that name.
    int story_value(std::string_view name) const;
    // Sets one value, traced when it changes; the scene's objects that read
    // the state look at it again. Out of its range, nothing changes.
    void set_story(int value, int to);
    void change_story(const content::StoryChanges& changes);
    // A word value by its word, as a script's class tells it; nothing when
    // the content keeps no such value, or the word is not one of its.
    void tell_story(std::string_view value, std::string_view word);
    // The whole state at once, untraced (a save read, the explorer's start);
    // ignored unless it holds one value a declaration, each in its range.
    void restore_story(std::span<const int> state);
    // The player's settings, as sound and movement follow them.
    bool reduced_motion() const { return progress_ && progress_->reduced_motion(); }
    // Whether the player saw the scene now up on an earlier visit (never,
    // without a progress kept).
    bool scene_seen_before() const { return progress_ && progress_->entered_again(); }
    // Problems met while playing (a load of a scene that does not exist);
    // the game stays where it is.
    // The first kProblemsShown errors, then one line saying that more are
    // not told; how many were left out of it.
    const std::vector<std::string>& errors() const { return errors_; }
    std::size_t untold_errors() const { return untold_errors_; }

    // The scene's calls. A plain load, or one that opens the scene (see
    // open), or one that returns by the way back.
    enum class Load { Plain, Open, Back };
    void request_load(std::string_view scene, Load kind = Load::Plain);
    // Back by the way back, or to `otherwise` (a plain load) when there is none.
    void request_back(std::string_view otherwise);
    bool load_pending() const { return pending_.has_value(); }
    void play_sound(platform::Sound clip, platform::Vec2 at, float volume);
    void trace_object(std::string_view ev, std::string_view obj);
    void trace_anim(std::string_view obj, std::string_view param, bool is_bool, int value);
    void trace_sprite(std::string_view obj, std::string_view sprite);
    // The music changes: a loop starts, or with null none plays.
    void trace_music(const platform::SoundClip* clip);

private:
    struct Tap {
        std::string object;    // by name (taps file, tests)...
        platform::Vec2 point;  // ...or by where it landed (window)
        bool by_name;
    };

    // Replaces the scene if a load is pending; reports whether it did.
    bool apply_pending_load();
    std::string problems_of(std::string_view scene) const;  // its file's problems, in one line
    void deliver(const Tap& tap);
    void missed(const Tap& tap);  // traced as a tap that hit nothing
    TraceEvent event(std::string_view ev) const;
    void record(TraceEvent e) {
        if (trace_) trace_->record(std::move(e));
    }

    const content::Content& content_;
    ad_network::AdNetwork& ads_;
    Trace* trace_;
    AudioOut* audio_ = nullptr;
    ProgressKeeper* progress_ = nullptr;
    Listener* listener_ = nullptr;
    std::unique_ptr<Scene> scene_;
    std::optional<std::string> pending_;
    Load pending_kind_ = Load::Plain;
    bool pending_by_scene_ = false;  // asked for by the scene's scripts, not by start, open or return_back
    std::vector<std::string> ways_back_;
    // What a load that is taking place does to the ways back.
    void follow_way(const std::string& to);
    std::vector<Tap> taps_;
    std::vector<std::string> errors_;
    std::size_t untold_errors_ = 0;
    void add_error(std::string error);
    // A frame's taps, per-frame steps, sequences and delayed calls, until one
    // of them loads a scene.
    void run_scene_steps();
    std::vector<std::string> ahead_;  // scenes the current one names, to bind between frames
    std::vector<int> story_;
    // Chapter `n` begun: the values it (and every later chapter) sets are forgotten.
    void begin_chapter(std::string_view scene);
    double clock_ = 0;
    std::uint64_t frame_ = 0;
    float frame_time_ = 0;
};

}  // namespace cr::engine
