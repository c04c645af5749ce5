// The keys of a scene file are one table in the loader; the schema an
// editor reads (content/scene.schema.json) and the guide (docs/scenes.md)
// must name the same keys, or an author is told one thing and refused another.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/scene_keys.h"
#include "story/card.h"
#include "story/timeline.h"
#include "support/files.h"

namespace cr::test {
namespace {

namespace fs = std::filesystem;
using content::KeyHolder;
using nlohmann::json;

const json& schema() {
    static const json s = json::parse(read_file(fs::path(CROSSROADS_CONTENT_DIR) / "scene.schema.json"));
    return s;
}

// Where the schema lists the keys of each kind of object of a scene file.
struct Place {
    KeyHolder holder;
    const char* properties;  // a JSON pointer into the schema
};

const Place kPlaces[] = {
    {KeyHolder::File, "/properties"},
    {KeyHolder::Object, "/$defs/object/properties"},
    {KeyHolder::Animator, "/$defs/animator/properties"},
    {KeyHolder::State, "/$defs/state/properties"},
    {KeyHolder::Transition, "/$defs/transition/properties"},
    {KeyHolder::Event, "/$defs/events/items/properties"},
    {KeyHolder::Script, "/$defs/script/properties"},
    {KeyHolder::Tap, "/$defs/tap/properties"},
    {KeyHolder::Tracks, "/$defs/tracks/properties"},
    {KeyHolder::Key, "/$defs/key/properties"},
};

// Where the schema lists the keys a script class reads itself, and the
// class's own table of them: a Timeline's fields and its steps, a Card's
// fields.
struct ClassPlace {
    const char* properties;
    std::vector<std::string> keys;
};

std::vector<ClassPlace> class_places() {
    std::vector<std::string> fields, steps, card;
    for (const auto& f : platform::contract_of<story::Timeline>().fields) fields.push_back(f.name);
    for (const auto& k : story::Timeline::step_keys()) steps.emplace_back(k);
    for (const auto& f : platform::contract_of<story::Card>().fields) card.push_back(f.name);
    // A route's ways and a text's variants, which the story's reader reads.
    return {{"/$defs/timeline_fields/properties", fields},
            {"/$defs/step/properties", steps},
            {"/$defs/card_fields/properties", card},
            {"/$defs/way/properties", {"$comment", "if", "scene"}},
            {"/$defs/variant/properties", {"$comment", "if", "text"}}};
}

std::set<std::string> table_keys(KeyHolder holder) {
    std::set<std::string> keys;
    for (const auto& k : content::scene_keys()) {
        if (k.in != holder) continue;
        EXPECT_TRUE(keys.emplace(k.key).second) << "the table has \"" << k.key << "\" twice";
    }
    return keys;
}

TEST(SceneKeys, EveryHolderOfTheTableHasItsPlaceInTheSchema) {
    for (const auto& k : content::scene_keys()) {
        const bool placed =
            std::any_of(std::begin(kPlaces), std::end(kPlaces), [&](const Place& p) { return p.holder == k.in; });
        EXPECT_TRUE(placed) << "\"" << k.key << "\" is held by an object this test does not find in the schema";
    }
}

TEST(SceneKeys, TheSchemaNamesTheKeysOfTheTableAndNoOther) {
    for (const Place& place : kPlaces) {
        SCOPED_TRACE(place.properties);
        const json::json_pointer at(place.properties);
        ASSERT_TRUE(schema().contains(at));
        ASSERT_TRUE(schema()[at].is_object());
        std::set<std::string> in_schema;
        for (const auto& [key, value] : schema()[at].items()) in_schema.insert(key);
        const std::set<std::string> in_table = table_keys(place.holder);
        EXPECT_FALSE(in_table.empty());
        for (const auto& key : in_table) EXPECT_TRUE(in_schema.count(key)) << "the schema lacks \"" << key << "\"";
        for (const auto& key : in_schema)
            EXPECT_TRUE(in_table.count(key)) << "the schema has \"" << key << "\", which the loader refuses";
        // As the loader refuses any other key, so does the schema.
        const json& holder = schema()[at.parent_pointer()];
        EXPECT_EQ(holder.value("additionalProperties", json(true)), json(false));
    }
}

TEST(SceneKeys, TheSchemaNamesTheKeysAScriptClassReadsItselfAndNoOther) {
    for (const ClassPlace& place : class_places()) {
        SCOPED_TRACE(place.properties);
        const json::json_pointer at(place.properties);
        ASSERT_TRUE(schema().contains(at));
        std::set<std::string> in_schema;
        for (const auto& [key, value] : schema()[at].items()) in_schema.insert(key);
        EXPECT_EQ(in_schema, std::set<std::string>(place.keys.begin(), place.keys.end()));
        EXPECT_EQ(schema()[at.parent_pointer()].value("additionalProperties", json(true)), json(false));
    }
}

// Every object of a scene file the schema describes by its keys is one of
// the places above: a kind of object the loader had no keys for would be
// caught here.
void find_properties(const json& j, const json::json_pointer& at, std::vector<std::string>& out) {
    if (!j.is_object()) return;
    for (const auto& [key, value] : j.items()) {
        if (key == "properties" && value.is_object()) out.push_back((at / key).to_string());
        find_properties(value, at / key, out);
    }
}

TEST(SceneKeys, EveryObjectTheSchemaDescribesIsOneTheLoaderReads) {
    std::vector<std::string> found;
    find_properties(schema(), json::json_pointer(), found);
    std::vector<std::string> expected;
    for (const Place& place : kPlaces) expected.emplace_back(place.properties);
    for (const ClassPlace& place : class_places()) expected.emplace_back(place.properties);
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

TEST(SceneKeys, TheGuideNamesEveryKey) {
    const std::string guide = read_file(fs::path(CROSSROADS_DOCS_DIR) / "scenes.md");
    ASSERT_FALSE(guide.empty());
    std::set<std::string> keys;
    for (const auto& k : content::scene_keys()) keys.emplace(k.key);
    for (const ClassPlace& place : class_places()) keys.insert(place.keys.begin(), place.keys.end());
    for (const auto& key : keys) {
        // As code (`key`) or in an example ("key": ...), not merely as a word.
        const bool named =
            guide.find("`" + key + "`") != std::string::npos || guide.find("\"" + key + "\"") != std::string::npos;
        EXPECT_TRUE(named) << "docs/scenes.md never names \"" << key << "\"";
    }
}

}  // namespace
}  // namespace cr::test
