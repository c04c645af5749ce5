#include "registry.h"

#include "ads/interstitial.h"
#include "levels/chapter1/lvl_1_i.h"

namespace cr {

namespace {
using platform::script_class;

const platform::ScriptClass kScriptClasses[] = {
    script_class<levels::Lvl_1_i>      ("Lvl_1_i"),
    script_class<ads::Interstitial>    ("Interstitial"),
};
}  // namespace

std::span<const platform::ScriptClass> script_classes() { return kScriptClasses; }

}  // namespace cr
