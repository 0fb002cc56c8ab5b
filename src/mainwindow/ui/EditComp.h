#pragma once
// "Edit Competitor": one competitor's identity, address, class, team,
// custom fields, USCSA number, live-results login and runs. The caller
// fills it (Clear, CompToEditForm), shows it modally and on OK (1) or
// "&New Comp" (12) copies it back (CompFromEditForm) and stamps the
// competitor; Cancel (2) discards everything, run edits included.
//
// The copy back writes only what the operator changed while the editor was
// open: a timing screen may record a finish for this competitor meanwhile,
// and that finish must survive the editor's OK. For the same reason OK
// looks again whether the racer is on course: the bib then stays the one
// the screen times, and the run under way stays the screen's.

#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/GeneralLib.h"
#include "mainwindow/EditCompRules.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;
class TextGrid;
class TSKIDLookup;
class TTimeOptionsForm;
class TEditTimeForm;
class TEditTODForm;
class TEditTODIntermediatesForm;
namespace Ui {
class TEditCompForm;
}

class TEditCompForm : public QDialog {
  Q_OBJECT
 public:
  explicit TEditCompForm(QWidget* parent = nullptr);
  ~TEditCompForm() override;

  // ---- public fields
  QString OriginalBib;
  EditRunList TimeData;
  bool WantNext = false;
  bool WantPrevious = false;
  int32_t SKLoginIDSave = 0;

  // ---- controls
  QWidget* EditPanel;
  QLabel* BibLabel;
  QLineEdit* BibEdit;
  QLabel* NoTimesLabel;
  QLineEdit* LastNameEdit;
  QLineEdit* FirstNameEdit;
  QLineEdit* InitialEdit;
  QLineEdit* AddressEdit;
  QLineEdit* CityEdit;
  QComboBox* StateCombo;
  QLineEdit* ZipEdit;
  QComboBox* CountryCombo;
  QLineEdit* EMailEdit;
  QComboBox* GenderCombo;
  QComboBox* DistanceCombo;
  QLabel* MemberLabel;
  QLineEdit* MemberEdit;
  QPushButton* USCSAHelpButton;
  QLineEdit* BirthdateEdit;
  QLineEdit* AgeEdit;
  QComboBox* ClassCombo;
  QComboBox* TeamCombo;
  QComboBox* IntermediatesComboBox;
  QPushButton* IntermediatesHelpButton;
  QLineEdit* SKIDEdit;
  QPushButton* SKIDButton;
  QLineEdit* CustomEdit[7] = {};  // 1..6
  QLabel* CustomLabel[7] = {};
  QLabel* HintLabel;
  QGroupBox* USCSAMatchBox;
  QTableView* MatchGrid;
  QTableView* ResultGrid;
  QLabel* TimesLabel;
  QPushButton* OKButton;
  QPushButton* NewCompButton;
  QPushButton* CancelButton;
  QPushButton* ClearButton;
  QPushButton* PageUpButton;
  QPushButton* PageDownButton;
  // The grids' texts; row 0 holds the headings.
  TextGrid* ResultData;
  TextGrid* MatchData;

  // The run dialogs, alive as long as the editor.
  TTimeOptionsForm* TimeOptionsForm;
  TEditTimeForm* EditTimeForm;
  TEditTODForm* EditTODForm;
  TEditTODIntermediatesForm* EditTODIntermediatesForm;

  // ---- interfaces
  void Clear();
  void CompToEditForm(const CompType& comp);
  void CompFromEditForm(CompType& comp);
  int32_t NumIntermediates() const;
  EditCompFieldsType Fields() const;

  // ---- handlers
  void FormShow();
  // False refuses the close (a bib in use); result is the modal result asked for.
  bool FormCloseQuery(int result);
  void FillResultGrid();
  // A mouse button on grid row r (1-based; runs + 1 is "add"), pos in the grid.
  void ResultGridMouseDown(Qt::MouseButton button, int r, const QPoint& pos);
  void BibEditExit();
  void EMailEditExit();
  void MemberEditExit();
  void LastNameKeyUp();
  void MatchGridClick(int row);
  void ClassComboChange();
  void ClassOrTeamExit();
  void ZipEditChange();
  void StateComboChange();
  void ClearButtonClick();
  void SKIDButtonClick();
  void USCSAHelpButtonClick();
  void IntermediatesHelpButtonClick();
  void MoveToNextField(QWidget* current);
  bool OnCourse() const;
  bool LookupPending() const;

 signals:
  // A live-results ID lookup has ended (its outcome is in the fields).
  void LookupDone();

 public slots:
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setFields(const EditCompFieldsType& f);
  void clearControls();
  void applyLayout();
  void fillLists();
  void editRun(int r, int kind);
  void setLookupBusy(bool busy);
  void lookupFinished(bool ok, const QString& reply, const QString& error);
  void pageButton(QWidget* field, bool down);
  bool fieldKey(QWidget* field, QKeyEvent* key);
  bool uscsa() const;
  // Whether a showing single-course or two-lane screen has this bib on course now.
  bool bibOnCourseNow(const QString& bib) const;
  // The bib the editor opened with stands on a timing screen's course now.
  bool originalBibOnCourse() const;
  // The on-course lock: the label, the bib field and its caption.
  void showOnCourse(bool onCourse);
  // On an accepting close: the bib of a racer now on course goes back to
  // what the screen times; False (after telling the operator) when the
  // operator had changed it.
  bool keepBibOfRacerOnCourse();
  // The race's runs (of `current`) that a timing screen is timing.
  std::vector<int32_t> timedRuns(const TimeArrayType& current) const;
  // Whether OK would move the cross-country run under way from its number.
  bool movesCrossCountryRunUnderWay() const;

  std::unique_ptr<Ui::TEditCompForm> ui;
  std::unique_ptr<TSKIDLookup> lookup_;
  EditCompFieldsType loaded_;
  std::vector<QWidget*> fields_;  // the panel's edits and combos in tab order
  std::map<QWidget*, int> typedLimits_;  // characters a field takes by typing
  bool filling_ = false;
  // The race's run (0-based) that was on course when the editor showed; -1.
  int32_t timedRun_ = -1;
};

extern TEditCompForm* EditCompForm;
