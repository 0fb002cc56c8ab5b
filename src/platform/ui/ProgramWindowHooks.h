#pragma once
// What the device windows and the timing screens ask of the program's own
// windows, which sit above them: the main window and the About box fill
// these when they are made. Unset hooks answer "none".

#include <QString>
#include <functional>
#include <optional>

class QWidget;

struct ProgramWindowHooksType {
  // The main window, as parent of the timing screens and for its title;
  // null while there is none.
  std::function<QWidget*()> MainWindow;
  // The About box's version label text; nullopt while there is no About box.
  std::function<std::optional<QString>()> AboutVersionText;
};
extern ProgramWindowHooksType ProgramWindowHooks;

// The main window, or null while there is none or the hook is unset.
QWidget* ProgramMainWindow();
// The About box's version label text, or nullopt.
std::optional<QString> ProgramAboutVersionText();
