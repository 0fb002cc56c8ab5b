// The File menu's import and export commands.

#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "mainwindow/ui/Export.h"
#include "mainwindow/ui/Import.h"
#include "mainwindow/ui/Main.h"
#include "platform/Dialogs.h"

namespace {
// Each command runs its dialog as a modal local object and logs anything thrown under its own
// code, so an exception does not escape into the event loop.
const QString kUnit = QStringLiteral("Main");
}

void TMainForm::Import1Click() {
  try {
    TImportForm form(this);
    form.exec();
  } catch (...) {
    LogCurrentException(kUnit, 2401);
  }
}

void TMainForm::Export1Click() {
  try {
    if (Race.NumComps < 1) {
      MessageDlg(QStringLiteral("Export\r\rNo competitors in race yet!"), TMsgDlgType::mtWarning, mbOK);
      return;
    }
    TExportForm form(this);
    // The dialog needs the block's bounds before exec.
    form.Start = StartOfBlock();
    form.Fini = EndOfBlock();
    form.exec();
  } catch (...) {
    LogCurrentException(kUnit, 2402);
  }
}
