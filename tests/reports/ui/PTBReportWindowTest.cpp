// The report to the timer's printer: its 24-character lines, and the lines
// arriving at an ALGE Timy on a pseudo-terminal as the timer prints them.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>

#include "core/Defaults.h"
#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "devices/SocatPair.h"
#include "devices/TimingHub.h"
#include "platform/SerialPortDirectory.h"
#include "reports/PTBReport.h"
#include "reports/ui/PTBReport.h"
#include "support/TestEnvironment.h"
#include "timing/ui/TimingWindowSupport.h"

namespace {
// Checks the report to the timer's printer twice: as lists of lines built straight from the race,
// and as bytes sent through the window, the hub and a serial line. Competitors are put into the
// global race by Add, which the line builders and the form then read. Race and options are cleared
// before and after each test because they are shared by the whole process.
class PTBReportWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    RaceOptions.FileNameLabel = QStringLiteral("/races/Cup.xml");
  }
  void TearDown() override {
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
  }
  static void Add(const char* bib, const char* cls, const char* first, const char* last) {
    CompType& c = Race.Comps[++Race.NumComps];
    c.Bib = QString::fromLatin1(bib);
    c.Class = QString::fromLatin1(cls);
    c.FirstName = QString::fromLatin1(first);
    c.LastName = QString::fromLatin1(last);
  }
};
}  // namespace

TEST_F(PTBReportWindowTest, EveryLineIsTwentyFourWideAndBibsAreCut) {
  Add("12345", "U16X", "Anna", "Lindqvist-Berg");
  Add("7", "", "Bo", "Ek");
  const QStringList start = PTBStartListLines(1, 2, RaceOptions.FileNameLabel);
  ASSERT_EQ(8, start.size());
  EXPECT_EQ(QStringLiteral("        Cup.xml         "), start[1]);
  // Bib and class take four characters each, then a blank, then 15 for the name: 4 + 4 + 1 + 15 =
  // 24, so 12345 prints as 1234.
  EXPECT_EQ(QStringLiteral("1234U16X Anna Lindqvist-"), start[4]);
  const QStringList results = PTBResultsLines(1, 2, RaceOptions.FileNameLabel);
  ASSERT_EQ(8, results.size());
  EXPECT_TRUE(results[4].startsWith(QStringLiteral("   123Anna")));  // no result: empty rank and result
  for (const QStringList* list : {&start, &results}) {
    for (const QString& l : *list) {
      if (!l.isEmpty()) {
        EXPECT_EQ(kPTBReportWidth, l.size()) << l.toStdString();
      }
    }
  }
}

TEST_F(PTBReportWindowTest, LinesArriveAtATimyByteForByteInEveryCopy) {
  NORRVIK_REQUIRE_TOOL("socat");
  QTemporaryDir folder;
  // The folder must be set before the hub starts, so that COM5 leads to the pseudo-terminal.
  qputenv(kSerialPortFolderEnv, folder.path().toLocal8Bit());
  SocatPair line(folder.path(), 5);
  ASSERT_TRUE(line.Start());
  auto hub = StartTestHub(5, 15);  // ALGE Timy on COM5
  ASSERT_TRUE(TimingHub.IsAPrintingTimer());
  SettingsControls.TimerPrinterChecked = true;
  Add("7", "A", "Bo", "Ek");

  TPTBReportForm form;
  form.PTBStartList(1, 1);
  form.FormShow();
  // Two competitors gave eight lines above; one gives seven.
  EXPECT_EQ(QStringLiteral("7 lines per copy"), form.LinesLabel->text());
  form.PTBMemo->setPlainText(QStringLiteral("7   A    Bo Ek          "));
  form.CopiesEdit->setValue(2);
  form.BitBtn1Click();
  // Each line goes out as DTP, the 24 characters and a carriage return, 28 bytes, so two copies
  // make 56.
  const QByteArray one = QByteArray("DTP7   A    Bo Ek          \r");
  QByteArray got;
  // Serial bytes can arrive in pieces, so they are gathered until both copies could be complete.
  WaitFor([&] {
    got += line.Receive(1, 20);
    return got.size() >= 2 * one.size();
  });
  EXPECT_EQ(one + one, got);
  hub.reset();
  TimingTestForm = nullptr;
  InitTimingData(Defaults.TimingData);
  TimingHub.TimingData = Defaults.TimingData;
  qunsetenv(kSerialPortFolderEnv);
}
