/*
 * Reads size-limited files and lists a directory's files by extension, keeping both within a
 * content folder's root. Paths are resolved through symlinks first and then compared with the
 * root, so a link inside the folder cannot lead out of it. Single reads return their problem as
 * text, empty on success; listing appends problems to the caller's list and carries on.
 */
#include "engine/folder.h"

#include <algorithm>
#include <fstream>

#include "engine/format.h"

namespace cr::engine {

namespace fs = std::filesystem;

std::string read_small_file(const fs::path& path, std::uintmax_t max_bytes, std::string& text) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (!fs::exists(status)) return "cannot be read (it does not exist)";
    if (!fs::is_regular_file(status)) return "cannot be read (it is not a file)";
    const std::uintmax_t size = fs::file_size(path, ec);
    // Must come before the size check: on failure file_size returns the largest uintmax_t, which
    // would be reported as a huge file.
    if (ec) return "cannot be read";
    if (size > max_bytes) return engine::format("is {} bytes; it may be at most {}", size, max_bytes);
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot be read (no permission?)";
    text.resize(static_cast<std::size_t>(size));
    in.read(text.data(), static_cast<std::streamsize>(size));
    // A file that shrank since it was measured fails here, with text already resized; callers must
    // not use text after an error.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return "cannot be read";
    return {};
}

// Purely lexical, so both paths must already be resolved. With root /c, /c/a/b gives a/b and
// passes; /cx/a gives ../cx/a and is refused, though a plain string prefix test would accept it.
bool is_inside(const ContentFolder& folder, const fs::path& real) {
    const fs::path relative = real.lexically_relative(folder.root);
    return !relative.empty() && *relative.begin() != "..";
}

std::string read_folder_file(const ContentFolder& folder, const fs::path& path, std::uintmax_t max_bytes,
                             std::string& text) {
    std::error_code ec;
    // Accepts a path whose last parts do not exist, so a missing file gets read_small_file's
    // clearer message.
    const fs::path real = fs::weakly_canonical(path, ec);
    if (ec) return "cannot be read";
    if (!is_inside(folder, real)) return engine::format("leads outside the content folder {}; refused", folder.label);
    return read_small_file(real, max_bytes, text);
}

std::vector<std::pair<std::string, std::string>> list_folder_files(const ContentFolder& folder, const fs::path& dir,
                                                                   std::span<const std::string_view> extensions,
                                                                   const std::string& label,
                                                                   std::vector<std::string>& problems) {
    std::vector<std::pair<std::string, std::string>> files;
    std::error_code ec;
    // A missing directory is an empty list, not a problem.
    if (!fs::is_directory(dir, ec)) return files;
    std::vector<fs::path> entries;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        entries.push_back(it->path());
    if (ec) problems.push_back(engine::format("{}: cannot be read", label));
    // Directory order is unspecified; sorting makes the result and the problems repeatable.
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries) {
        const std::string ext = entry.extension().string();
        // The extension keeps its dot and its case: ".json" matches a.json, but "json" does not.
        if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
        const std::string shown = engine::format("{}/{}", label, entry.filename().string());
        const fs::path real = fs::weakly_canonical(entry, ec);
        if (ec || !is_inside(folder, real)) {
            problems.push_back(engine::format("{}: leads outside the content folder {}; refused", shown, folder.label));
            continue;
        }
        if (!fs::is_regular_file(real, ec)) {
            problems.push_back(engine::format("{}: not a file", shown));
            continue;
        }
        files.emplace_back(entry.filename().string(), entry.string());
    }
    return files;
}

}  // namespace cr::engine
