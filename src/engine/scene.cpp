/*
 * Runs one loaded scene. An object's place, look, sprite and visibility are worked out on request
 * from the scene clock and the moment its animator entered its current state, so no step advances
 * animations. Setting an animator parameter may enter a new state, and each entry queues its
 * events as delayed calls to scripts. Waiting sequences and delayed calls sit in two timer queues,
 * which the frame steps drain, stopping once a scene load is pending. The constructor already
 * queues the first states' events, so create_scripts has to run before run_due_calls, which finds
 * scripts by index.
 */
#include "engine/scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "basics/format.h"

#include "engine/game.h"
#include "basics/turn.h"

namespace cr::engine {

using basics::turn_of;
using content::BoundField;

using basics::kClockTolerance;
using basics::TimerQueue;
using basics::Turn;
using content::AnimEvent;
using content::AnimState;
using content::AnimTransition;
using content::NodeDef;
using content::sample;
using content::SceneDef;
using content::ScriptDef;
using content::step;
using content::TapBinding;

// ---- Node -------------------------------------------------------------------

void Node::init(Scene& scene, const NodeDef& def, Node* parent) {
    // The node keeps bare pointers to the scene, the definition and the parent, so all three must
    // outlive it.
    scene_ = &scene;
    def_ = &def;
    parent_ = parent;
    shown_ = def.shown;
    animator_.node = this;
    renderer_.node = this;
    renderer_.current = platform::Sprite(def.sprite);
    text_ = &def.text;
    look_at_story(scene.game().story());
}

// Works both answers out afresh from the definition, so it can run again after each story change.
// text_ points into the definition and nothing is copied; the order of the variants is their
// priority.
void Node::look_at_story(std::span<const int> state) {
    story_shown_ = def_->shown_if.holds(state);
    text_ = &def_->text;
    for (const content::TextVariant& v : def_->variants)
        if (v.when.holds(state)) {
            text_ = &v.text;
            break;
        }
}

bool Node::visible() const { return visible_at(scene_->game().clock()); }

bool Node::visible_at(double clock) const {
    // One hidden link hides everything below it: the walk goes up to the root and stops at the
    // first object that a script, the story or a track hides.
    for (const Node* n = this; n; n = n->parent_)
        if (!n->shown_ || !n->story_shown_ || !n->own_shown_at(clock)) return false;
    return true;
}

bool Node::own_shown_at(double clock) const {
    const AnimState* s = animator_.current();
    return !s || step(s->tracks.shown, elapsed_at(clock), true);
}

platform::Vec2 Node::position() const { return position_at(scene_->game().clock()); }

// An object without a current state still has its standing turn; scale and opacity then stay at 1.
Pose Node::own_look_at(double clock) const {
    Pose look;
    look.rotation = def_->turn;  // the object's own standing turn, under its tracks'
    const AnimState* s = animator_.current();
    if (!s) return look;
    const double elapsed = elapsed_at(clock);
    look.scale = sample(s->tracks.scale, elapsed, 1.f);
    look.rotation += sample(s->tracks.rotation, elapsed, 0.f);
    look.opacity = sample(s->tracks.opacity, elapsed, 1.f);
    return look;
}

// From the object up: its place in its parent's frame is turned and scaled
// by the parent's look, then moved to the parent's place, and so on up.
// Untouched looks leave the sums exactly as plain additions.
Pose Node::pose_at(double clock) const {
    // The object's own scale and turn go into the pose but do not move its own centre; only
    // ancestors' looks do that. With a child at (10, 0) in a parent at (100, 0) scaled by 2, p
    // goes from (10, 0) to (20, 0) and then to (120, 0).
    Pose pose = own_look_at(clock);
    platform::Vec2 p;
    for (const Node* n = this; n; n = n->parent_) {
        if (n != this) {
            const Pose look = n->own_look_at(clock);
            if (look.scale != 1) p = {p.x * look.scale, p.y * look.scale};
            if (look.rotation != 0) {
                // Computed in double and narrowed at the end. A turn of 90 degrees takes (10, 0)
                // to (0, 10).
                const Turn t = turn_of(static_cast<double>(look.rotation));
                const double c = t.cos, s = t.sin;
                p = {static_cast<float>(c * static_cast<double>(p.x) - s * static_cast<double>(p.y)),
                     static_cast<float>(s * static_cast<double>(p.x) + c * static_cast<double>(p.y))};
            }
            pose.scale *= look.scale;
            pose.rotation += look.rotation;
            pose.opacity *= look.opacity;
        }
        // Added after this object's own look was applied to p, so its movement is turned and
        // scaled by the looks of the objects above it, not by its own.
        const platform::Vec2 moved = n->offset_at(clock);
        p.x += n->def_->at.x + moved.x;
        p.y += n->def_->at.y + moved.y;
    }
    pose.centre = p;
    return pose;
}

std::string_view Node::anim_state() const {
    const AnimState* s = animator_.current();
    return s ? std::string_view(s->name) : std::string_view();
}

// Picks the first source that the state has: the sprite track, then frames, then the state's
// single sprite, and last the sprite that scripts set on the renderer.
platform::Sprite Node::sprite_at(double clock) const {
    const AnimState* s = animator_.current();
    if (!s) return renderer_.current;
    if (!s->tracks.sprite.empty()) return platform::Sprite(step(s->tracks.sprite, elapsed_at(clock), s->sprite));
    if (!s->frames.empty()) {
        // The tolerance is there for times that land a hair short of a frame's start through
        // rounding. A clock earlier than the entry counts as the entry itself.
        const double elapsed = std::max(0.0, clock - animator_.entered_at) + kClockTolerance;
        const auto count = s->frames.size();
        // A frame shown for frame_s seconds from its start: the third of
        // 0.1 s frames begins at exactly 0.2 s.
        const double steps = std::floor(elapsed / static_cast<double>(s->frame_s));
        // Converting a double too large for the integer type is undefined, so a very long stay in
        // a state is capped first.
        const auto k = steps >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())
                           ? std::numeric_limits<std::uint32_t>::max()
                           : static_cast<std::uint32_t>(steps);
        // With 4 frames and k = 5, a looping state shows frame 1 and one that does not loop stays
        // on frame 3.
        return platform::Sprite(s->frames[s->loop ? k % count : std::min<std::size_t>(k, count - 1)]);
    }
    return s->sprite ? platform::Sprite(s->sprite) : renderer_.current;
}

// A state's movement and its position track both count from where the
// object stood as it was entered.
// With reduced motion, both are where they end from the moment the state is
// entered: the object jumps there, and stays.
platform::Vec2 Node::offset_at(double clock) const {
    const AnimState* s = animator_.current();
    platform::Vec2 from = animator_.start_offset;
    const bool jump = scene_->game().reduced_motion();
    if (s && !s->tracks.position.empty()) {
        // Infinity lies past every key of the track, so the sample is the one the track ends on.
        const double elapsed = jump ? std::numeric_limits<double>::infinity() : elapsed_at(clock);
        const platform::Vec2 by = sample(s->tracks.position, elapsed, platform::Vec2{});
        from = {from.x + by.x, from.y + by.y};
    }
    if (!s || (s->move.x == 0 && s->move.y == 0)) return from;
    const double elapsed = clock - animator_.entered_at;
    // 1 covers a jump, a move that takes no time and a finished move, so the end is reached
    // exactly. Only a running move gets a fraction: 0.5 s into a 2 s move of (100, 0) gives 0.25,
    // an offset of 25.
    double done = 1;
    if (!jump && s->move_s > 0 && elapsed < static_cast<double>(s->move_s) - kClockTolerance)
        done = std::max(0.0, elapsed / static_cast<double>(s->move_s));
    return {from.x + static_cast<float>(static_cast<double>(s->move.x) * done),
            from.y + static_cast<float>(static_cast<double>(s->move.y) * done)};
}

void Node::start_animator() {
    if (!def_->animator.states.empty()) animator_.enter(0, nullptr);
}

std::optional<int> Node::anim_param(std::string_view param) const {
    for (const auto& p : animator_.params)
        if (p.name == param) return p.value;
    return std::nullopt;
}

void Node::set_shown(bool shown) {
    if (shown_ == shown) return;  // showing a shown object changes nothing
    shown_ = shown;
    scene_->game().trace_object(shown ? "show" : "hide", def_->name);
}

// Stores the value first, then looks for a transition. A parameter joins the list when it is first
// set, and a later call replaces both its kind and its value.
void Node::Animator::set(std::string_view param, bool is_bool, int value) {
    auto it = std::find_if(params.begin(), params.end(), [&](const AnimParam& p) { return p.name == param; });
    if (it == params.end()) params.push_back({std::string(param), is_bool, value});
    else *it = {it->name, is_bool, value};
    node->scene_->game().trace_anim(node->def_->name, param, is_bool, value);

    // Only the parameter just set is looked at, and the first transition
    // that fits is taken. A transition from any state does not restart the
    // state it leads to; one written from that very state does.
    if (state < 0) return;
    for (const AnimTransition& t : node->def_->animator.transitions) {
        if (t.param != param) continue;
        // With from = 2 the animator must be in state 2, even if the transition leads back to 2.
        // With from = -1 it is skipped when the animator already is in the target state.
        if (t.from >= 0 ? t.from != state : t.to == state) continue;
        // A bool condition fits any bool setting; an integer condition needs an integer setting of
        // exactly that value.
        if (t.is_bool ? !is_bool : (is_bool || t.equals != value)) continue;
        enter(t.to, &t);
        return;
    }
}

// Makes `to` the current state as of now; `by` is the transition taken, or null for the first
// state.
void Node::Animator::enter(int to, const AnimTransition* by) {
    const double now = node->scene_->game().clock();
    // Must come before state and entered_at change, since offset_at reads both to find where the
    // old movement has got to.
    start_offset = node->offset_at(now);  // a movement goes on from wherever the last one got to
    state = to;
    entered_at = now;
    // Raised before the events are queued, because each one records this number. Raised
    // afterwards, they would all look out of date and be dropped.
    ++entry;
    for (const AnimEvent& e : node->def_->animator.states[static_cast<std::size_t>(to)].events)
        node->scene_->schedule_anim_event(*node, e);
    if (by)
        for (const AnimEvent& e : by->events) node->scene_->schedule_anim_event(*node, e);
}

const AnimState* Node::Animator::current() const {
    return state < 0 ? nullptr : &node->def_->animator.states[static_cast<std::size_t>(state)];
}

void Node::Renderer::set_sprite(platform::Sprite sprite) {
    current = sprite;
    node->scene_->game().trace_sprite(node->def_->name, sprite.name());
}

// ---- Scene ------------------------------------------------------------------

Scene::Scene(Game& game, const SceneDef& def)
    : game_(game), def_(def), nodes_(std::make_unique<Node[]>(def.nodes.size())) {
    // The array is allocated at its full size and does not grow, so the parent pointers taken here
    // stay valid.
    for (std::size_t i = 0; i < def.nodes.size(); ++i) {
        const int parent = def.nodes[i].parent;
        nodes_[i].init(*this, def.nodes[i], parent < 0 ? nullptr : &nodes_[static_cast<std::size_t>(parent)]);
    }
    live_.reserve(16);
    waits_.reserve(16);
    due_.reserve(16);
    calls_.reserve(8);
    // The first states' events go into calls_ while no script exists yet; they hold only script
    // indices until they run.
    for (std::size_t i = 0; i < def.nodes.size(); ++i) nodes_[i].start_animator();
}

Scene::~Scene() {
    // Sequence instances first (their frames point at the scripts), then the
    // scripts (their subscriptions end with them), then the objects.
    waits_.clear();
    due_.clear();
    // live_ alone owns the instances. waits_ and due_ hold copies of the same handles, so they are
    // emptied without destroying anything.
    for (auto h : live_) h.destroy();
    live_.clear();
    calls_.clear();
    while (!scripts_.empty()) scripts_.pop_back();
}

// Works in two passes, so that on_created of the first script already finds every other script
// attached and bound.
void Scene::create_scripts() {
    scripts_.reserve(def_.scripts.size());
    for (const ScriptDef& sd : def_.scripts) {
        auto script = sd.cls->make();
        Node* on = sd.on >= 0 ? &nodes_[static_cast<std::size_t>(sd.on)] : nullptr;
        script->attach(*this, platform::Obj(on));
        for (const BoundField& f : sd.fields) {
            // A copy, so that the definition keeps its plain indices and this scene's object
            // pointers do not leak into it.
            platform::FieldValue v = f.value;
            if (f.object >= 0) v.object = platform::Obj(&nodes_[static_cast<std::size_t>(f.object)]);
            if (f.decl->type == platform::FieldType::Data)
                v.object_at = [this](int node) { return platform::Obj(&nodes_[static_cast<std::size_t>(node)]); };
            f.decl->bind(*script, v);
        }
        // The pointer stays good when the unique_ptr moves into scripts_, as the script itself
        // does not move.
        if (sd.contract->per_frame) per_frame_.push_back(script.get());
        scripts_.push_back(std::move(script));
    }
    for (auto& s : scripts_) s->on_created();
}

void Scene::start_scripts() {
    for (auto& s : scripts_) {
        s->on_scene_start();
        if (load_pending()) return;
    }
}

bool Scene::load_pending() const { return game_.load_pending(); }

// Runs the button's bindings in order. A binding may hold a story change, a handler or both, and
// the change comes first, so the handler already runs under the new state.
void Scene::deliver_tap(Node& node) {
    for (const TapBinding& b : node.def().on_tap) {
        if (b.changes >= 0) game_.change_story(def_.changes[static_cast<std::size_t>(b.changes)]);
        if (!b.handler) continue;
        platform::Script& script = *scripts_[static_cast<std::size_t>(b.script)];
        if (b.handler->takes_scene()) b.handler->jump(script, b.scene);
        else b.handler->call(script);
        if (load_pending()) return;
    }
}

void Scene::run_frame_steps() {
    for (platform::Script* s : per_frame_) {
        s->on_frame();
        if (load_pending()) return;
    }
}

// All due waits are taken out of the queue before the first one is resumed, so a resumed sequence
// can push a new wait without disturbing the list being walked.
void Scene::resume_due_sequences(double now) {
    // Everything due now, resumed in the order the instances were started.
    // Waits begun while resuming count from the next frame.
    due_.clear();
    const std::uint64_t limit = waits_.last_order();
    TimerQueue<platform::Sequence::Handle>::Entry entry;
    while (waits_.pop_due(now, limit, entry)) due_.push_back(entry);
    if (due_.size() > 1)
        std::sort(due_.begin(), due_.end(),
                  [](const auto& a, const auto& b) { return a.item.promise().order < b.item.promise().order; });
    for (const auto& e : due_) {
        resume(e.item);
        // Entries not reached are no longer in waits_, so they are not resumed later; their
        // instances stay in live_.
        if (load_pending()) break;
    }
    due_.clear();
}

// Calls run as they are popped, and a handler may queue more. The limit taken before the loop
// leaves those for a later run, so a handler that calls itself again with no delay cannot keep the
// loop going.
void Scene::run_due_calls(double now) {
    const std::uint64_t limit = calls_.last_order();
    TimerQueue<DelayedCall>::Entry entry;
    while (calls_.pop_due(now, limit, entry)) {
        // An event queued in entry 4 is dropped when the animator is in entry 5 by now. Calls from
        // call_later have no object and are not dropped.
        if (entry.item.animated && entry.item.animated->anim_entry() != entry.item.entry) continue;
        entry.item.handler->call(*scripts_[entry.item.script]);
        if (load_pending()) return;
    }
}

std::vector<Scene::WaitingCall> Scene::waiting_calls() const {
    std::vector<WaitingCall> out;
    for (const auto& e : calls_.entries())
        out.push_back({e.due, e.item.script, e.item.handler->name,
                       e.item.animated && e.item.animated->anim_entry() != e.item.entry});
    return out;
}

Node* Scene::find(std::string_view name) {
    for (auto& n : nodes())
        if (n.def().name == name) return &n;
    return nullptr;
}

// Goes from the last object to the first, so where two buttons overlap the later one gets the tap.
Node* Scene::button_at(platform::Vec2 point) {
    auto all = nodes();
    for (std::size_t i = all.size(); i-- > 0;) {
        Node& n = all[i];
        if (!n.is_button() || !n.def().size || !n.visible()) continue;
        // The point in the button's own frame: its tracks' turn and scale
        // undone, so that it is tapped where it is drawn.
        const Pose pose = n.pose_at(game_.clock());
        const platform::Vec2 s = *n.def().size;
        double dx = static_cast<double>(point.x - pose.centre.x), dy = static_cast<double>(point.y - pose.centre.y);
        if (pose.rotation != 0) {
            // Turns the point back by the button's turn. For a 100 by 20 button turned 90 degrees,
            // a tap 40 below its centre becomes (40, 0), inside the half width of 50.
            const Turn t = turn_of(-static_cast<double>(pose.rotation));
            const double c = t.cos, sn = t.sin;
            const double x = c * dx - sn * dy, y = sn * dx + c * dy;
            dx = x;
            dy = y;
        }
        // The size is scaled up rather than the point scaled down, so a scale of 0 needs no
        // division. The edge itself counts as inside.
        const double half_w = static_cast<double>(s.x * pose.scale) / 2,
                     half_h = static_cast<double>(s.y * pose.scale) / 2;
        if (std::abs(dx) <= half_w && std::abs(dy) <= half_h) return &n;
    }
    return nullptr;
}

// Relies on scripts_ and def_.scripts having the same order.
platform::Script* Scene::script(std::string_view id) {
    for (std::size_t i = 0; i < scripts_.size(); ++i)
        if (def_.scripts[i].id == id) return scripts_[i].get();
    return nullptr;
}

float Scene::frame_time() const { return game_.frame_time(); }
// A name without a valid route is returned as it is, so the reference may point into the argument
// and must not outlive it.
const std::string& Scene::resolve(const platform::SceneName& scene) const {
    if (scene.route < 0 || static_cast<std::size_t>(scene.route) >= def_.routes.size()) return scene.name;
    return def_.routes[static_cast<std::size_t>(scene.route)].scene(game_.story());
}

void Scene::story_changed() {
    if (!def_.reads_story) return;
    for (Node& n : nodes()) n.look_at_story(game_.story());
}

// The name is resolved when the request is made, by the story's state at that moment.
void Scene::load_scene(const platform::SceneName& scene) { game_.request_load(resolve(scene)); }
void Scene::open_scene(const platform::SceneName& scene) { game_.request_load(resolve(scene), Game::Load::Open); }
void Scene::go_back(const platform::SceneName& otherwise) { game_.request_back(resolve(otherwise)); }
void Scene::change_story(platform::StoryChange change) {
    // The cast turns a negative id into a huge number, so one comparison refuses it too.
    if (change && static_cast<std::size_t>(change.id) < def_.changes.size())
        game_.change_story(def_.changes[static_cast<std::size_t>(change.id)]);
}
void Scene::tell_story(std::string_view value, std::string_view word) { game_.tell_story(value, word); }
platform::AdSdk& Scene::ad_sdk() { return game_.ad_network(); }
const platform::AdSettings& Scene::ad_settings() const { return game_.content().ad_settings(); }
void Scene::play_sound(platform::Sound clip, platform::Vec2 at, float volume) { game_.play_sound(clip, at, volume); }

platform::PlayerProgress& Scene::progress() { return game_.progress(); }

// Takes the frame over from the Sequence. The promise must be filled in before the first step,
// which may already wait or finish and so need host and slot.
void Scene::start_sequence(platform::Script&, platform::Sequence sequence) {
    auto h = sequence.release();
    if (!h) return;
    auto& p = h.promise();
    p.host = this;
    p.order = ++started_;
    p.slot = live_.size();
    live_.push_back(h);
    resume(h);  // the first step runs now, inside the call that starts it
}

void Scene::resume(platform::Sequence::Handle h) {
    h.resume();
    // The error is copied out first, because finish destroys the frame that holds it.
    if (auto error = h.promise().error) {
        finish(h);
        std::rethrow_exception(error);
    }
    if (h.done()) finish(h);
}

// Removes an instance without shifting the rest: the last one moves into its slot and is told its
// new number. This may shuffle live_, which is harmless since resumption is ordered by
// promise().order.
void Scene::finish(platform::Sequence::Handle h) {
    const std::size_t slot = h.promise().slot;
    if (slot + 1 != live_.size()) {
        live_[slot] = live_.back();
        live_[slot].promise().slot = slot;
    }
    live_.pop_back();
    h.destroy();
}

// A negative wait counts as 0, which still means waiting for the next resume_due_sequences.
void Scene::resume_after(platform::Sequence::Handle h, float seconds) {
    waits_.push(game_.clock() + static_cast<double>(std::max(0.f, seconds)), h);
}

// Called while a state is being entered, so the event's time counts from the entry.
void Scene::schedule_anim_event(const Node& node, const AnimEvent& event) {
    calls_.push(game_.clock() + static_cast<double>(event.at),
                DelayedCall{static_cast<std::size_t>(event.script), event.handler, &node, node.anim_entry()});
}

// Finds the target by address to get its index and handler list. A wrong handler name is an error
// in the script's code, hence the throw; a target that is not in this scene queues nothing.
void Scene::call_later(platform::Script& target, std::string_view handler, float delay_s) {
    for (std::size_t i = 0; i < scripts_.size(); ++i) {
        if (scripts_[i].get() != &target) continue;
        const platform::HandlerSpec* h = def_.scripts[i].find_handler(handler);
        if (!h)
            throw std::logic_error(
                basics::format("{} has no handler \"{}\" to call later", def_.scripts[i].cls->name, handler));
        if (h->takes_scene())
            throw std::logic_error(basics::format("{}'s \"{}\" takes a scene, which a delayed call cannot give",
                                                  def_.scripts[i].cls->name, handler));
        calls_.push(game_.clock() + static_cast<double>(std::max(0.f, delay_s)), DelayedCall{i, h});
        return;
    }
}

}  // namespace cr::engine
