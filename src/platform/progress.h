// What a script may know of the player's progress and settings: the chapters
// finished and started, the scenes reached and the ways taken between them,
// the endings found, the last level played, and the settings the player
// chose. The engine's side keeps and saves them; a script only reads them,
// and changes the settings, through this.
#pragma once

#include <optional>
#include <string_view>

namespace cr::platform {

// The player's settings. A volume is of 0 to 1, in steps the settings scene
// offers; reduced motion left unset follows the platform's own wish. The ads
// are personalised only when the player has said yes; unset, the player has
// not been asked yet.
struct PlayerSettings {
    bool sound = true;
    float volume = 1;
    std::optional<bool> reduced_motion;
    std::optional<bool> personalised_ads = std::nullopt;
    friend bool operator==(const PlayerSettings&, const PlayerSettings&) = default;
};

enum class ChapterState { Unplayed, Started, Finished };

class PlayerProgress {
public:
    // The last level the player was in, or empty before any.
    virtual std::string_view last_level() const = 0;
    // Chapters are numbered from 1, as the content lists them.
    virtual int chapters() const = 0;
    virtual ChapterState chapter(int number) const = 0;
    // Whether the player has been in the scene, however they came.
    virtual bool reached(std::string_view scene) const = 0;
    // Whether the player has gone from one scene of the story to the next by
    // the story's own way (an answer, a card's next, a level's end), not by
    // a menu, the pause menu or the level select.
    virtual bool took(std::string_view from, std::string_view to) const = 0;
    // Whether the player has reached the ending, one of the scenes the
    // content names as the story's endings.
    virtual bool found_ending(std::string_view ending) const = 0;
    virtual PlayerSettings settings() const = 0;
    // Saved at once, with the progress.
    virtual void set_settings(const PlayerSettings& settings) = 0;
    // Whether keyframed movements jump to their end: the player's setting,
    // else the platform's.
    virtual bool reduced_motion() const = 0;

protected:
    ~PlayerProgress() = default;
};

}  // namespace cr::platform
