#include "app/chromaforger.h"

#include <optional>
#include <string>

#include "palette/palette_history.h"
#include "palette/palette_table.h"
#include "platform/pc_keys.h"
#include "rom/failure_trap.h"
#include "rom/loader_code.h"
#include "ui/color_entry.h"
#include "ui/display.h"
#include "ui/editor_screen.h"
#include "ui/mouse.h"
#include "ui/palette_files.h"
#include "ui/patch_rom.h"
#include "ui/readout.h"
#include "ui/screen_rows.h"

namespace chromaforger {
namespace {

// The state that the whole run shares.
struct Program {
  Program(platform::Platform& host, const StartOptions& options)
      : platform(host),
        palette_table(options.palette_table),
        rom_name(options.rom_name),
        shades(options.shades_choice ? options.shades_choice
                                     : [shades = options.shades] { return shades; }),
        patch_policy{.any_entry = options.any_entry},
        on_palette_change(options.on_palette_change) {}

  platform::Platform& platform;
  PaletteTable palette_table;
  LoaderCode loader_code{};
  FailureTrap failure_trap;
  std::string rom_name;
  std::function<bool()> shades;
  PatchPolicy patch_policy;
  Selection selection;
  MouseRegisters mouse_registers;
  std::string mouse_shim;
  std::string last_key;
  std::function<void(const PaletteTable&)> on_palette_change;
  // The keys beside the written ones: the palette file name that L and S type,
  // the changes Ctrl+Z takes back, the palette Ctrl+C copied.
  std::string palette_file_name;
  PaletteHistory history;
  std::optional<PaletteTable::Palette> copied_palette;
};

void TellPaletteChange(const Program& program) {
  if (program.on_palette_change) program.on_palette_change(program.palette_table);
}

void CallMouse(Program& program, std::int16_t function, std::int16_t build_flag) {
  program.mouse_registers.function = function;
  MouseCall(program.platform, program.mouse_registers, program.mouse_shim, build_flag);
}

void ReadLastKey(Program& program) {
  program.last_key = platform::UpperCase(program.platform.ReadKey());
}

void StartEditor(Program& program) {
  platform::Platform& platform = program.platform;
  platform.EnterGraphicsMode();
  platform.PrintLine("Loading palette...");
  SyncPalette(platform, program.palette_table);
  TellPaletteChange(program);
  platform.ClearScreen();
  CallMouse(program, platform::kShowPointer, 1);
  CallMouse(program, platform::kHidePointer, 0);
  DrawEditor(platform);
  CallMouse(program, platform::kShowPointer, 0);
}

// The cells show the table and the preview follows it.
void ShowTable(Program& program) {
  SyncPalette(program.platform, program.palette_table);
  TellPaletteChange(program);
}

// A change that Ctrl+Z can take back.
void ChangeTable(Program& program, const PaletteTable& changed) {
  program.history.Record(program.palette_table, changed);
  program.palette_table = changed;
  ShowTable(program);
}

bool IsControlKey(const std::string& key, char letter) {
  return key == platform::ControlKeyText(letter);
}

// Ctrl+C and Ctrl+V act on the palette whose row of cells was under the pointer
// when the key came: at the last reading, as the pass acts on its key first.
void RunPaletteCopy(Program& program, bool copy) {
  const MouseRegisters& mouse = program.mouse_registers;
  const auto cell = CellUnderPointer(mouse.horizontal, mouse.vertical);
  if (!cell) return;
  if (copy) {
    program.copied_palette = program.palette_table.GetPalette(cell->SelectedPalette);
  } else if (program.copied_palette) {
    PaletteTable pasted = program.palette_table;
    pasted.SetPalette(cell->SelectedPalette, *program.copied_palette);
    ChangeTable(program, pasted);
  }
}

void RunKeyCommand(Program& program) {
  const std::string& key = program.last_key;
  if (key == "P") {
    PatchRom(program.platform, program.failure_trap, program.rom_name, program.palette_table,
             program.loader_code, program.shades(), program.patch_policy);
  } else if (key == "L") {
    if (const auto loaded = LoadPalettes(program.platform, program.palette_file_name)) {
      ChangeTable(program, *loaded);
    }
  } else if (key == "S") {
    SavePalettes(program.platform, program.palette_file_name, program.palette_table);
  } else if (IsControlKey(key, 'z')) {
    if (program.history.Undo(program.palette_table)) ShowTable(program);
  } else if (IsControlKey(key, 'y')) {
    if (program.history.Redo(program.palette_table)) ShowTable(program);
  } else if (IsControlKey(key, 'c') || IsControlKey(key, 'v')) {
    RunPaletteCopy(program, IsControlKey(key, 'c'));
  }
}

void EditColor(Program& program) {
  const PaletteTable before = program.palette_table;
  EditSelectedColor(program.platform, program.selection, program.palette_table);
  program.history.Record(before, program.palette_table);
  TellPaletteChange(program);
}

void RunPass(Program& program) {
  ReadLastKey(program);
  RunKeyCommand(program);
  CallMouse(program, platform::kReadPointer, 0);
  const MouseRegisters& mouse = program.mouse_registers;
  if (!SelectUnderPointer(mouse.horizontal, mouse.vertical, program.selection)) return;
  ShowReadout(program.platform, program.selection, program.palette_table);
  if (mouse.left_button != 0) EditColor(program);
}

// Returns true when the user answers Y.
bool AskToQuit(Program& program) {
  platform::Platform& platform = program.platform;
  PrintLineAt(platform, kStatusRow, kColorRed, "Sure you want to quit (Y/N)?");
  // Closing the window while the question shows answers it.
  platform.SetQuitQuestionShowing(true);
  while (program.last_key != "Y" && program.last_key != "N") ReadLastKey(program);
  if (program.last_key == "Y") return true;
  platform.SetQuitQuestionShowing(false);
  PrintLineAt(platform, kStatusRow, kColorGrey, "Click a color to edit it      ");
  platform.SetTextColor(kColorWhite);
  return false;
}

void NoteUnusableLoader(const StartOptions& options, const LoaderCodeFile& file,
                        const LoaderCode& code) {
  const auto fault = LoaderCodeFault(file, code);
  if (fault && options.on_note) options.on_note(*fault + ": games patched with it will not start");
}

int ShutDown(platform::Platform& platform) {
  platform.SetTextColor(kColorGrey);
  platform.LeaveGraphicsMode();
  platform.PrintLine(kFarewellTitle);
  platform.PrintLine(kFarewellLine);
  platform.EndProgram(0);
  return 0;
}

}  // namespace

int RunChromaforger(platform::Platform& platform, const StartOptions& options) {
  Program program{platform, options};
  platform.PrintLine("Loading code...");
  const auto loader_file = LoadLoaderCode(platform.files(), program.failure_trap,
                                          program.loader_code, options.installed_loader_code);
  if (!loader_file) {
    platform.PrintLine("opcode.dat not found");
    platform.PrintLine("Chromaforger will not work without missing file");
    platform.EndProgram(0);
    return 0;
  }
  NoteUnusableLoader(options, *loader_file, program.loader_code);
  StartEditor(program);
  try {
    do {
      while (program.last_key != platform::kEscapeKey) RunPass(program);
    } while (!AskToQuit(program));
  } catch (const platform::EndRequested&) {
    // The system asked the program to end: whatever waited for keys is left as it stood.
  }
  return ShutDown(platform);
}

}  // namespace chromaforger
