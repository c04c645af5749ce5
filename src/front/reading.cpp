// The screen as words, for a player who cannot see it: which buttons a tap
// presses now and which texts are shown, or the words a scene gives an
// object in their place. A back end offers them to a screen reader and the
// keyboard (the web page mirrors them as real buttons); the rules of what a
// tap reaches are the tap's own, asked of the same objects.
#include <algorithm>
#include <cmath>
#include <string>

#include "front/canvas.h"
#include "front/front_end.h"
#include "front/pause_menu.h"

namespace cr::front {

namespace {

using platform::Vec2;

// Centres this close in height read as one row, left to right.
constexpr float kRowSlack = 24;

bool reads_before(Vec2 a, Vec2 b) {
    if (std::abs(a.y - b.y) > kRowSlack) return a.y < b.y;
    return a.x < b.x;
}

// The indices of `at` in reading order, things in one place kept in the
// order given. An insertion sort: a screen holds a few dozen things, and the
// row slack is no strict order that a library sort could rely on.
std::vector<std::size_t> reading_order(const std::vector<Vec2>& at) {
    std::vector<std::size_t> order(at.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        std::size_t j = i;
        for (; j > 0 && reads_before(at[i], at[order[j - 1]]); --j) order[j] = order[j - 1];
        order[j] = i;
    }
    return order;
}

bool shows(const engine::Node& node, double clock) { return node.visible_at(clock) && node.pose_at(clock).opacity > 0; }

// A button that says nothing is named after its object: "QuieterButton"
// reads as "Quieter".
std::string name_as_words(std::string_view name) {
    if (name.ends_with("Button") && name.size() > 6) name.remove_suffix(6);
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '_') {
            out += ' ';
            continue;
        }
        if (i > 0 && c >= 'A' && c <= 'Z' && name[i - 1] >= 'a' && name[i - 1] <= 'z') out += ' ';
        out += c;
    }
    return out;
}

// Whether a text has a letter or a digit in it: "-" and "+" do not.
bool says_something(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               static_cast<unsigned char>(c) >= 0x80;
    });
}

// What the scripts a button calls say it does, where they word it (a "-"
// that turns the volume down); empty when they leave it to its text.
std::string scripts_words(engine::Scene& scene, const engine::Node& button) {
    for (const content::TapBinding& tap : button.def().on_tap) {
        const auto at = static_cast<std::size_t>(tap.script);
        const content::ScriptDef& def = scene.def().scripts[at];
        if (!def.contract || !def.contract->words || !tap.handler) continue;
        platform::Words words;
        def.contract->words(*scene.scripts()[at], words);
        if (const std::string* said = words.button(tap.handler->name)) return *said;
    }
    return {};
}

// The full-screen test ad's countdown, said once as the ad comes up rather
// than every second it ticks: how long it holds the screen from the start.
std::string countdown_words(const TestAdScreen& ads) {
    if (ads.rewarded()) return "Reward in " + std::to_string(static_cast<int>(kRewardedCountdown_s)) + " seconds";
    return "You can close this ad in " + std::to_string(static_cast<int>(kInterstitialCountdown_s)) + " seconds";
}

// What is said of an object: its words where the scene gives it some (a
// "?" on a map reads as "An ending not yet found"), else its text; empty
// when it has neither.
const std::string& said_of(const engine::Node& node) {
    return node.def().words.empty() ? node.text() : node.def().words;
}

bool under_a_button(const engine::Node& node) {
    for (const engine::Node* p = node.parent(); p; p = p->parent())
        if (p->is_button()) return true;
    return false;
}

}  // namespace

std::vector<ShownButton> FrontEnd::shown_buttons() {
    std::vector<ShownButton> out;
    if (!started()) return out;
    if (ads_.shown()) {
        // The ad holds the screen: its close button once it may close.
        if (ads_.closable()) {
            const CanvasRect close = TestAdScreen::close_button();
            out.push_back({"Close the ad", "CloseAdButton", close.centre, close.size});
        }
        return out;
    }
    for (const PauseButtonPlace& b : pause_->buttons())
        out.push_back({std::string(button_caption(b.name)), std::string(b.name), b.centre, b.size});
    engine::Scene* scene = game_.scene();
    if (pause_->open() || !scene) return out;
    const double clock = game_.clock();
    for (engine::Node& node : scene->nodes()) {
        if (!node.is_button() || !node.def().size || !shows(node, clock)) continue;
        const engine::Pose pose = node.pose_at(clock);
        const Vec2 at = pose.centre;
        // Where the banner, the pause button or another button over it would
        // take the tap, this one cannot be pressed.
        if (!Letterbox::on_canvas(at) || ads_.banner_takes(at) || scene->button_at(at) != &node) continue;
        if (pause_->in_level() && std::abs(at.x - kPauseButton.centre.x) <= kPauseButton.size.x / 2 &&
            std::abs(at.y - kPauseButton.centre.y) <= kPauseButton.size.y / 2)
            continue;
        const Vec2 size = *node.def().size;
        // Named by its scripts' words for it where they have some; else by
        // what is written on it, and on what it holds (a chapter's
        // "finished", a switch's "on"); a sign alone ("+") says little, and
        // the object's own name says more.
        std::string label = scripts_words(*scene, node);
        if (label.empty() && !node.def().words.empty()) label = node.def().words;
        if (label.empty()) {
            if (says_something(node.text())) label = node.text();
            for (const engine::Node& inner : scene->nodes()) {
                if (inner.parent() != &node || said_of(inner).empty() || !shows(inner, clock)) continue;
                if (!label.empty()) label += ", ";
                label += said_of(inner);
            }
        }
        if (label.empty()) label = name_as_words(node.name());
        out.push_back({std::move(label), std::string(node.name()), at, {size.x * pose.scale, size.y * pose.scale}});
    }
    std::vector<Vec2> at;
    for (const ShownButton& b : out) at.push_back(b.centre);
    std::vector<ShownButton> read;
    for (std::size_t i : reading_order(at)) read.push_back(std::move(out[i]));
    return read;
}

std::vector<std::string> FrontEnd::shown_texts() {
    std::vector<std::string> out;
    if (!started()) return out;
    if (ads_.shown()) {
        std::vector<AdPaint> paint;
        ads_.paint(paint);
        // The corner's count and the line under the card tick every second;
        // the line is read once while it counts, and again when it says
        // the ad may close.
        // A banner lies under the ad, which covers the whole canvas: what is
        // read starts at that cover.
        std::size_t cover = 0;
        for (std::size_t i = 0; i < paint.size(); ++i)
            if (paint[i].text.empty() && paint[i].rect.size.x >= kCanvasWidth && paint[i].rect.size.y >= kCanvasHeight)
                cover = i;
        const CanvasRect close = TestAdScreen::close_button();
        const std::string counting = ads_.closable() ? std::string() : ads_.countdown_line();
        for (std::size_t i = cover; i < paint.size(); ++i) {
            const AdPaint& p = paint[i];
            if (p.text.empty() || close.contains(p.rect.centre)) continue;
            out.push_back(p.text == counting ? countdown_words(ads_) : p.text);
        }
        return out;
    }
    if (pause_->open()) {
        out.emplace_back("Paused");
        return out;
    }
    engine::Scene* scene = game_.scene();
    if (!scene) return out;
    const double clock = game_.clock();
    std::vector<Vec2> at;
    std::vector<const std::string*> text;
    for (const engine::Node& node : scene->nodes()) {
        if (said_of(node).empty() || node.is_button() || under_a_button(node) || !shows(node, clock)) continue;
        at.push_back(node.pose_at(clock).centre);
        text.push_back(&said_of(node));
    }
    for (std::size_t i : reading_order(at)) out.push_back(*text[i]);
    return out;
}

}  // namespace cr::front
