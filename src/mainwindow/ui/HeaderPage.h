#pragma once
// The controls of the main window's "Race Header && Options" page and of
// its "Intermediates / Speed Traps" page. They edit the race options record
// (RaceOptions) and the race's intermediates set-up (Race.Intermediates):
// a change made by the operator goes into the record at once; a change of
// the record from outside (a race opened or created) is shown again by
// ControlsFromOptions / IntermediatesToControls.

#include <QGroupBox>
#include <QObject>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/GeneralLib.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QToolButton;
class QVBoxLayout;
class QWidget;
namespace Ui {
class THeaderControls;
}

// A group of radio buttons with an item index, as the option groups are
// stored: items count from 0, -1 is none.
class TRadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  explicit TRadioGroup(QWidget* parent = nullptr);
  // Takes the group's radio buttons as its items, in their layout order.
  void CollectItems();
  int32_t ItemIndex() const;
  // Shows the index without telling anyone (a change from the record).
  void SetItemIndex(int32_t index);
  QAbstractButton* Item(int32_t index) const;
  int32_t ItemCount() const;
  // The operator picked an item.
  std::function<void(int32_t)> OnClick;

 private:
  QButtonGroup* group_;
};

class THeaderControls : public QObject {
  Q_OBJECT
 public:
  THeaderControls(QWidget* headerPage, QVBoxLayout* headerLayout, QWidget* intermediatesPage,
                  QVBoxLayout* intermediatesLayout);
  ~THeaderControls() override;

  // "Race Header && Options"
  QDateEdit* RaceDatePicker;
  QTimeEdit* StartTimePicker;
  QLineEdit* HeaderLine1;
  QLineEdit* HeaderLine2;
  QLineEdit* HeaderLine3;
  TRadioGroup* RaceTypeRadio;
  TRadioGroup* SingleCourseOptionsRadio;
  TRadioGroup* DualCourseOptionsRadio;
  TRadioGroup* XCCourseOptionsRadio;
  TRadioGroup* RanksByRunRadio;
  TRadioGroup* RankByClassRadio;
  TRadioGroup* NameFormatRadio;
  QGroupBox* CourseDescriptionsBox;
  QLabel* Course1Label;
  QLabel* Course2Label;
  QLineEdit* Course1Edit;
  QLineEdit* Course2Edit;
  QPushButton* SwapCourseColorsButton;
  QCheckBox* ClassUsed;
  QCheckBox* TeamUsed;
  QCheckBox* AddressUsed;
  QCheckBox* CityUsed;
  QCheckBox* StateUsed;
  QCheckBox* ZipUsed;
  QCheckBox* CountryUsed;
  QCheckBox* EMailUsed;
  QCheckBox* AgeUsed;
  QCheckBox* GenderUsed;
  QCheckBox* DistanceUsed;
  QCheckBox* BirthdateUsed;
  QCheckBox* MemberUsed;
  std::array<QCheckBox*, 7> CustomUsed{};  // [1..6]: Custom1Used .. Custom6Used
  std::array<QLineEdit*, 7> CustomEdit{};  // [1..6]: Custom1Edit .. Custom6Edit
  QLabel* IntermediatesLabel;
  QComboBox* IntermediatesComboBox;
  QCheckBox* CanoeSlalomCheckBox;
  QCheckBox* RollingDragRaceCheckBox;
  QCheckBox* AutoAssignBibButton;
  QCheckBox* AutoPrintCheckBox;
  QCheckBox* USCSACheckBox;
  QCheckBox* USCSAShowNumCheckBox;
  QComboBox* RTCountryCombo;
  QComboBox* RTStateCombo;
  QLineEdit* SKResortEdit;

  // "Intermediates / Speed Traps"
  QComboBox* NumIntermediatesCombo;
  QComboBox* NumSTCombo;
  QComboBox* STDistanceUnitsCombo;
  QComboBox* STSpeedUnitsCombo;
  std::array<QLineEdit*, 4> STLengthEdit{};       // [1..3]
  std::array<QLineEdit*, 4> STDescriptionEdit{};  // [1..3]
  QPushButton* MappingButton;

  // "Team Scoring": the settings and the panel that explains the method.
  QCheckBox* TeamScoringCheckBox;
  QComboBox* TeamScoringMethodCombo;
  QComboBox* TeamScoreTotalAverageCombo;
  QComboBox* TeamScoreNumCompsCombo;
  QPushButton* PointsSystemButton;
  QCheckBox* TeamScoreIncludeCheckBox;
  QComboBox* TeamScoreAtLeastCompsCombo;
  QComboBox* TeamScoreClassOptionCombo;
  QLineEdit* TeamScoreMatchEdit;
  QCheckBox* TeamScoreInclude2CheckBox;
  QComboBox* TeamScoreAtLeastComps2Combo;
  QComboBox* TeamScoreClassOption2Combo;
  QLineEdit* TeamScoreMatch2Edit;
  QPushButton* NJGhostsButton;
  QPushButton* NJGhostsInfoButton;
  QPushButton* PACRATPointsButton;
  QToolButton* SpeedButton3;  // "View Points Distribution"
  QWidget* GenericTeamPanel;
  std::array<QWidget*, 10> TeamPanels{};  // MITeamPanel .. USSATeamPanel, by method 1..10
  // The labels that team scoring enables: of the group, of rule 1 and of
  // rule 2, and every label of the Michigan and Minnesota panels.
  std::vector<QWidget*> TeamLabels, TeamRule1Labels, TeamRule2Labels;
  // The window's handlers of the group; unset does nothing.
  std::function<void()> TeamScoringMethodComboChange;
  std::function<void()> TeamScoringCheckBoxClick;
  std::function<void()> TeamScoreTotalAverageComboChange;
  std::function<void()> UpdateNJGhostsButton;
  std::function<void()> PointsSystemButtonClick;
  std::function<void()> NJGhostsButtonClick;
  std::function<void()> NJGhostsInfoButtonClick;
  std::function<void()> PACRATPointsButtonClick;

  // Shows the record (and the settings the page carries) in the controls.
  void ControlsFromOptions();
  void IntermediatesToControls(const IntermediatesDataType& data);
  // NumIntermediatesComboExit: every control of the intermediates page into
  // the race's set-up.
  void NumIntermediatesComboExit();

  // What the window does after the operator changed an option; unset does nothing.
  std::function<void()> SetStuffBasedOnHeader;
  std::function<void()> SetTimingMenuAvailability;
  std::function<void()> SetGridColumnsForRaceType;
  std::function<void()> SetCaption;
  std::function<void()> MappingButtonClick;

 private:
  std::unique_ptr<Ui::THeaderControls> ui;
  bool showing_ = false;  // set while the controls are filled from the record
  void changed();
  void takeControls();
  void connectHeader();
  void connectIntermediates();
  void takeTeamControls();
  void connectTeam();
  void teamControlsFromOptions();
};

// The items of the intermediates page's lists and of the country list.
const QStringList& NumIntermediatesComboItems();
const QStringList& NumSTComboItems();
const QStringList& STDistanceUnitsComboItems();
const QStringList& STSpeedUnitsComboItems();
const QStringList& RTCountryComboItems();
