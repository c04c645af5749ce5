// Where the page keeps the player's progress: the browser's local storage
// (page.js), under "crossroads.save"; an unreadable save is kept under
// "crossroads.save.unreadable". A storage write sets the whole value or
// nothing, so a closed tab never leaves half a save.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "front/progress.h"
#include "web/page.h"

namespace cr::web {

class PageSave final : public front::SaveStore {
public:
    Read read(std::string& text, std::string& why) override {
        const int size = page_save_size();
        if (size < 0) return Read::Missing;
        if (static_cast<std::size_t>(size) > front::kMaxSaveBytes) {
            why = "it is larger than a save";
            return Read::Unreadable;
        }
        text.assign(static_cast<std::size_t>(size) + 1, '\0');
        page_save_copy(text.data(), size + 1);
        text.resize(static_cast<std::size_t>(size));
        return Read::Found;
    }
    bool write(const std::string& text, std::string& why) override {
        if (page_save_write(text.c_str())) return true;
        why = "the browser's storage refused it";
        return false;
    }
    std::string keep_aside() override { return page_save_aside() ? "crossroads.save.unreadable" : ""; }
};

// The page's progress, read and attached to the game; each problem told to
// the console in one line.
inline std::unique_ptr<front::Progress> open_page_progress(const content::Content& content, engine::Game& game,
                                                           PageSave& store) {
    auto progress = std::make_unique<front::Progress>(content, store);
    progress->set_platform_reduced_motion(page_reduced_motion() != 0);
    if (const std::string note = progress->load(); !note.empty()) page_warn(("crossroads: " + note).c_str());
    progress->on_write_problem = [](const std::string& why) { page_warn(("crossroads: " + why).c_str()); };
    progress->attach(game);
    return progress;
}

}  // namespace cr::web
