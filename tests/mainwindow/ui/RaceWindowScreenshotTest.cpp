// The main window as the operator sees it after start-up with a race of 50
// competitors: the header page and the competitors page, grabbed as images.
// Under Xvfb (QT_QPA_PLATFORM=xcb) with NORRVIK_SCREENSHOT_DIR set, the
// images are kept there for a look by eye.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/FileToolsLibOxby.h"
#include "core/GeneralLib.h"
#include "core/RaceFile.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "devices/ui/TimingTest.h"
#include <QAbstractButton>

#include "mainwindow/ui/CompGrid.h"
#include "mainwindow/ui/HeaderPage.h"
#include "mainwindow/ui/Main.h"
#include "platform/SettingsStore.h"
#include "core/TimingScreens.h"

namespace {
// Writes a race of 50 to a temporary folder, wipes the race in memory and starts the main window,
// so what the window shows has to come back from disk. The data folder setting must be written
// before the window is built, because start-up finds the race through it. The test then moves
// between the two pages, drives the grid's refresh by hand and grabs four images, two of them
// after a switch to dual course.
void resetState() {
  ClearRace(Race);
  RaceOptions = RaceOptionsType{};
  InitDefaults(Defaults);
  FileBusy = SaveHold = DefaultsReadFailed = false;
  ErrorLogEnabled = false;
}

const char* kFirst[] = {"Anna", "Bjorn", "Cecilia", "David", "Elin", "Fredrik", "Greta", "Hugo", "Ingrid", "Johan"};
const char* kLast[] = {"Lind", "Berg", "Holm", "Dahl", "Ek", "Strand", "Nord", "Sund", "Wik", "Falk"};
const char* kClass[] = {"U14", "U16", "U19", "Open", "Master"};
const char* kTeam[] = {"Ridge", "Valley", "Summit", "Pine"};

// A single-course race of 50: most with two runs, a few DNF or still out.
void FillRace() {
  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
  RaceOptions.HeaderLine1 = QStringLiteral("Winter Cup Giant Slalom");
  RaceOptions.HeaderLine2 = QStringLiteral("Norrvik Hill, Course A");
  RaceOptions.GenderUsed = true;
  for (int i = 1; i <= 50; ++i) {
    int32_t slot = 0;
    AddCompetitor(QString::number(100 + i), slot);
    CompType& c = Race.Comps[slot];
    c.FirstName = QString::fromLatin1(kFirst[i % 10]);
    // Since 7 and 10 share no factor, the last names run through the whole table in another order
    // than the first names: i = 1 gives Bjorn Sund, i = 2 Cecilia Dahl. The pairs repeat after ten
    // competitors.
    c.LastName = QString::fromLatin1(kLast[(i * 7) % 10]);
    c.Class = QString::fromLatin1(kClass[i % 5]);
    c.Team = QString::fromLatin1(kTeam[i % 4]);
    c.Gender = i % 2 ? QStringLiteral("F") : QStringLiteral("M");
    c.Address.City = QStringLiteral("Ore");
    c.Address.State = QStringLiteral("VT");
    // Competitors 9, 18, 27, 36 and 45 get one run, the rest two.
    for (int r = 0; r < (i % 9 == 0 ? 1 : 2); ++r) {
      TimeType t;
      // Starts are 60'000 apart and the second run begins 3'600'000 after the first, so the last
      // first-run start, 3'000'000 past the base, still comes before it.
      t.Start = 36'000'000 + i * 60'000 + r * 3'600'000;
      t.Status = (i % 13 == 0 && r == 1) ? StatusDNF : StatusTime;
      // The remainder keeps run times from 58'000 to 66'999. Competitor 1 gets 58'731 and then
      // 59'708. The second runs of 13, 26 and 39 are DNF and keep a finish of 0.
      t.Finish = t.Status == StatusTime ? t.Start + 58'000 + (i * 731 + r * 977) % 9'000 : 0;
      c.Results.push_back(t);
    }
    StampCompetitor(c);
  }
}

TEST(RaceWindowScreenshot, StartUpShowsTheRaceOnBothPages) {
  QTemporaryDir tmp;
  const QString data = tmp.filePath(QStringLiteral("data"));
  ASSERT_TRUE(QDir().mkpath(data));
  SetSettingsStoreRoot(tmp.filePath(QStringLiteral("settings")));
  WriteSetting(SettingsScope::Product, QString::fromLatin1(kDataFolderSetting), data);
  resetState();
  DataFolder = CurrentDataFolder = data + QLatin1Char('/');
  const QString raceFile = JoinPath(data, QStringLiteral("Norrvik Winter Cup.xml"));
  ASSERT_TRUE(NewRace(raceFile));
  FillRace();
  ASSERT_TRUE(SaveRace(QString(), QString()));
  // Forgets the saved race but leaves the folders set. Without this the later check for 50
  // competitors would pass on what is still in memory.
  resetState();

  TMainForm::SplashMs = 0;
  auto hub = std::make_unique<TTimingTestForm>();
  TimingTestForm = hub.get();
  auto form = std::make_unique<TMainForm>();
  MainForm = form.get();
  form->resize(1100, 720);
  form->show();
  QApplication::processEvents();
  ASSERT_EQ(raceFile, RaceOptions.FileNameLabel);
  ASSERT_EQ(50, Race.NumComps);

  const QString keep = qEnvironmentVariable("NORRVIK_SCREENSHOT_DIR");
  // Pending events run first so that layout and text changes are in the picture. The width check
  // expects one image pixel per widget pixel.
  auto shot = [&](const QString& name) {
    QApplication::processEvents();
    const QImage image = form->grab().toImage();
    EXPECT_EQ(form->width(), image.width());
    if (!keep.isEmpty()) {
      EXPECT_TRUE(image.save(QDir(keep).filePath(name)));
    }
  };
  shot(QStringLiteral("header-page.png"));

  form->PageControl1->setCurrentWidget(form->CompetitorsPage);
  // Ticks the refresher directly instead of waiting for its timer; twelve ticks have to be enough
  // to fill all 50 rows.
  for (int k = 0; k < 12; ++k) form->Timer2Timer();
  TCompGrid& grid = *form->CompGrid;
  EXPECT_EQ(50, grid.Model()->rowCount());
  // Cell takes the column first and then the row. Row 0 holds the headings, so competitor i is in
  // row i.
  EXPECT_EQ(QStringLiteral("101"), grid.Data.Cell(0, 1));
  EXPECT_EQ(QStringLiteral("150"), grid.Data.Cell(0, 50));
  EXPECT_EQ(QStringLiteral(" 1st Result"), grid.Data.Cell(7, 0));
  grid.SelectRows(3, 6);
  shot(QStringLiteral("competitors-page.png"));
  EXPECT_EQ(3, form->StartOfBlock());

  // The same race switched to dual course by the operator.
  form->PageControl1->setCurrentWidget(form->HeaderPage);
  form->HeaderControls->RaceTypeRadio->Item(kRaceTypeDual)->click();
  shot(QStringLiteral("header-page-dual.png"));
  form->PageControl1->setCurrentWidget(form->CompetitorsPage);
  for (int k = 0; k < 12; ++k) form->Timer2Timer();
  EXPECT_EQ(QStringLiteral(" First on Red"), grid.Data.Cell(7, 0));
  shot(QStringLiteral("competitors-page-dual.png"));
  EXPECT_EQ(1100, form->width());

  // The globals are cleared before the windows they point to are destroyed. SplashMs is static and
  // would carry its 0 into later tests, so it is set again too.
  MainForm = nullptr;
  form.reset();
  TimingTestForm = nullptr;
  hub.reset();
  TMainForm::SplashMs = 3000;
  resetState();
}
}  // namespace
