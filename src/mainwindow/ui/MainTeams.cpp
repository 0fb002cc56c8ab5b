// The main window's team scoring: the team group's handlers, the method
// panels, the once-a-second pass, the ghost label and the team reports.

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "core/ErrorLog.h"
#include "core/RaceFile.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "mainwindow/ui/CompGrid.h"
#include "mainwindow/ui/HeaderPage.h"
#include "mainwindow/ui/Main.h"
#include "platform/Dialogs.h"
#include "reports/TeamReports.h"
#include "reports/TeamScoring.h"
#include "reports/ui/MITeamSelection.h"
#include "reports/ui/PACRATPoints.h"
#include "reports/ui/PointsSystem.h"
#include "reports/ui/Print.h"
#include "reports/ui/TeamScoring.h"
#include "ui_Main.h"

namespace {
// Shared with MainSkarvo.cpp as the unit name in the log; the numbers 5140 and 5141 point to the
// handlers here.
const char* const kUnit = "Main";

// Keeps the ghost label on the level of the page's bottom row, clear of the
// grid's headings; the window's resize handler moves it across.
class GhostLabelKeeper : public QObject {
 public:
  // A child of the label, so it is deleted with it, and Qt then drops the event filter by itself.
  GhostLabelKeeper(QLabel* label, QWidget* row) : QObject(label), label_(label), row_(row) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Queued, so the label is moved after the row's event has been handled and not in the middle
    // of it.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show)
      QMetaObject::invokeMethod(this, [this] { place(); }, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
  }
  // Centres the label on the row's height and leaves its x alone. With the row's top at 700, a
  // height of 30 and a label 16 high, y becomes 700 + 14 / 2 = 707. geometry() is relative to the
  // parent, so label and row must share one.
  void place() {
    const QRect r = row_->geometry();
    label_->move(label_->x(), r.top() + (r.height() - label_->height()) / 2);
  }

 private:
  QLabel* label_;
  QWidget* row_;
};
}  // namespace

void TMainForm::CreateTeamScoring() {
  // The team windows live for the whole run, as the points table must: the
  // race file reads and writes it.
  if (!PointsSystemForm) PointsSystemForm = new TPointsSystemForm(this);
  if (!PACRATPointsForm) PACRATPointsForm = new TPACRATPointsForm(this);
  if (!TeamScoringForm) TeamScoringForm = new TTeamScoringForm(this);
  USCSAGhostLabel = new QLabel(CompetitorsPage);
  USCSAGhostLabel->setObjectName(QStringLiteral("USCSAGhostLabel"));
  // Only a starting place: the keeper later corrects the height.
  USCSAGhostLabel->setGeometry(width() - 150, 4, 140, 16);
  USCSAGhostLabel->raise();
  if (ExposeButton) {
    auto* keeper = new GhostLabelKeeper(USCSAGhostLabel, ExposeButton);
    ExposeButton->installEventFilter(keeper);
  }
  // Comparing first means that setting the same text again does not touch the label.
  TeamScoringHooks.SetUSCSAGhostLabel = [this](const QString& text) {
    if (USCSAGhostLabel && USCSAGhostLabel->text() != text) USCSAGhostLabel->setText(text);
  };
  connect(TeamTimer, &QTimer::timeout, this, &TMainForm::TeamTimerTimer);
  RaceFileHooks.TeamScoringMethodComboChange = [this] { TeamScoringMethodComboChange(); };
  RaceFileHooks.TeamScoreTotalAverageComboChange = [this] { TeamScoreTotalAverageComboChange(); };
  THeaderControls* h = HeaderControls;
  // Without the header controls the windows, the label, the timer and the race file hooks are
  // still set up; just the header's callbacks and the first pass are left out.
  if (!h) return;
  h->TeamScoringMethodComboChange = [this] { TeamScoringMethodComboChange(); };
  h->TeamScoringCheckBoxClick = [this] { TeamScoringCheckBoxClick(); };
  h->TeamScoreTotalAverageComboChange = [this] { TeamScoreTotalAverageComboChange(); };
  h->UpdateNJGhostsButton = [this] { UpdateNJGhostsButton(); };
  h->PointsSystemButtonClick = [this] { PointsSystemButtonClick(); };
  h->NJGhostsButtonClick = [this] { NJGhostsButtonClick(); };
  h->NJGhostsInfoButtonClick = [this] { NJGhostsInfoButtonClick(); };
  h->PACRATPointsButtonClick = [this] { PACRATPointsButtonClick(); };
  // No click has happened yet, so both handlers are run by hand to bring the team group in line
  // with the options. The method handler comes second because it turns the points button on for
  // the Maine method, which the check box handler may have just turned off.
  TeamScoringCheckBoxClick();
  TeamScoringMethodComboChange();
}

// Must run while the forms still exist, since it asks each for its parent. The global pointers are
// cleared, not deleted; a form with another parent keeps its pointer because this window will not
// delete it.
void TMainForm::ReleaseTeamScoring() {
  RaceFileHooks.TeamScoringMethodComboChange = nullptr;
  RaceFileHooks.TeamScoreTotalAverageComboChange = nullptr;
  TeamScoringHooks.SetUSCSAGhostLabel = nullptr;
  // Owned by this window: Qt deletes them with it.
  if (PointsSystemForm && PointsSystemForm->parent() == this) PointsSystemForm = nullptr;
  if (PACRATPointsForm && PACRATPointsForm->parent() == this) PACRATPointsForm = nullptr;
  if (TeamScoringForm && TeamScoringForm->parent() == this) TeamScoringForm = nullptr;
}

// The same pass runs from the timer and, through the RunPass hook, on demand from
// TeamResults1Click, both with the same DoingTeamCalculation flag.
void TMainForm::TeamTimerTimer() { TeamTimerPass(DoingTeamCalculation); }

void TMainForm::HideTeamPanels() {
  if (!HeaderControls) return;
  for (QWidget* p : HeaderControls->TeamPanels) p->hide();
}

// The panels share one cell of the team group, aligned to its bottom by
// the Designer file; nothing is left to move at start-up but to lay out.
void TMainForm::AlignTeamPanels() {
  if (HeaderControls && HeaderControls->GenericTeamPanel->parentWidget())
    HeaderControls->GenericTeamPanel->parentWidget()->updateGeometry();
}

// Shows the panel that fits the chosen method, applies the method's presets to the options and
// then copies the options back to the controls. It reads the method from RaceOptions, not from the
// combo, so the option has to be set before the call.
void TMainForm::TeamScoringMethodComboChange() {
  try {
    THeaderControls* h = HeaderControls;
    if (!h) return;
    RaceOptionsType& o = RaceOptions;
    const int32_t m = o.TeamScoringMethodCombo;
    h->GenericTeamPanel->setVisible(m == kTeamMethodUserDefined || m == kTeamMethodMaine);
    // Panel k belongs to method k + 1: method 3 shows TeamPanels[2], and a method of 0 or beyond
    // the last panel shows none of them.
    for (int k = 0; k < int(h->TeamPanels.size()); ++k) h->TeamPanels[size_t(k)]->setVisible(m == k + 1);
    ui->MNTeamResults1->setVisible(m == kTeamMethodMN2);
    // Remembered because the presets work on the same options; SetStuffBasedOnHeader is run only
    // if they changed the ranking.
    const int32_t rankBefore = o.RankByClassRadio;
    ApplyTeamMethodPresets(o, ReadingRaceFile);
    if (m == kTeamMethodMaine) h->PointsSystemButton->setEnabled(true);
    if (PointsSystemForm && m == kTeamMethodMaine) PointsSystemForm->ShowTable();
    h->ControlsFromOptions();
    if (o.RankByClassRadio != rankBefore) SetStuffBasedOnHeader();
    UpdateNJGhostsButton();
  } catch (...) {
    LogCurrentException(kUnit, 5140);
  }
}

// Enables the team controls in three steps, each including the one before: scoring on, first rule
// on, second rule on. With scoring and the first rule checked but not the second, i1 is true and
// i2 false, so the first rule's fields open and the second's stay grey. With scoring off all three
// are false, whatever the other boxes say.
void TMainForm::TeamScoringCheckBoxClick() {
  try {
    THeaderControls* h = HeaderControls;
    if (!h) return;
    RaceOptionsType& o = RaceOptions;
    // With the USCSA method a ranking by class of 1 is put back to 0, and the controls and the
    // header's dependants follow before anything is enabled.
    if (o.TeamScoringCheckBox && o.TeamScoringMethodCombo == kTeamMethodUSCSA && o.RankByClassRadio == 1) {
      o.RankByClassRadio = 0;
      h->ControlsFromOptions();
      SetStuffBasedOnHeader();
    }
    const bool t = o.TeamScoringCheckBox;
    const bool i1 = t && o.TeamScoreIncludeCheckBox;
    const bool i2 = i1 && o.TeamScoreInclude2CheckBox;
    o.TeamScoreControlsEnabled = t;
    for (QWidget* w : std::initializer_list<QWidget*>{h->TeamScoreTotalAverageCombo, h->TeamScoreNumCompsCombo,
                                                      h->TeamScoreIncludeCheckBox, h->TeamScoringMethodCombo})
      w->setEnabled(t);
    for (QWidget* w : h->TeamLabels) w->setEnabled(t);
    for (QWidget* w : std::initializer_list<QWidget*>{h->TeamScoreAtLeastCompsCombo, h->TeamScoreClassOptionCombo,
                                                      h->TeamScoreMatchEdit, h->TeamScoreInclude2CheckBox})
      w->setEnabled(i1);
    for (QWidget* w : h->TeamRule1Labels) w->setEnabled(i1);
    for (QWidget* w : std::initializer_list<QWidget*>{h->TeamScoreAtLeastComps2Combo, h->TeamScoreClassOption2Combo,
                                                      h->TeamScoreMatch2Edit})
      w->setEnabled(i2);
    for (QWidget* w : h->TeamRule2Labels) w->setEnabled(i2);
    h->PointsSystemButton->setEnabled(t && ScoringTextUsesPoints(o.TeamScoreTotalAverageCombo));
    UpdateNJGhostsButton();
  } catch (...) {
    LogCurrentException(kUnit, 5141);
  }
}

void TMainForm::TeamScoreTotalAverageComboChange() {
  if (!HeaderControls) return;
  HeaderControls->PointsSystemButton->setEnabled(ScoringTextUsesPoints(RaceOptions.TeamScoreTotalAverageCombo));
  UpdateNJGhostsButton();
}

// Both buttons follow one condition read from RaceOptions, so callers must have written their
// change there first.
void TMainForm::UpdateNJGhostsButton() {
  if (!HeaderControls) return;
  const bool on = NJGhostsButtonVisible(RaceOptions);
  HeaderControls->NJGhostsButton->setVisible(on);
  HeaderControls->NJGhostsInfoButton->setVisible(on);
}

void TMainForm::PointsSystemButtonClick() {
  if (PointsSystemForm) PointsSystemForm->exec();
}

void TMainForm::NJGhostsButtonClick() {
  const int32_t added = AddNJGhosts();
  // Zero is not a failure and is reported as "0 Ghosts added".
  if (added < 0) return;  // logged; the ghosts added until then stay
  MessageDlg(QString::number(added) + QStringLiteral(" Ghosts added"), TMsgDlgType::mtInformation, mbOK);
}

void TMainForm::NJGhostsInfoButtonClick() { MessageDlg(NJGhostsInfoText(), TMsgDlgType::mtInformation, mbOK); }

void TMainForm::PACRATPointsButtonClick() {
  if (PACRATPointsForm) PACRATPointsForm->exec();
}

// Hands TeamResultsCommand the window steps as callbacks, so the command itself needs no window.
// They capture this window and are local to the call.
void TMainForm::TeamResults1Click() {
  TeamResultsCommandHooksType hooks;
  // Without the form this answers false.
  hooks.USSAOptions = [] { return TeamScoringForm && TeamScoringForm->Execute(); };
  hooks.ExcludedTeams = [this] {
    TMITeamSelectionForm selection(this);
    // The dialog's result is not looked at; the teams excluded in it are returned however it was
    // closed.
    selection.exec();
    return selection.ExcludedTeams();
  };
  hooks.RunPass = [this] { TeamTimerTimer(); };
  hooks.ApplySelection = [this](int32_t first, int32_t last) {
    if (CompGrid) CompGrid->SelectRows(first, last);
  };
  hooks.ShowPreview = [] {
    if (PrintForm) PrintForm->exec();
  };
  TeamResultsCommand(hooks);
}

void TMainForm::TeamResults2Click() { TeamResults1Click(); }

void TMainForm::MNTeamResults1Click() {
  // The report is built before the preview opens. The leading :: picks the free functions even if
  // the window has members of the same names.
  PrintReport.MNTeamResults(::StartOfBlock(), ::EndOfBlock());
  if (PrintForm) PrintForm->exec();
}
