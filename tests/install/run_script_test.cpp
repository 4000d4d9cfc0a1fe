// scripts/run.sh in a copy of the project whose build steps and editor are stand-ins:
// one line a step with the rest in the log it names, only the editor's targets built,
// and the editor started on the caller's arguments in the caller's folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/driver_run.h"

namespace chromaforger::test_support {
namespace {

namespace fs = std::filesystem;

void WriteScript(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "#!/bin/sh\n" << text;
  fs::permissions(path, fs::perms(0755));
}

class RunScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Project() / "scripts");
    fs::copy_file(CHROMAFORGER_RUN_SCRIPT, Project() / "scripts/run.sh");
    WriteScript(Project() / "scripts/install-deps.sh", "echo \"packages: $*\"\n");
    WriteScript(Tools() / "nproc", "echo 3\n");
    // cmake writes its words to the log, as it would its compiler lines.
    WriteScript(Tools() / "cmake", "echo \"cmake $*\" >>\"" + Calls().string() + "\"\n" +
                                       "echo compiling\n" + "[ ! -e \"" + Fails().string() +
                                       "\" ] || { echo 'error: it broke'; exit 1; }\n");
    WriteScript(Project() / "build/bin/chromaforger",
                "pwd\nfor word in \"$@\"; do echo \"[$word]\"; done\n");
    fs::create_directories(Project() / "build/run");
    fs::create_directories(Caller());
  }

  fs::path Project() const { return dir_.path() / "project"; }
  fs::path Tools() const { return dir_.path() / "tools"; }
  fs::path Caller() const { return dir_.path() / "caller"; }
  fs::path Calls() const { return dir_.path() / "cmake-calls.txt"; }
  fs::path Fails() const { return dir_.path() / "cmake-fails"; }
  fs::path Log() const { return Project() / "build/run.log"; }

  DriverResult Run(const std::vector<std::string>& arguments) const {
    std::vector<std::string> words = {"../project/scripts/run.sh"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return RunProgram("/bin/bash", Caller(), words,
                      {"PATH=" + Tools().string() + ":" + std::getenv("PATH")});
  }

  std::string Steps() const {
    return "run.sh: installing the packages the build needs\n"
           "run.sh: configuring the build\n"
           "run.sh: building the editor (log: " +
           Log().string() + ")\n";
  }

  SharedTempDir dir_;
};

TEST_F(RunScriptTest, StartsTheEditorOnTheArgumentsAsTypedInTheCallersFolder) {
  const DriverResult result = Run({"../roms/GAME.GB", "two words.gb", ""});
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(result.output,
            Steps() + Caller().string() + "\n[../roms/GAME.GB]\n[two words.gb]\n[]\n");
  EXPECT_EQ(ReadFileText(Calls()),
            "cmake --preset develop\n"
            "cmake --build --preset develop -j 3 --target chromaforger chromaforger_gameboy\n");
  EXPECT_EQ(ReadFileText(Log()), "packages: build\ncompiling\ncompiling\n");
}

TEST_F(RunScriptTest, WithoutArgumentsStartsTheEditorInTheRunFolder) {
  const DriverResult result = Run({});
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(result.output, Steps() + (Project() / "build/run").string() + "\n");
}

TEST_F(RunScriptTest, AFailedStepShowsTheEndOfTheLogAndStartsNothing) {
  std::ofstream(Fails()).put('\n');
  const DriverResult result = Run({"GAME.GB"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.output,
            "run.sh: installing the packages the build needs\nrun.sh: configuring the build\n");
  EXPECT_EQ(result.errors, "run.sh: configuring the build failed; the last lines of " +
                               Log().string() + ":\npackages: build\ncompiling\nerror: it broke\n");
}

}  // namespace
}  // namespace chromaforger::test_support
