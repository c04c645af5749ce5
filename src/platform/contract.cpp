/*
 * Words a field's type as a phrase with its article, ready to stand inside a sentence.
 */
#include "platform/contract.h"

namespace cr::platform {

std::string_view field_type_name(FieldType type) {
    switch (type) {
        case FieldType::Object: return "an object name";
        case FieldType::Button: return "the name of an object with a button";
        case FieldType::Sprite: return "a sprite name";
        case FieldType::Sound: return "a sound clip name";
        case FieldType::Scene: return "a scene name";
        case FieldType::Seconds: return "a number of seconds";
        case FieldType::Integer: return "an integer";
        case FieldType::Data: return "a value of the class's own form";
    }
    // Reached only by a value outside the enumerators; with no default above, compilers can warn
    // when a new FieldType lacks its case.
    return "a value";
}

}  // namespace cr::platform
