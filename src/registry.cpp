// Every script class a scene may name, by the name it names it by: the one
// table of the game's scripts.
#include "registry.h"

#include "ads/ads.h"
#include "ads/interstitial.h"
#include "ads/rewarded.h"
#include "ads/rewarded_2.h"
#include "audio/audioctrl.h"
#include "levels/chapter1/lvl_1_i.h"
#include "levels/chapter1/lvl_1_ii.h"
#include "levels/chapter1/lvl_1_iii.h"
#include "levels/chapter1/lvl_1_iv.h"
#include "levels/chapter1/lvl_1_ix.h"
#include "levels/chapter1/lvl_1_v.h"
#include "levels/chapter1/lvl_1_vi.h"
#include "levels/chapter1/lvl_1_vii.h"
#include "levels/chapter2/lvl_2_i.h"
#include "levels/chapter2/lvl_2_iii_david.h"
#include "levels/chapter2/lvl_2_iii_harry.h"
#include "levels/chapter2/lvl_2_v_david.h"
#include "levels/chapter2/lvl_2_v_harry.h"
#include "levels/chapter3/lvl_3_i.h"
#include "levels/chapter3/lvl_3_ii.h"
#include "levels/chapter3/lvl_3_iii.h"
#include "levels/chapter4/counter_mix.h"
#include "levels/chapter5/circuit_test.h"
#include "levels/chapter5/lvl_5_i.h"
#include "levels/chapter6/doses.h"
#include "menu/load_scenes.h"
#include "story/ad_consent.h"
#include "story/card.h"
#include "story/go_to.h"
#include "story/hint.h"
#include "story/level_select.h"
#include "story/progress_marks.h"
#include "story/settings_panel.h"
#include "story/story_map.h"
#include "story/timeline.h"

namespace cr {

namespace {
using platform::script_class;

// In story order: the chapters' levels, then the menu, the story scripts
// for authors, the sound and the ads. A scene names a class by its name, so
// the order is for the reader alone.
const platform::ScriptClass kScriptClasses[] = {
    // Chapter 1
    script_class<levels::Lvl_1_i>("Lvl_1_i"),
    script_class<levels::Lvl_1_ii>("Lvl_1_ii"),
    script_class<levels::Lvl_1_iii>("Lvl_1_iii"),
    script_class<levels::Lvl_1_iv>("Lvl_1_iv"),
    script_class<levels::Lvl_1_v>("Lvl_1_v"),
    script_class<levels::Lvl_1_vi>("Lvl_1_vi"),
    script_class<levels::Lvl_1_vii>("Lvl_1_vii"),
    script_class<levels::Lvl_1_ix>("Lvl_1_ix"),
    // Chapter 2
    script_class<levels::Lvl_2_i>("Lvl_2_i"),
    script_class<levels::Lvl_2_iii_david>("Lvl_2_iii_david"),
    script_class<levels::Lvl_2_iii_harry>("Lvl_2_iii_harry"),
    script_class<levels::Lvl_2_v_david>("Lvl_2_v_david"),
    script_class<levels::Lvl_2_v_harry>("Lvl_2_v_harry"),
    // Chapter 3
    script_class<levels::Lvl_3_i>("Lvl_3_i"),
    script_class<levels::Lvl_3_ii>("Lvl_3_ii"),
    script_class<levels::Lvl_3_iii>("Lvl_3_iii"),
    // Chapter 4
    script_class<levels::CounterMix>("CounterMix"),
    // Chapter 5
    script_class<levels::Lvl_5_i>("Lvl_5_i"),
    script_class<levels::CircuitTest>("CircuitTest"),
    // Chapter 6
    script_class<levels::Doses>("Doses"),
    // Chapter 7's levels go here (levels/chapter7/).
    // The menu
    script_class<menu::LoadScenes>("LoadScenes"),
    // Story scripts for authors
    script_class<story::GoTo>("GoTo"),
    script_class<story::Card>("Card"),
    script_class<story::Timeline>("Timeline"),
    script_class<story::ProgressMarks>("ProgressMarks"),
    script_class<story::LevelSelect>("LevelSelect"),
    script_class<story::StoryMap>("StoryMap"),
    script_class<story::SettingsPanel>("SettingsPanel"),
    script_class<story::AdConsent>("AdConsent"),
    script_class<story::Hint>("Hint"),
    // Sound
    script_class<audio::Audioctrl>("Audioctrl"),
    // Ads
    script_class<ads::Interstitial>("Interstitial"),
    script_class<ads::Rewarded>("Rewarded"),
    script_class<ads::Rewarded_2>("Rewarded_2"),
    script_class<ads::ADS>("ADS"),
};
}  // namespace

// A view of the static array, not a copy; it stays valid for the rest of the program.
std::span<const platform::ScriptClass> script_classes() { return kScriptClasses; }

}  // namespace cr
