// What the timing screens and the sort menu reach of the main window's
// competitor editing: the editor on one competitor, the new-competitor loop,
// editing in the grid, and the split-sort dialog of the reports.

#include <QWidget>

#include "core/GeneralLib.h"
#include "mainwindow/CompCommands.h"
#include "mainwindow/ui/CompGrid.h"
#include "mainwindow/ui/EditComp.h"
#include "mainwindow/ui/Main.h"
#include "platform/Dialogs.h"
#include "reports/ui/IntermediateSort.h"
#include "timing/DualCourse.h"
#include "timing/DualDragCourse.h"
#include "timing/SingleCourse.h"
#include "timing/XCTiming.h"
#include "timing/ui/XCTiming.h"

namespace {
// The editor on one competitor slot, modal; read back on OK and on its
// "&New Comp" (the callers stamp the competitor and run the new loop).
int32_t EditOneCompetitor(QWidget* owner, int32_t slot) {
  if (slot < 1 || slot > Race.NumComps) return mrCancel;
  if (EditCompForm == nullptr) new TEditCompForm(owner);
  TEditCompForm* form = EditCompForm;
  form->Clear();
  form->CompToEditForm(Race.Comps[slot]);
  const int result = form->exec();
  if (result == mrOk || result == mrAll) form->CompFromEditForm(Race.Comps[slot]);
  return result;
}
}  // namespace

void TMainForm::InstallScreenEditing() {
  SingleCourseHooks.EditCompetitor = [this](int32_t slot) { return EditOneCompetitor(this, slot); };
  SingleCourseHooks.NewCompButtonClick = [this] { NewCompButtonClick(nullptr); };
  SingleCourseHooks.EditCompInMainGrid = [this](int32_t slot) {
    if (slot < 1 || slot > Race.NumComps) return;
    if (CompGrid->Data.RowCount() <= slot) CompGrid->Data.SetRowCount(slot + 1);
    CompGrid->SetCurrentRow(slot);
    EditCompClick();
  };
  XCTimingHooks.EditCompetitor = [this](int32_t slot) { return int(EditOneCompetitor(this, slot)); };
  XCTimingHooks.NewCompButtonClick = [this] { NewCompButtonClick(nullptr); };
  for (DualCourseHooksType* dual : {static_cast<DualCourseHooksType*>(&DualCourseHooks),
                                    static_cast<DualCourseHooksType*>(&DualDragCourseHooks)}) {
    dual->EditCompetitor = [this](int32_t slot) { return EditOneCompetitor(this, slot); };
    dual->NewCompButtonClick = [this] { NewCompButtonClick(nullptr); };
  }
  XCTimingWindowHooks.PopulateCustomReportMenus = [this](QMenu* print, QMenu* edit) {
    PopulateScreenCustomReportMenus(print, edit);
  };
  XCTimingWindowHooks.NewCustomReport = [this] { DesignNew1Click(); };
  CompCommandHooks.IntermediateSort = [this](QString& code) {
    if (IntermediateSortForm == nullptr) IntermediateSortForm = new TIntermediateSortForm(this);
    if (IntermediateSortForm->exec() != QDialog::Accepted) return false;
    code = IntermediateSortForm->SortSelection;
    return !code.isEmpty();
  };
}

void TMainForm::ReleaseScreenEditing() {
  // The hooks hold this window; a screen outliving it must find them unset.
  SingleCourseHooks.EditCompetitor = nullptr;
  SingleCourseHooks.NewCompButtonClick = nullptr;
  SingleCourseHooks.EditCompInMainGrid = nullptr;
  XCTimingHooks.EditCompetitor = nullptr;
  XCTimingHooks.NewCompButtonClick = nullptr;
  for (DualCourseHooksType* dual : {static_cast<DualCourseHooksType*>(&DualCourseHooks),
                                    static_cast<DualCourseHooksType*>(&DualDragCourseHooks)}) {
    dual->EditCompetitor = nullptr;
    dual->NewCompButtonClick = nullptr;
  }
  XCTimingWindowHooks.PopulateCustomReportMenus = nullptr;
  XCTimingWindowHooks.NewCustomReport = nullptr;
  CompCommandHooks.IntermediateSort = nullptr;
}
