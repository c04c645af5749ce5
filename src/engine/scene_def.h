// A scene as its file describes it, checked and bound against the script
// contracts: what the engine instantiates each time the scene is loaded.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ad_sdk.h"
#include "platform/contract.h"
#include "platform/handles.h"
#include "platform/script_class.h"

namespace cr::engine {

// Every problem found in the content, each a line that names the file, the
// place in it and what was expected.
class ContentError : public std::runtime_error {
public:
    explicit ContentError(std::vector<std::string> problems);
    const std::vector<std::string>& problems() const { return problems_; }

private:
    std::vector<std::string> problems_;
};

struct TapBinding {
    int script;                             // index into SceneDef::scripts
    const platform::HandlerSpec* handler;
};

struct NodeDef {
    std::string name;
    int parent = -1;  // nodes are in depth-first order: a parent comes before its children
    bool shown = true;
    platform::Vec2 at;                      // relative to the parent
    std::optional<platform::Vec2> size;
    bool has_sprite = false;
    const platform::SpriteAsset* sprite = nullptr;
    std::string text;
    float font_size = 32;
    std::optional<platform::Rgba> color;    // of the text
    std::optional<platform::Rgba> fill;     // a filled rectangle of `size`
    bool has_animator = false;
    bool has_button = false;
    std::vector<TapBinding> on_tap;
};

struct BoundField {
    const platform::FieldSpec* decl;
    int object = -1;                        // Object and Button fields: a node index
    platform::FieldValue value;             // the other types
};

struct ScriptDef {
    const platform::ScriptClass* cls;
    const platform::ContractInfo* contract;
    std::string id;
    int on = -1;                            // the node that carries it, or -1
    std::vector<BoundField> fields;
};

struct SceneDef {
    std::string name;
    std::string file;                       // as errors name it
    std::vector<NodeDef> nodes;
    std::vector<ScriptDef> scripts;
    std::vector<std::string> scene_links;   // every scene name its fields hold

    int find_node(std::string_view node_name) const;
};

}  // namespace cr::engine
