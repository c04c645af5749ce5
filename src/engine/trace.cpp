/*
 * Writes trace events as lines of JSON and hands each to a file, to memory or to both.
 * Trace::record is the way in; it has to_json_line build the text, which starts with the fields
 * common to all events and adds those that the event's kind calls for.
 */
#include "engine/trace.h"

#include <cmath>

#include "basics/format.h"
#include <nlohmann/json.hpp>

namespace cr::engine {

namespace {

// dump() adds the quotes and the escapes; it throws when the string is not valid UTF-8.
std::string quoted(const std::string& s) { return nlohmann::json(s).dump(); }

// Clock values add up 32-bit frame times; print them to the microsecond so
// that 7.0000001 reads as 7.
double tidy(double t) { return std::round(t * 1e6) / 1e6; }

}  // namespace

std::string to_json_line(const TraceEvent& e) {
    // The object stays open until the brace at the end, so every branch below starts with a comma.
    // An `ev` that no branch knows is written with these four fields alone.
    std::string line =
        basics::format(R"({{"t":{},"frame":{},"scene":{},"ev":{})", tidy(e.t), e.frame, quoted(e.scene), quoted(e.ev));
    if (e.ev == "scene") {
        line += basics::format(R"(,"name":{})", quoted(e.name));
    } else if (e.ev == "show" || e.ev == "hide") {
        line += basics::format(R"(,"obj":{})", quoted(e.obj));
    } else if (e.ev == "anim") {
        line += basics::format(R"(,"obj":{},"param":{},"value":{})", quoted(e.obj), quoted(e.name),
                               e.value_is_bool ? std::string("true") : std::to_string(e.value));
    } else if (e.ev == "sprite") {
        line += basics::format(R"(,"obj":{},"sprite":{})", quoted(e.obj), quoted(e.name));
    } else if (e.ev == "tap") {
        line += basics::format(R"(,"obj":{},"hit":{})", quoted(e.obj), e.hit);
    } else if (e.ev == "sdk") {
        line += basics::format(R"(,"call":{})", quoted(e.name));
        // Left out when empty, whereas an ad event writes its unit even then, as "".
        if (!e.unit.empty()) line += basics::format(R"(,"unit":{})", quoted(e.unit));
    } else if (e.ev == "ad") {
        line += basics::format(R"(,"event":{},"unit":{})", quoted(e.name), quoted(e.unit));
    } else if (e.ev == "sound") {
        line += basics::format(R"(,"clip":{})", quoted(e.name));
    } else if (e.ev == "state") {
        // The value is written as JSON already: true, 3, "david".
        line += basics::format(R"(,"name":{},"value":{})", quoted(e.name), e.unit);
    } else if (e.ev == "music") {
        // No clip: the music stops.
        line += basics::format(R"(,"clip":{})", e.name.empty() ? std::string("null") : quoted(e.name));
    }
    line += '}';
    return line;
}

void Trace::record(TraceEvent e) {
    // Formatted only when there is a file to write to. The file is neither flushed nor closed
    // here.
    if (out_) {
        const std::string line = to_json_line(e);
        std::fputs(line.c_str(), out_);
        std::fputc('\n', out_);
    }
    // Last, because the move empties `e`, which the line above is made from.
    if (keep_) events_.push_back(std::move(e));
}

}  // namespace cr::engine
