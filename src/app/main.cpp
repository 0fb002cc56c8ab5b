// The program block: one running copy, one application, the program's
// windows, then the event loop until the main window closes.

#include <QApplication>
#include <QFile>
#include <memory>

#include "core/ErrorLog.h"
#include "mainwindow/ui/Main.h"
#include "mainwindow/ui/ProgramWindows.h"
#include "online/KestruneID.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/SingleInstance.h"
#include "platform/ui/NorrvikApplication.h"
#include "platform/ui/WidgetDialogs.h"

namespace {
// For runs with nobody at the screen (the program's own start-up tests):
// when NORRVIK_DIALOG_TRANSCRIPT names a file, every message box is written
// to it, one line each, and gets the most cautious answer instead of
// waiting for a click. Input boxes and file dialogs are cancelled.
void InstallDialogTranscript(const QString& fileName) {
  SetDialogHandler(CautiousDialogHandler([fileName](const QString& text) {
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
      file.write(text.toUtf8() + '\n');
      file.flush();
    }
  }));
}
}  // namespace

int main(int argc, char* argv[]) {
  // Message boxes need the application object, so it comes first.
  TNorrvikApplication app(argc, argv);
  const QString transcript = qEnvironmentVariable("NORRVIK_DIALOG_TRANSCRIPT");
  if (transcript.isEmpty())
    InstallWidgetDialogs();
  else
    InstallDialogTranscript(transcript);
  InitErrorLog();

  // The guard is taken before anything of the settings is read or written:
  // a refused start changes nothing.
  TSingleInstance instance;
  if (!instance.TryAcquire()) {
    MessageDlg(QStringLiteral("Norrvik Software\r\rProgram is already running. You can not start more than one instance"),
               TMsgDlgType::mtError, mbOK);
    return 0;
  }
  if (!instance.UnguardedReason().isEmpty()) {
    // Better a second copy than no timing at all; the log says why the
    // guard is missing. The log is not switched on yet, so this entry is
    // written as start-up's own failures are.
    const bool enabled = ErrorLogEnabled;
    ErrorLogEnabled = true;
    WriteErrorLog(QStringLiteral("SingleInstance"), 1, instance.UnguardedReason());
    ErrorLogEnabled = enabled;
    qWarning("%s", qPrintable(instance.UnguardedReason()));
  }
  EnsureInstallationID();

  QApplication::setApplicationName(QStringLiteral("Norrvik Velbrand!"));
  QApplication::setOrganizationName(QStringLiteral("Kestrune"));

  // Every window of the program, in its fixed order; the main window owns
  // the others and is the one whose closing ends the program. The timing
  // hub must exist before the main window's first showing reads the
  // settings, which hands it the timing settings.
  auto mainForm = std::make_unique<TMainForm>();
  MainForm = mainForm.get();
  CreateProgramWindows(MainForm);

  MainForm->show();
  // A request to end made during the main window's first showing comes
  // before the loop; it ends the program without entering it.
  if (!ApplicationTerminated()) app.exec();

  ForgetProgramWindows();
  MainForm = nullptr;
  mainForm.reset();
  return 0;
}
