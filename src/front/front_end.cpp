#include "front/front_end.h"

#include <algorithm>
#include <cmath>

#include "front/canvas.h"
#include "front/pause_menu.h"

namespace cr::front {

namespace {

using platform::Rgba;
using platform::Vec2;

}  // namespace

FrontEnd::FrontEnd(engine::Game& game, std::string home)
    : game_(game), ads_(game.ad_network()), soundtrack_(game), home_(std::move(home)),
      pause_(std::make_unique<PauseMenu>(game, home_)) {}

FrontEnd::~FrontEnd() = default;

bool FrontEnd::start(std::string_view scene, std::string* error) {
    return game_.start(scene.empty() ? std::string_view(home_) : scene, error);
}

// A tap goes to the first that takes it: a full-screen ad holds the whole
// screen; the banner strip is the banner's; an overlay lies over the scene.
void FrontEnd::tap(Vec2 p) {
    // Nothing is on the screen before the first frame, and the bars beside
    // the canvas are not the game's.
    if (!started() || !Letterbox::on_canvas(p)) return;
    if (ads_.tap(p) || ads_.banner_takes(p)) return;
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it)
        if ((*it)->tap(p)) return;
    // The pause menu's buttons sound as the scene's do (which the game
    // sounds as it delivers the tap); the open menu's ground is no button.
    const bool on_button = on_pause_button(p);
    if (pause_->tap(p)) {
        if (on_button) soundtrack_.tapped();
        return;
    }
    game_.tap_at(p);
}

bool FrontEnd::on_pause_button(Vec2 p) const {
    for (const PauseButtonPlace& b : pause_->buttons())
        if (std::abs(p.x - b.centre.x) <= b.size.x / 2 && std::abs(p.y - b.centre.y) <= b.size.y / 2) return true;
    return false;
}

void FrontEnd::click(Vec2 p) { tap(p); }

void FrontEnd::touch_down(long finger, Vec2 p) {
    touches_[finger] = p;
    if (holds_fast(p)) holds_.finger_down(finger);
}

void FrontEnd::touch_up(long finger, Vec2 p) {
    holds_.finger_up(finger);
    const auto it = touches_.find(finger);
    if (it == touches_.end()) return;
    const Vec2 down = it->second;
    touches_.erase(it);
    if (std::hypot(p.x - down.x, p.y - down.y) <= kTapSlop) tap(p);
}

void FrontEnd::touch_cancel(long finger) {
    touches_.erase(finger);
    holds_.finger_up(finger);
}

void FrontEnd::mouse_down(Vec2 p) {
    const bool holds = holds_fast(p);  // before the tap opens anything over the scene
    click(p);
    holds_.mouse(holds);
}

void FrontEnd::mouse_up() { holds_.mouse(false); }

void FrontEnd::fast_key(bool down) { holds_.key(down); }

bool FrontEnd::holds_fast(Vec2 p) {
    if (!started() || !Letterbox::on_canvas(p) || game_clock_held() || ads_.banner_takes(p) || on_pause_button(p))
        return false;
    engine::Scene* scene = game_.scene();
    return scene && !scene->button_at(p);
}

// Held down, or unheld in a scene the player saw on an earlier visit while
// their setting asks for it: the same fast frames either way, so a seen
// scene plays exactly as a hold over it would.
bool FrontEnd::plays_fast() {
    engine::Scene* scene = game_.scene();
    if (game_clock_held() || !scene || !plays_itself(*scene)) return false;
    return holds_.held() || (game_.scene_seen_before() && game_.progress().settings().speed_seen);
}

void FrontEnd::step_hint(double game_dt) {
    platform::PlayerProgress& progress = game_.progress();
    if (!hint_.told() && progress.settings().hold_hint_shown) hint_.knows();
    engine::Scene* scene = game_.scene();
    const bool plays = !fast_ && game_dt > 0 && scene && plays_itself(*scene);
    if (!hint_.step(game_dt, plays, fast_ && holds_.held())) return;
    // Once a player: kept with the settings, saved at once.
    platform::PlayerSettings settings = progress.settings();
    settings.hold_hint_shown = true;
    progress.set_settings(settings);
}

bool FrontEnd::back() {
    if (ads_.back()) return true;  // an ad takes it, and closes once it may
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it)
        if ((*it)->back()) return true;
    if (pause_->back()) return true;       // in a level, the pause menu opens or closes
    if (game_.return_back()) return true;  // to the scene that opened this one, as its Back button does
    if (game_.scene_name() == home_ || !game_.content().has_scene(home_)) return false;
    return game_.start(home_);
}

void FrontEnd::set_hidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    // The time away is no frame's; a finger down when it went is gone.
    skip_elapsed_ = true;
    touches_.clear();
    holds_.clear();
}

bool FrontEnd::game_clock_held() const {
    // Any network's full-screen ad, a real one's break as a test ad.
    return hidden_ || game_.ad_network().fullscreen_ad_shown() || pause_->holds_clock() ||
           std::any_of(overlays_.begin(), overlays_.end(), [](const Overlay* o) { return o->holds_clock(); });
}

void FrontEnd::frame(double now_s) {
    const double elapsed = skip_elapsed_ ? 0.0 : now_s - last_s_;
    last_s_ = now_s;
    // Hidden, nothing runs: neither clock moves and no ad counts down, so a
    // player who comes back finds everything where it was; the music waits.
    if (hidden_) {
        soundtrack_.update(true);
        return;
    }
    skip_elapsed_ = false;
    const FrameTimes t = frame_times(elapsed, game_clock_held());
    game_.frame(t.game_dt, t.real_dt);
    // Fast, the same frame time again, as long as the scene still plays
    // itself: the panel coming up ends it at once.
    fast_ = false;
    // The player's own time went by once, in the first: the cap between
    // full-screen ads counts what the player sits through.
    for (int i = 1; i < kFastForward && t.game_dt > 0 && plays_fast(); ++i) {
        game_.frame(t.game_dt, t.game_dt, 0);
        fast_ = true;
    }
    step_hint(t.game_dt);
    ads_.update();
    // The music stands still as the game's clock does: under a full-screen
    // ad or the open pause menu.
    soundtrack_.update(game_clock_held());
    ++frames_;
}

// The lines of a text as the layout breaks them, one '\n' apart.
void FrontEnd::lay_out(std::string_view text, float font_size, float wrap, Caption& out) {
    layout_text(text, font_size, wrap, block_);
    out.lines.clear();
    for (const TextLine& line : block_.lines) {
        if (!out.lines.empty()) out.lines += '\n';
        out.lines += line.text;
    }
    out.width = block_.width;
}

void FrontEnd::draw_scene(DrawList& out) {
    engine::Scene* scene = game_.scene();
    if (!scene) return;
    // A caption changes only with the story's state (a variant of its
    // text): laid out once a scene and again when its text does, inside its
    // object's width with a little margin.
    if (&scene->def() != laid_out_) {
        laid_out_ = &scene->def();
        captions_.assign(laid_out_->nodes.size(), {});
    }
    for (std::size_t i = 0; i < captions_.size(); ++i) {
        const engine::Node& node = scene->nodes()[i];
        Caption& c = captions_[i];
        if (c.of == &node.text()) continue;
        c = {};
        c.of = &node.text();
        const content::NodeDef& d = node.def();
        if (!c.of->empty()) lay_out(*c.of, d.font_size, d.size ? d.size->x * kWrapOfBox : 0, c);
    }
    const double clock = game_.clock();
    for (const engine::Node& node : scene->nodes()) {
        if (!node.visible_at(clock)) continue;
        const content::NodeDef& d = node.def();
        // Where its animators have moved it, turned, scaled and faded it,
        // showing its animator's frame: its fill, sprite and caption alike.
        const engine::Pose pose = node.pose_at(clock);
        const Vec2 at = pose.centre;
        const std::size_t first = out.size();
        if (d.fill && d.size) add_fill(out, at, *d.size, *d.fill);
        if (const platform::Sprite sprite = node.sprite_at(clock))
            add_sprite(out, sprite.asset(), at, d.size.value_or(Vec2{}));
        if (!node.text().empty()) {
            const Caption& c = captions_[static_cast<std::size_t>(&node - scene->nodes().data())];
            add_text(out, c.lines, at, d.font_size, d.color.value_or(kCaptionInk), c.width);
        }
        for (std::size_t i = first; i < out.size(); ++i) {
            out[i].scale = pose.scale;
            out[i].rotation = pose.rotation;
            out[i].opacity = pose.opacity;
        }
    }
}

const DrawList* FrontEnd::draw(bool redraw) {
    if (hidden_ && !redraw) return nullptr;
    const int next = 1 - shown_;
    DrawList& out = lists_[next];
    out.clear();
    add_fill(out, {kCanvasWidth / 2, kCanvasHeight / 2}, {kCanvasWidth, kCanvasHeight}, kCanvasGround);
    draw_scene(out);
    pause_->draw(out);
    if (fast_) add_fast_forward_mark(out);
    if (hold_hint_shown()) {
        // Clear of what a tap presses (an answer come up under it), as of the captions.
        std::vector<KeepClear> keep;
        for (const ShownButton& b : shown_buttons()) keep.push_back({b.centre, b.size});
        add_hold_hint(out, keep);
    }
    for (const Overlay* o : overlays_) o->draw(out);
    // The banner and a full-screen ad over everything, as on a phone.
    std::vector<AdPaint>& paint = paint_[next];
    paint.clear();
    ads_.paint(paint);
    for (AdPaint& p : paint) {
        if (p.text.empty()) {
            add_fill(out, p.rect.centre, p.rect.size, p.color);
            continue;
        }
        Caption laid;
        lay_out(p.text, p.font_size, p.wrap, laid);
        p.text = std::move(laid.lines);
        add_text(out, p.text, p.rect.centre, p.font_size, p.color, laid.width);
    }
    // A phone's battery pays for every frame drawn: an unchanged one is not.
    if (anything_shown_ && !redraw && out == lists_[shown_]) return nullptr;
    shown_ = next;
    anything_shown_ = true;
    ++draws_;
    return &out;
}

std::span<const std::string> FrontEnd::new_errors() {
    const auto& all = game_.errors();
    const std::size_t from = std::min(errors_told_, all.size());
    errors_told_ = all.size();
    return std::span<const std::string>(all).subspan(from);
}

void scene_sprites(const content::SceneDef& def, std::vector<const platform::SpriteAsset*>& out) {
    for (const content::NodeDef& n : def.nodes) {
        if (n.sprite) out.push_back(n.sprite);
        for (const content::AnimState& state : n.animator.states) {
            if (state.sprite) out.push_back(state.sprite);
            out.insert(out.end(), state.frames.begin(), state.frames.end());
            for (const auto& key : state.tracks.sprite) out.push_back(key.value);
        }
    }
    slot_sprites(def, out);
}

void slot_sprites(const content::SceneDef& def, std::vector<const platform::SpriteAsset*>& out) {
    for (const content::ScriptDef& s : def.scripts) {
        for (const content::BoundField& f : s.fields)
            if (f.decl->type == platform::FieldType::Sprite && f.value.sprite) out.push_back(f.value.sprite.asset());
        out.insert(out.end(), s.data_sprites.begin(), s.data_sprites.end());
    }
}

void scene_sounds(const content::SceneDef& def, std::vector<platform::Sound>& out) {
    for (const content::ScriptDef& s : def.scripts) {
        for (const content::BoundField& f : s.fields)
            if (f.decl->type == platform::FieldType::Sound && f.value.sound.clip()) out.push_back(f.value.sound);
        out.insert(out.end(), s.data_sounds.begin(), s.data_sounds.end());
    }
}

}  // namespace cr::front
