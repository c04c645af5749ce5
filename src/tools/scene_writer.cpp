#include "tools/scene_writer.h"

namespace cr::tools {

namespace {

using nlohmann::ordered_json;

// On one line: { "key": value, ... } and [a, b], as the scenes are written.
std::string one_line(const ordered_json& v) {
    if (v.is_object()) {
        if (v.empty()) return "{}";
        std::string out = "{ ";
        bool first = true;
        for (const auto& [key, value] : v.items()) {
            if (!first) out += ", ";
            first = false;
            out += ordered_json(key).dump() + ": " + one_line(value);
        }
        return out + " }";
    }
    if (v.is_array()) {
        if (v.empty()) return "[]";
        std::string out = "[";
        for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + one_line(v[i]);
        return out + "]";
    }
    return v.dump();
}

// `v` written from column `column`, its later lines indented by `indent`.
std::string written(const ordered_json& v, std::size_t column, std::size_t indent, std::size_t width) {
    const std::string line = one_line(v);
    if (column + line.size() <= width || !(v.is_object() || v.is_array()) || v.empty()) return line;
    const std::string inner(indent + 2, ' ');
    if (v.is_array()) {
        std::string out = "[\n";
        for (std::size_t i = 0; i < v.size(); ++i)
            out += inner + written(v[i], inner.size(), inner.size(), width) + (i + 1 < v.size() ? ",\n" : " ]");
        return out;
    }
    // An object: its keys fill each line; one that does not fit goes on to
    // the next, and one too long for a line of its own is broken within.
    std::string out = "{ ";
    std::size_t at = column + 2;
    bool first = true;
    for (const auto& [key, value] : v.items()) {
        const std::string name = ordered_json(key).dump() + ": ";
        const std::string piece = name + one_line(value);
        const bool breaks = value.is_object() || value.is_array();
        if (!first) {
            out += ",";
            ++at;
        }
        if (at + (first ? 0 : 1) + piece.size() <= width) {
            out += (first ? "" : " ") + piece;
            at += (first ? 0 : 1) + piece.size();
        } else if (inner.size() + piece.size() <= width || !breaks) {
            out += (first ? "" : "\n" + inner) + piece;
            at = (first ? at : inner.size()) + piece.size();
        } else {
            if (!first) {
                out += "\n" + inner;
                at = inner.size();
            }
            const std::string broken = name + written(value, at + name.size(), inner.size(), width);
            out += broken;
            const auto last = broken.rfind('\n');
            at = last == std::string::npos ? at + broken.size() : broken.size() - last - 1;
        }
        first = false;
    }
    return out + " }";
}

}  // namespace

std::string write_scene(const ordered_json& doc, std::size_t width) {
    if (!doc.is_object()) return written(doc, 0, 0, width) + "\n";
    // The file's own keys a line each, as every scene file has them.
    std::string out = "{\n";
    std::size_t i = 0;
    for (const auto& [key, value] : doc.items()) {
        const std::string name = "  " + ordered_json(key).dump() + ": ";
        out += name + written(value, name.size(), 2, width) + (++i < doc.size() ? ",\n" : "\n");
    }
    return out + "}\n";
}

}  // namespace cr::tools
