/*
 * Keeps one help window for the differential screen, made at the first call and then reused, so
 * the parent given by a later call has no effect.
 */
#include "timing/ui/DifferentialHelp.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>

#include "platform/ui/DesignFont.h"
#include "ui_DifferentialHelp.h"

TDifferentialHelpForm* DifferentialHelpForm = nullptr;

TDifferentialHelpForm::TDifferentialHelpForm(QWidget* parent)
    : QDialog(parent, Qt::Tool), ui(std::make_unique<Ui::TDifferentialHelpForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  Memo1 = ui->Memo1;
}

TDifferentialHelpForm::~TDifferentialHelpForm() {
  // Lets the next ShowDifferentialHelp make a new window after the parent has deleted this one.
  if (DifferentialHelpForm == this) DifferentialHelpForm = nullptr;
}

void ShowDifferentialHelp(QWidget* parent) {
  if (DifferentialHelpForm == nullptr) DifferentialHelpForm = new TDifferentialHelpForm(parent);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    DifferentialHelpForm->move(screen->availableGeometry().center() - DifferentialHelpForm->rect().center());
  DifferentialHelpForm->show();
  DifferentialHelpForm->raise();
}
