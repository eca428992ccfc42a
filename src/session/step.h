// The entry steps of the program. Each step runs, then names the step that
// follows; the loop in program.cc runs them one after another.
#pragma once

namespace kinrow {

enum class Step {
  TitleScreen,
  FreshDataSet,       // three empty lines, DataPath forgotten, then the prompt
  DataPathPrompt,     // the prompt again, below what is on the screen
  DataSetCheck,
  DataNotFoundPrompt,
  DataNotFoundKey,    // the R/Q key wait, after the message or the "Path " message
  IndexStep,
  MainMenu,
  DescendantChart,    // after the MainMenu's D and the RIN numbers question
  AhnentafelChart,    // after the MainMenu's A and the RIN numbers question
  EndMenu,
  KeepOrEraseQuestion,
  QuitProgram,
};

}  // namespace kinrow
