/*
 * Shows the player's progress on a scene's objects. The chapter list is first read and checked
 * into object numbers by read_chapters, then bind_chapters turns those numbers into handles, and
 * on_scene_start compares them with the saved progress to decide which to show. Nothing is hidden
 * again, since the marks start hidden.
 */
#include "story/progress_marks.h"

#include <string>

#include "platform/progress.h"

namespace cr::story {

namespace {

using platform::Data;
using platform::DataRead;
using platform::DataReader;

// Reports every problem it meets rather than stopping at the first, and yields the list only if
// there was none.
DataRead read_chapters(const Data& chapters, DataReader& reader) {
    if (chapters.kind != Data::Kind::List) {
        reader.expected("/chapters", "a list with the marks of each chapter", chapters);
        return {};
    }
    auto out = std::make_shared<std::vector<ProgressMarks::ChapterMarks>>();
    bool fine = true;
    for (std::size_t i = 0; i < chapters.items.size(); ++i) {
        const Data& c = chapters.items[i];
        const std::string where = "/chapters/" + std::to_string(i);
        if (c.kind != Data::Kind::Object) {
            reader.expected(where, "an object with \"finished\" and \"unplayed\" marks", c);
            fine = false;
            continue;
        }
        ProgressMarks::ChapterMarks marks;
        for (const auto& m : c.members) {
            if (m.first == "$comment") continue;
            if (m.first != "finished" && m.first != "unplayed") {
                reader.problem(where + "/" + m.first,
                               "unknown key \"" + m.first + "\" (expected one of: finished, unplayed)");
                fine = false;
                continue;
            }
            if (m.second.kind != Data::Kind::String) {
                reader.expected(where + "/" + m.first, "an object's name", m.second);
                fine = false;
                continue;
            }
            const int node = reader.object(m.second.text, where + "/" + m.first, platform::kStartsHidden);
            // A negative number means the object was not accepted. It equals the "none" value of
            // ChapterMarks, so the flag is what tells a failed name from an absent one.
            if (node < 0) fine = false;
            (m.first == "finished" ? marks.finished : marks.unplayed) = node;
        }
        out->push_back(marks);
    }
    if (!fine) return {};
    return {out, {}};
}

}  // namespace

void ProgressMarks::describe(platform::Contract<ProgressMarks>& c) {
    c.optional("continueButton", &ProgressMarks::continueButton, platform::kStartsHidden)
        .data("chapters", false, &read_chapters, &ProgressMarks::bind_chapters)
        .handler("Continue", &ProgressMarks::Continue);
}

void ProgressMarks::bind_chapters(const platform::FieldValue& value) {
    // The cast is unchecked: the type must stay the one read_chapters creates.
    const auto chapters = std::static_pointer_cast<const std::vector<ChapterMarks>>(value.data);
    marks_.clear();
    // Pushes an entry even when both marks are absent, because the position in marks_ gives the
    // chapter number.
    for (const ChapterMarks& m : *chapters)
        marks_.push_back({m.finished >= 0 ? value.object_at(m.finished) : platform::Obj(),
                          m.unplayed >= 0 ? value.object_at(m.unplayed) : platform::Obj()});
}

void ProgressMarks::on_scene_start() {
    const platform::PlayerProgress& p = progress();
    if (continueButton && !p.last_level().empty()) continueButton.show();
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        // Chapters are numbered from 1. With three entries and chapters() at 2, the third is
        // number 3, so it counts as Unplayed without being looked up. A Started chapter shows
        // neither mark.
        const platform::ChapterState state =
            number <= p.chapters() ? p.chapter(number) : platform::ChapterState::Unplayed;
        if (marks_[i].finished && state == platform::ChapterState::Finished) marks_[i].finished.show();
        if (marks_[i].unplayed && state == platform::ChapterState::Unplayed) marks_[i].unplayed.show();
    }
}

void ProgressMarks::Continue() {
    const std::string_view last = progress().last_level();
    // Checked again here, so a call with no last level does nothing.
    if (!last.empty()) load_scene(platform::SceneName{std::string(last)});
}

}  // namespace cr::story
