// A whole file's bytes, for the tests of every test program (header only:
// it needs nothing but the standard library). A file that cannot be read
// reads as empty, which the test's own checks then catch.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace cr::test {

inline std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace cr::test
