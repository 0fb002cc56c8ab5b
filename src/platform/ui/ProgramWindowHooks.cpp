/*
 * Forwards each question to its installed hook, and answers null or nullopt while that hook is
 * empty.
 */
#include "platform/ui/ProgramWindowHooks.h"

ProgramWindowHooksType ProgramWindowHooks;

QWidget* ProgramMainWindow() { return ProgramWindowHooks.MainWindow ? ProgramWindowHooks.MainWindow() : nullptr; }

std::optional<QString> ProgramAboutVersionText() {
  return ProgramWindowHooks.AboutVersionText ? ProgramWindowHooks.AboutVersionText() : std::nullopt;
}
