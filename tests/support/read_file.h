// Files read back whole, as bytes or as lines.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The file's bytes; throws std::runtime_error when it cannot be opened.
std::string ReadFile(const std::filesystem::path& path);

// The text's lines, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// How many times what occurs in text, overlapping occurrences included.
size_t Count(const std::string& text, const std::string& what);
