#include "rom/loader_code.h"

namespace chromaforger {

bool LoadLoaderCode(platform::FileSystem& files, FailureTrap& trap, LoaderCode& code) {
  if (ProbeFile(files, trap, kLoaderCodeFileName) == 1) return false;
  // Reading alone is enough: nothing is ever written to opcode.dat.
  const auto file = files.OpenForInput(kLoaderCodeFileName);
  LoaderCode bytes{};
  if (trap.Step(file != nullptr) && trap.Step(file->Read(bytes))) code = bytes;
  return true;
}

}  // namespace chromaforger
