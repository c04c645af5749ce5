// The story's values as the whole content uses them, checked without
// playing: a condition on a value that nothing in the story ever sets can
// only ever see its default, and a value nothing sets or reads is dead.
#pragma once

#include <string>
#include <vector>

#include "content/content.h"

namespace cr::tools {

struct ValuesCheck {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

// Binds every scene (the content must have been opened whole).
ValuesCheck check_story_values(const content::Content& content);

}  // namespace cr::tools
