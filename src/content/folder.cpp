/*
 * Reads files and lists directories for the content folder, handing failures back as text rather
 * than throwing. A path is first resolved through its links, then compared with the folder's root,
 * and the size and kind of the file are checked before its bytes are read. Listing applies the
 * same containment test but spares plain entries the cost of resolving. The containment test
 * compares path elements only, so both root and path must already be canonical.
 */
#include "content/folder.h"

#include <algorithm>
#include <fstream>

#include "basics/format.h"

namespace cr::content {

namespace fs = std::filesystem;

std::string read_small_file(const fs::path& path, std::uintmax_t max_bytes, std::string& text) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    // The kind is settled before opening, since opening a pipe could block. The caller's text is
    // meaningful only when the returned string is empty: a short read fails after the buffer has
    // been resized.
    if (!fs::exists(status)) return "cannot be read (it does not exist)";
    if (!fs::is_regular_file(status)) return "cannot be read (it is not a file)";
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return "cannot be read";
    if (size > max_bytes) return basics::format("is {} bytes; it may be at most {}", size, max_bytes);
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot be read (no permission?)";
    text.resize(static_cast<std::size_t>(size));
    in.read(text.data(), static_cast<std::streamsize>(size));
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return "cannot be read";
    return {};
}

bool is_inside(const ContentFolder& folder, const fs::path& real) {
    // Compared by whole elements, not by string prefix: with root /a/content, /a/content2/x gives
    // ../content2/x and is outside. An empty result means no relative path exists.
    const fs::path relative = real.lexically_relative(folder.root);
    return !relative.empty() && *relative.begin() != "..";
}

std::string read_folder_file(const ContentFolder& folder, const fs::path& path, std::uintmax_t max_bytes,
                             std::string& text) {
    std::error_code ec;
    // Weakly canonical, so a missing file still resolves and gets its own message from
    // read_small_file. The resolved path is the one read, so what is opened is what was checked.
    const fs::path real = fs::weakly_canonical(path, ec);
    if (ec) return "cannot be read";
    if (!is_inside(folder, real)) return basics::format("leads outside the content folder {}; refused", folder.label);
    return read_small_file(real, max_bytes, text);
}

std::vector<std::pair<std::string, std::string>> list_folder_files(const ContentFolder& folder, const fs::path& dir,
                                                                   std::span<const std::string_view> extensions,
                                                                   const std::string& label,
                                                                   std::vector<std::string>& problems) {
    std::vector<std::pair<std::string, std::string>> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return files;
    // A plain file of a folder that is itself inside is inside: only links
    // (and what the listing could not tell) are followed, so that listing
    // thousands of scenes costs no call per file.
    const fs::path real_dir = fs::weakly_canonical(dir, ec);
    const bool dir_inside = !ec && (real_dir == folder.root || is_inside(folder, real_dir));
    // Names as strings: sorting and splitting thousands of paths costs more
    // than listing them.
    std::vector<std::pair<std::string, bool>> entries;  // file name, known to be a plain file
    // Failure midway ends the loop but keeps the entries already gathered, so a problem and a
    // partial list can come back together.
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code link_ec, file_ec;  // both answered from the listing itself where it can
        const bool plain = !it->is_symlink(link_ec) && it->is_regular_file(file_ec) && !link_ec && !file_ec;
        entries.emplace_back(it->path().filename().string(), dir_inside && plain);
    }
    if (ec) problems.push_back(basics::format("{}: cannot be read", label));
    // Directory order is unspecified; sorting keeps files and problems in a stable order.
    std::sort(entries.begin(), entries.end());
    const std::string dir_name = dir.string();
    const std::string_view separator = !dir_name.empty() && dir_name.back() == '/' ? "" : "/";
    for (const auto& [file_name, plain] : entries) {
        const std::size_t dot = file_name.rfind('.');
        // The extension keeps its dot: a.b.json gives .json, while a name like .json counts as
        // having none.
        const std::string_view ext =
            dot == std::string::npos || dot == 0 ? std::string_view() : std::string_view(file_name).substr(dot);
        if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
        std::string path = dir_name;
        path += separator;
        path += file_name;
        if (plain) {
            files.emplace_back(file_name, std::move(path));
            continue;
        }
        const std::string shown = basics::format("{}/{}", label, file_name);
        const fs::path real = fs::weakly_canonical(path, ec);
        if (ec || !is_inside(folder, real)) {
            problems.push_back(basics::format("{}: leads outside the content folder {}; refused", shown, folder.label));
            continue;
        }
        if (!fs::is_regular_file(real, ec)) {
            problems.push_back(basics::format("{}: not a file", shown));
            continue;
        }
        // The unresolved path is kept, so reading a link must go through read_folder_file to be
        // checked again.
        files.emplace_back(file_name, std::move(path));
    }
    return files;
}

}  // namespace cr::content
