// Whole files in and out, for tests that set up folders and check what a run left.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace chromaforger::test_support {

using Bytes = std::vector<std::uint8_t>;

// Empty when the file cannot be read.
Bytes ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes);
std::string ReadFileText(const std::filesystem::path& path);

}  // namespace chromaforger::test_support
