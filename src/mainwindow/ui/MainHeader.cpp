// The main window laid out for the race options.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPointer>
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
// window's whole tree for each of them was most of a layout's cost; a
// race open lays the window out several times over, so the names are
// kept from one layout to the next while no object of the program has
// gained or lost a child since (any such change anywhere gathers them
// again), and a named one gone or renamed is looked for afresh.
class TreeChanges : public QObject {
 public:
  static quint64 Generation() {
    static QPointer<TreeChanges> watcher;
    if (!watcher && QCoreApplication::instance()) {
      watcher = new TreeChanges(QCoreApplication::instance());
      QCoreApplication::instance()->installEventFilter(watcher);
    }
    // With nobody watching, nothing kept may pass for current.
    return watcher ? watcher->generation_ : ++next_;
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved) generation_ = ++next_;
    return false;
  }

 private:
  using QObject::QObject;
  // One count for every watcher there has been, so that no number repeats.
  static inline quint64 next_ = 0;
  quint64 generation_ = ++next_;
};

class NamedChildren {
 public:
  QList<QObject*> find(QObject* root, const QString& name) {
    if (root != root_ || generation_ != TreeChanges::Generation()) gather(root);
    const QList<QPointer<QObject>> kept = byName_.value(name);
    QList<QObject*> found;
    found.reserve(kept.size());
    for (const QPointer<QObject>& o : kept) {
      if (!o || o->objectName() != name) {
        gather(root);
        return find(root, name);
      }
      found.append(o.data());
    }
    return found;
  }

 private:
  void gather(QObject* root) {
    byName_.clear();
    root_ = root;
    generation_ = TreeChanges::Generation();
    collect(root);
  }
  // Depth first, each object before its children, as findChildren goes.
  void collect(const QObject* parent) {
    for (QObject* o : parent->children()) {
      QString name = o->objectName();
      if (!name.isEmpty()) byName_[std::move(name)].append(o);
      collect(o);
    }
  }
  QPointer<QObject> root_;
  quint64 generation_ = 0;
  QHash<QString, QList<QPointer<QObject>>> byName_;
};

void applyStates(QObject* mainForm, const std::vector<ControlState>& states) {
  static NamedChildren named[3];
  QWidget* editComp = topLevelNamed(QStringLiteral("EditCompForm"));
  QWidget* blockEdit = topLevelNamed(QStringLiteral("BlockEditForm"));
  for (const ControlState& s : states) {
    const int form = s.Form == LayoutForm::Main ? 0 : s.Form == LayoutForm::EditComp ? 1 : 2;
    QObject* root = form == 0 ? mainForm : form == 1 ? editComp : blockEdit;
    if (!root) continue;
    // An empty name matches every object, as findChildren has it.
    const QList<QObject*> targets = s.Name.isEmpty() ? root->findChildren<QObject*>() : named[form].find(root, s.Name);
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
