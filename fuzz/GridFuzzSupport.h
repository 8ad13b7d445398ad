#pragma once
// Shared by the grid's file-reader fuzz targets (with FillStream of FuzzSupport.h): the
// application object started once on the offscreen platform, a temporary folder for readers
// that take a file name, and a fresh grid per input whose size must stay within the grid's
// limits after any load.

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "grid/AdvGrid.h"
#include "platform/ui/Forms.h"
#include "testing/TempFolder.h"

inline void StartGridApp() {
  static bool started = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Warnings about damaged input would bury the fuzzer's own output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    Application->Initialize();
    return true;
  }();
  (void)started;
}

// The folder lives as long as the process and goes with it.
inline const TempFolder& FuzzFolder() {
  static TempFolder folder;
  return folder;
}

// Writes the bytes to a file of the folder; its full name.
inline String FuzzFile(const std::string& Name, const uint8_t* Data, size_t Size) {
  FuzzFolder().Write(Name, std::string(reinterpret_cast<const char*>(Data), Size));
  return FuzzFolder().FileS(Name);
}

// A grid without a parent window, so nothing is shown.
inline std::unique_ptr<DEreDuzeroVaro> FuzzGrid() { return std::make_unique<DEreDuzeroVaro>(nullptr); }

// A load may refuse its input with an error, but never leaves the grid beyond its limits.
inline void CheckGridLimits(DEreDuzeroVaro& Grid) {
  if (Grid.ColCount() < 0 || Grid.ColCount() > DEreDuzeroVaro::GridMaxColCount || Grid.RowCount() < 0 ||
      Grid.RowCount() > DEreDuzeroVaro::GridMaxRowCount)
    __builtin_trap();
}
