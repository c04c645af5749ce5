// A save kept in a file: written whole to a new file beside it, then renamed
// over it, so that a stop at any moment leaves either the old save or the
// new one, never a part of either. An unreadable save is renamed aside, to
// the same name with ".unreadable" added.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "front/progress.h"

namespace cr::front {

class SaveFile final : public SaveStore {
public:
    explicit SaveFile(std::filesystem::path path) : path_(std::move(path)) {}

    // For tests: called once the new file is written whole, before it is
    // renamed over the save; returning false stops there, as a crash would.
    std::function<bool()> before_rename;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path new_path() const { return path_.string() + ".new"; }
    std::filesystem::path aside_path() const { return path_.string() + ".unreadable"; }

    Read read(std::string& text, std::string& why) override;
    bool write(const std::string& text, std::string& why) override;
    std::string keep_aside() override;

private:
    std::filesystem::path path_;
};

}  // namespace cr::front
