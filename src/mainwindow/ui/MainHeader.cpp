// The main window laid out for the race options.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <optional>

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
// Every object under root by its name, in the order findChildren gives
// them. A layout names hundreds of controls, and a search of the main
// window's whole tree for each of them was most of a layout's cost.
class NamedChildren {
 public:
  explicit NamedChildren(QObject* root) {
    if (!root) return;
    for (QObject* o : root->findChildren<QObject*>()) {
      const QString name = o->objectName();
      if (!name.isEmpty()) byName_[name].append(o);
    }
  }
  QList<QObject*> operator[](const QString& name) const { return byName_.value(name); }

 private:
  QHash<QString, QList<QObject*>> byName_;
};

void applyStates(QObject* mainForm, const std::vector<ControlState>& states) {
  QWidget* editComp = topLevelNamed(QStringLiteral("EditCompForm"));
  QWidget* blockEdit = topLevelNamed(QStringLiteral("BlockEditForm"));
  std::optional<NamedChildren> named[3];
  for (const ControlState& s : states) {
    const int form = s.Form == LayoutForm::Main ? 0 : s.Form == LayoutForm::EditComp ? 1 : 2;
    QObject* root = form == 0 ? mainForm : form == 1 ? editComp : blockEdit;
    if (!root) continue;
    if (!named[form]) named[form].emplace(root);
    // An empty name matches every object, as findChildren has it.
    const QList<QObject*> targets = s.Name.isEmpty() ? root->findChildren<QObject*>() : (*named[form])[s.Name];
    for (QObject* target : targets) applyTo(target, s);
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
