#include "web/packed_content.h"

#include <vector>

namespace cr::web {

namespace {

// The lines of a listing, each without its end of line.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

struct Unpacked {
    std::vector<content::PackedFile> content;
    std::vector<ServedFile> served;
};

// The packer writes every line, so a line it did not write is a build of
// mismatched parts: its file is left out, and the content then names what
// is missing.
const Unpacked& unpacked() {
    static const Unpacked files = [] {
        Unpacked u;
        const PackedListing& listing = packed_listing();
        u.content.assign(listing.settings.begin(), listing.settings.end());
        const std::vector<std::string_view> bundles = lines_of(listing.bundles);
        for (std::string_view line : lines_of(listing.files)) {
            const std::size_t space = line.find(' ');
            if (space == std::string_view::npos) continue;
            const std::string_view path = line.substr(space + 1);
            u.content.push_back({path, {}});
            std::size_t n = 0;
            bool number = space > 0;
            for (char c : line.substr(0, space)) {
                number = number && c >= '0' && c <= '9';
                n = n * 10 + static_cast<std::size_t>(c - '0');
            }
            if (number && n < bundles.size()) u.served.push_back({path, bundles[n]});
        }
        return u;
    }();
    return files;
}

}  // namespace

std::span<const content::PackedFile> packed_content() { return unpacked().content; }

std::span<const ServedFile> served_files() { return unpacked().served; }

}  // namespace cr::web
