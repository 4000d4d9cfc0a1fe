// Patch file appliers written for the tests from the formats' public
// descriptions, as the field's patchers apply IPS and BPS files; they share no
// code with the program's writers.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace chromaforger::test_support {

// `source` with every record of the IPS patch written over it, lengthened where
// a record reaches past its end; nullopt for a patch that is not well formed.
std::optional<std::vector<std::uint8_t>> ApplyIps(std::vector<std::uint8_t> source,
                                                  const std::vector<std::uint8_t>& patch);

// The target of a BPS patch; nullopt for a malformed patch or a CRC32 (of the
// source, the target or the patch) that does not match.
std::optional<std::vector<std::uint8_t>> ApplyBps(const std::vector<std::uint8_t>& source,
                                                  const std::vector<std::uint8_t>& patch);

}  // namespace chromaforger::test_support
