// The main window laid out for the race options.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "core/ErrorLog.h"
#include "devices/TimingHub.h"
#include "mainwindow/HeaderLayout.h"
#include "mainwindow/ui/CompGrid.h"
#include "mainwindow/ui/HeaderPage.h"
#include "mainwindow/ui/Main.h"

namespace {
const QString kUnit = QStringLiteral("Main");

QWidget* topLevelNamed(const QString& name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == name) return w;
  return nullptr;
}

void applyTo(QObject* target, const ControlState& s) {
  if (auto* a = qobject_cast<QAction*>(target)) {
    if (s.Visible) a->setVisible(*s.Visible);
    if (s.Enabled) a->setEnabled(*s.Enabled);
    if (s.Caption) a->setText(*s.Caption);
    return;
  }
  auto* w = qobject_cast<QWidget*>(target);
  if (!w) return;
  if (s.Visible) w->setVisible(*s.Visible);
  if (s.Enabled) w->setEnabled(*s.Enabled);
  if (!s.Caption) return;
  if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(*s.Caption);
  else if (auto* b = qobject_cast<QAbstractButton*>(w))
    b->setText(*s.Caption);
  else if (auto* g = qobject_cast<QGroupBox*>(w))
    g->setTitle(*s.Caption);
}

// Controls and menu items are found by name, so a window or item that
// another part of the program has not built yet is simply left out.
void applyStates(QObject* mainForm, const std::vector<ControlState>& states) {
  QWidget* editComp = topLevelNamed(QStringLiteral("EditCompForm"));
  QWidget* blockEdit = topLevelNamed(QStringLiteral("BlockEditForm"));
  for (const ControlState& s : states) {
    QObject* root = s.Form == LayoutForm::Main ? mainForm : s.Form == LayoutForm::EditComp ? editComp : blockEdit;
    if (!root) continue;
    for (QObject* target : root->findChildren<QObject*>(s.Name)) applyTo(target, s);
  }
}

bool hookSays(const std::function<bool()>& hook) { return hook && hook(); }
}  // namespace

void TMainForm::SetStuffBasedOnHeader() {
  try {
    applyStates(this, HeaderLayoutStates(hookSays(HeaderLayoutHooks.DakAvailable),
                                         TimingHub.IsAPrintingTimer()));
    // The input mapping needs its dialog.
    HeaderControls->MappingButton->setEnabled(bool(HeaderLayoutHooks.RunInputMapping));
    SetTimingCommandAvailability();
    SetGridColumnsForRaceType();
  } catch (...) {
    LogCurrentException(kUnit, 2150);
  }
}

void TMainForm::SetTimingMenuAvailability() {
  try {
    applyStates(this, TimingMenuStates());
    SetTimingCommandAvailability();
  } catch (...) {
    LogCurrentException(kUnit, 2151);
  }
}

void TMainForm::Course1Name(QString& Name) { ::Course1Name(Name); }
void TMainForm::Course2Name(QString& Name) { ::Course2Name(Name); }

void TMainForm::MappingButtonClick() { RunMappingDialog(); }
