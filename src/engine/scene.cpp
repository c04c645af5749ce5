#include "engine/scene.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/game.h"

namespace cr::engine {

// ---- Node -------------------------------------------------------------------

void Node::init(Scene& scene, const NodeDef& def, Node* parent) {
    scene_ = &scene;
    def_ = &def;
    parent_ = parent;
    shown_ = def.shown;
    animator_.node = this;
    renderer_.node = this;
    renderer_.current = platform::Sprite(def.sprite);
}

bool Node::visible() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->shown_) return false;
    return true;
}

platform::Vec2 Node::position() const {
    platform::Vec2 p;
    for (const Node* n = this; n; n = n->parent_) {
        p.x += n->def_->at.x;
        p.y += n->def_->at.y;
    }
    return p;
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

void Node::Animator::set(std::string_view param, bool is_bool, int value) {
    auto it = std::find_if(params.begin(), params.end(), [&](const AnimParam& p) { return p.name == param; });
    if (it == params.end()) params.push_back({std::string(param), is_bool, value});
    else *it = {it->name, is_bool, value};
    node->scene_->game().trace_anim(node->def_->name, param, is_bool, value);
}

void Node::Renderer::set_sprite(platform::Sprite sprite) {
    current = sprite;
    node->scene_->game().trace_sprite(node->def_->name, sprite.name());
}

// ---- Scene ------------------------------------------------------------------

Scene::Scene(Game& game, const SceneDef& def)
    : game_(game), def_(def), nodes_(std::make_unique<Node[]>(def.nodes.size())) {
    for (std::size_t i = 0; i < def.nodes.size(); ++i) {
        const int parent = def.nodes[i].parent;
        nodes_[i].init(*this, def.nodes[i], parent < 0 ? nullptr : &nodes_[static_cast<std::size_t>(parent)]);
    }
    live_.reserve(16);
    waits_.reserve(16);
    due_.reserve(16);
    calls_.reserve(8);
}

Scene::~Scene() {
    // Sequence instances first (their frames point at the scripts), then the
    // scripts (their subscriptions end with them), then the objects.
    waits_.clear();
    due_.clear();
    for (auto h : live_) h.destroy();
    live_.clear();
    calls_.clear();
    while (!scripts_.empty()) scripts_.pop_back();
}

void Scene::create_scripts() {
    scripts_.reserve(def_.scripts.size());
    for (const ScriptDef& sd : def_.scripts) {
        auto script = sd.cls->make();
        Node* on = sd.on >= 0 ? &nodes_[static_cast<std::size_t>(sd.on)] : nullptr;
        script->attach(*this, platform::Obj(on));
        for (const BoundField& f : sd.fields) {
            platform::FieldValue v = f.value;
            if (f.object >= 0) v.object = platform::Obj(&nodes_[static_cast<std::size_t>(f.object)]);
            f.decl->bind(*script, v);
        }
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

void Scene::deliver_tap(Node& node) {
    for (const TapBinding& b : node.def().on_tap) {
        b.handler->call(*scripts_[static_cast<std::size_t>(b.script)]);
        if (load_pending()) return;
    }
}

void Scene::run_frame_steps() {
    for (platform::Script* s : per_frame_) {
        s->on_frame();
        if (load_pending()) return;
    }
}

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
        if (load_pending()) break;
    }
    due_.clear();
}

void Scene::run_due_calls(double now) {
    const std::uint64_t limit = calls_.last_order();
    TimerQueue<DelayedCall>::Entry entry;
    while (calls_.pop_due(now, limit, entry)) {
        entry.item.handler->call(*scripts_[entry.item.script]);
        if (load_pending()) return;
    }
}

Node* Scene::find(std::string_view name) {
    for (auto& n : nodes())
        if (n.def().name == name) return &n;
    return nullptr;
}

Node* Scene::button_at(platform::Vec2 point) {
    auto all = nodes();
    for (std::size_t i = all.size(); i-- > 0;) {
        Node& n = all[i];
        if (!n.is_button() || !n.def().size || !n.visible()) continue;
        const platform::Vec2 c = n.position(), s = *n.def().size;
        if (std::abs(point.x - c.x) <= s.x / 2 && std::abs(point.y - c.y) <= s.y / 2) return &n;
    }
    return nullptr;
}

platform::Script* Scene::script(std::string_view id) {
    for (std::size_t i = 0; i < scripts_.size(); ++i)
        if (def_.scripts[i].id == id) return scripts_[i].get();
    return nullptr;
}

float Scene::frame_time() const { return game_.frame_time(); }
void Scene::load_scene(std::string_view name) { game_.request_load(name); }
platform::AdSdk& Scene::ad_sdk() { return game_.ad_network(); }
const platform::AdSettings& Scene::ad_settings() const { return game_.content().ad_settings(); }
void Scene::play_sound(platform::Sound clip, platform::Vec2 at, float volume) { game_.play_sound(clip, at, volume); }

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
    if (auto error = h.promise().error) {
        finish(h);
        std::rethrow_exception(error);
    }
    if (h.done()) finish(h);
}

void Scene::finish(platform::Sequence::Handle h) {
    const std::size_t slot = h.promise().slot;
    if (slot + 1 != live_.size()) {
        live_[slot] = live_.back();
        live_[slot].promise().slot = slot;
    }
    live_.pop_back();
    h.destroy();
}

void Scene::resume_after(platform::Sequence::Handle h, float seconds) {
    waits_.push(game_.clock() + static_cast<double>(std::max(0.f, seconds)), h);
}

void Scene::call_later(platform::Script& target, std::string_view handler, float delay_s) {
    for (std::size_t i = 0; i < scripts_.size(); ++i) {
        if (scripts_[i].get() != &target) continue;
        const platform::HandlerSpec* h = def_.scripts[i].contract->find_handler(handler);
        if (!h)
            throw std::logic_error(fmt::format("{} has no handler \"{}\" to call later", def_.scripts[i].cls->name,
                                               handler));
        calls_.push(game_.clock() + static_cast<double>(std::max(0.f, delay_s)), DelayedCall{i, h});
        return;
    }
}

}  // namespace cr::engine
