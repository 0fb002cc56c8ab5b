/*
 * Works out, from the global RaceOptions, a flat list of instructions for the controls of three
 * forms. Each entry names a form and a control and gives a value for just the properties it is
 * meant to change; an optional without a value says nothing about its property. HeaderLayoutStates
 * starts with the list from TimingMenuStates and appends section by section, so one control may
 * appear more than once, for example first with its visibility and later with its caption. No
 * control is touched here: the caller has to apply the list.
 */
#include "mainwindow/HeaderLayout.h"

#include "core/ErrorLog.h"
#include "core/RaceOptions.h"

namespace {
constexpr const char* kUnit = "Main";

bool isDual() { return RaceOptions.RaceTypeRadio == kRaceTypeDual; }
bool isSingle() { return RaceOptions.RaceTypeRadio == kRaceTypeSingle; }
bool isXC() { return RaceOptions.RaceTypeRadio == kRaceTypeXC; }

// Sets Visible and leaves Enabled and Caption without a value, so that hiding a control does not
// also overwrite its other properties.
ControlState shown(LayoutForm form, const char* name, bool visible) {
  ControlState s;
  s.Form = form;
  s.Name = QString::fromLatin1(name);
  s.Visible = visible;
  return s;
}
ControlState shown(const char* name, bool visible) { return shown(LayoutForm::Main, name, visible); }
// Form keeps its default, LayoutForm::Main, so this helper cannot address the two editor forms.
ControlState enabled(const char* name, bool on) {
  ControlState s;
  s.Name = QString::fromLatin1(name);
  s.Enabled = on;
  return s;
}
ControlState captioned(LayoutForm form, const QString& name, const QString& caption) {
  ControlState s;
  s.Form = form;
  s.Name = name;
  s.Caption = caption;
  return s;
}
ControlState captioned(const char* name, const QString& caption) {
  return captioned(LayoutForm::Main, QString::fromLatin1(name), caption);
}
}  // namespace

std::vector<ControlState> TimingMenuStates() {
  // A rolling drag race gets its own menu item in place of the dual one, which is why the dual
  // item needs both tests.
  const bool drag = IsRollingDragRace();
  return {enabled("SingleCourseTiming1", isSingle()), enabled("DualCourseTiming1", isDual() && !drag),
          enabled("XCTiming1", isXC()), shown("DualrollingDragRaceTiming1", drag)};
}

std::vector<ControlState> HeaderLayoutStates(bool dakAvailable, bool printingTimer) {
  std::vector<ControlState> s;
  try {
    const RaceOptionsType& o = RaceOptions;
    // 1. The timing menu.
    s = TimingMenuStates();

    // 2. Course captions.
    s.push_back(captioned("Course1Label", CourseLabelCaption(1)));
    s.push_back(captioned("Course2Label", CourseLabelCaption(2)));
    // In a dual race the two sort items are named after the courses, so "Blue" gives "Blue
    // Course". Otherwise they sort by run, and the & marks the shortcut key.
    if (isDual()) {
      s.push_back(captioned("SortByRun1Option", o.Course1Edit + QStringLiteral(" Course")));
      s.push_back(captioned("SortByRun2Option", o.Course2Edit + QStringLiteral(" Course")));
    } else {
      s.push_back(captioned("SortByRun1Option", QStringLiteral("Run &1")));
      s.push_back(captioned("SortByRun2Option", QStringLiteral("Run &2")));
    }
    for (const char* name : {"Course1Edit", "Course2Edit", "SwapCourseColorsButton"}) s.push_back(shown(name, isDual()));

    // 3. The live-results explanation (the window moves them under the
    // visible final-result group).
    s.push_back(shown("SKDisplayLabel1", !isXC()));
    s.push_back(shown("SKDisplayLabel2", !isXC()));

    // 4. Cross-country only.
    for (const char* name : {"PublishedStartTimes1", "CopyPublishedtoActualStartTime1", "IntermediatesComboBox",
                             "IntermediatesHelpButton", "IntermediatesLabel"})
      s.push_back(shown(name, isXC()));
    // These three names exist on the main form too; the form in the entry tells them apart.
    for (const char* name : {"IntermediatesComboBox", "IntermediatesHelpButton", "IntermediatesLabel"})
      s.push_back(shown(LayoutForm::EditComp, name, isXC()));
    for (const char* name : {"AssignedStartLabel", "AssignedStartEdit", "StartTODLabel", "StartTODEdit",
                             "IntermediatesLabel", "IntermediatesComboBox"})
      s.push_back(shown(LayoutForm::BlockEdit, name, isXC()));

    // 5. Optional fields of the competitor editor and the block editor.
    struct Field {
      // One row per optional field: whether the race uses it, whether the block editor has it as
      // well, and the controls that show or hide together. A new field needs a row here and, if it
      // can be sorted by, an entry in section 6.
      bool used;
      bool inBlockEditor;
      std::vector<const char*> names;
    };
    const std::vector<Field> fields = {
        {o.AddressUsed, false, {"AddressLabel", "AddressEdit"}},
        {o.CityUsed, true, {"CityLabel", "CityEdit"}},
        {o.StateUsed, true, {"StateLabel", "StateCombo"}},
        {o.ZipUsed, true, {"ZipLabel", "ZipEdit"}},
        {o.CountryUsed, true, {"CountryLabel", "CountryCombo"}},
        {o.EMailUsed, false, {"EMailLabel", "EMailEdit"}},
        {o.MemberUsed, false, {"MemberLabel", "MemberEdit"}},
        {o.GenderUsed, true, {"GenderLabel", "GenderCombo"}},
        {o.DistanceUsed, true, {"DistanceLabel", "DistanceCombo"}},
        {o.BirthdateUsed, false, {"BirthdateLabel", "BirthdateLabel2", "BirthdateEdit"}},
        {o.AgeUsed, true, {"AgeLabel", "AgeEdit"}},
    };
    for (const Field& f : fields) {
      for (const char* name : f.names) {
        s.push_back(shown(LayoutForm::EditComp, name, f.used));
        // Fields such as address, e-mail and birthdate are flagged false, so no entry is made for
        // a block editor control.
        if (f.inBlockEditor) s.push_back(shown(LayoutForm::BlockEdit, name, f.used));
      }
    }
    for (int n = 1; n <= 6; ++n) {
      const bool used = o.CustomUsed(n);
      for (const QString& name : {QStringLiteral("Custom%1Label").arg(n), QStringLiteral("Custom%1Edit").arg(n)}) {
        for (LayoutForm form : {LayoutForm::EditComp, LayoutForm::BlockEdit}) {
          // Filled in by hand because these names are built at run time, while shown() takes a
          // literal.
          ControlState c;
          c.Form = form;
          c.Name = name;
          c.Visible = used;
          s.push_back(c);
        }
      }
      // The caption is set for a field in use, on the competitor editor's label; an unused label
      // is hidden and keeps its old text.
      if (used) s.push_back(captioned(LayoutForm::EditComp, QStringLiteral("Custom%1Label").arg(n), o.CustomEdit(n)));
    }

    // 6. Sort menu items of the fields in use.
    s.push_back(shown("SortByCityOption", o.CityUsed));
    s.push_back(shown("SortByClassOption", o.ClassUsed));
    s.push_back(shown("SortByTeamOption", o.TeamUsed));
    s.push_back(shown("SortByMemberOption", o.MemberUsed));
    s.push_back(shown("SortByGenderOption", o.GenderUsed));
    s.push_back(shown("SortByDistanceOption", o.DistanceUsed));
    s.push_back(shown("SortByAgeOption", o.AgeUsed));
    for (int n = 1; n <= 6; ++n) {
      ControlState c;
      c.Name = QStringLiteral("SortByCustom%1Option").arg(n);
      c.Visible = o.CustomUsed(n);
      const QString text = o.CustomEdit(n);
      // A custom field without a name would leave a menu item with no text, so item 2 falls back
      // to "Custom2".
      c.Caption = text.trimmed().isEmpty() ? QStringLiteral("Custom%1").arg(n) : text;
      s.push_back(c);
    }
    s.push_back(shown("AssignedStartRun11", isXC()));
    s.push_back(enabled("StartRun11", isXC()));

    // 7. The Daktronics buttons.
    for (const char* name : {"DakButton1", "DakButton2", "ToDakButton"}) s.push_back(shown(name, dakAvailable));

    // 8. Reports to the timer's printer.
    s.push_back(enabled("ReportsToTimerMenuItem", printingTimer));
    s.push_back(enabled("ReportsToTimerMenuItem2", printingTimer));

    // 9. Final-result groups; a cross-country race's final result is its first run.
    s.push_back(shown("CourseDescriptionsBox", isDual()));
    s.push_back(shown("SingleCourseOptionsRadio", isSingle()));
    s.push_back(shown("DualCourseOptionsRadio", isDual()));
    // Hidden for every race type, since cross-country has a single final result and nothing to
    // choose.
    s.push_back(shown("XCCourseOptionsRadio", false));

    // 10. Rank options.
    ControlState ranks = shown("RanksByRunRadio", !isXC());
    // In a cross-country race the caption stays without a value. A single-course race sets it to
    // empty text, which is a change and not the same as leaving it out.
    if (isDual()) ranks.Caption = QStringLiteral("Within each course... ");
    if (isSingle()) ranks.Caption = QString();
    s.push_back(ranks);

    // 11.-13.
    for (const char* name :
         {"USCSALabel1", "USCSALabel2", "USCSAShowNumCheckBox", "USCSADownloadButton", "USCSADownloadHelpButton"})
      s.push_back(shown(name, o.USCSACheckBox));
    s.push_back(shown("CanoeSlalomCheckBox", isXC()));
    s.push_back(shown("CanoeSlalomHelpSpeedButton", isXC()));
    s.push_back(shown("RollingDragRaceCheckBox", isDual()));
    s.push_back(shown("RollingDragRaceHelpSpeedButton", isDual()));
  } catch (...) {
    // The entries gathered before the exception are still returned, so the sections after it are
    // missing from the list.
    LogCurrentException(kUnit, 2104);
  }
  return s;
}
