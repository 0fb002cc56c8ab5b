/*
 * Checks the conversions, the scripted dialogs, the settings files and the clock that stand
 * between the program and its platform. The conversions are compared with literal bytes and need
 * no setup. The other groups work on state shared by the process: queued dialog answers, settings
 * files under the test root, and a settable clock. A test therefore queues an answer before the
 * call that takes it, removes the keys it wrote, and clears the clock it set. The gtest-spi header
 * supplies the macro that lets a test expect a failure.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "support/DialogScript.h"
#include "support/TestEnvironment.h"

namespace {
TEST(CodePage1252, MapsTheWindowsRangeAndReplacesTheRest) {
  const QString text = QStringLiteral("Åsa Ærø \u20ac5 \u201cquoted\u201d \u2013 caf\u00e9 \u4e2d \U0001F600");
  const QByteArray bytes = ToCp1252(text);
  // The literal is split after \x80 because a hex escape takes in every hex digit that follows, so
  // "\x805" would be one escape. The emoji is two UTF-16 units, yet it gives one question mark.
  EXPECT_EQ(QByteArray("\xC5sa \xC6r\xF8 \x80" "5 \x93quoted\x94 \x96 caf\xE9 ? ?"), bytes);
  // Every byte survives a round trip, the five unassigned ones included.
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(char(b));
  EXPECT_EQ(all, ToCp1252(FromCp1252(all)));
  // The bulk decoder gives what the one-character one gives, byte by byte,
  // and a piece of a buffer decodes alone.
  const QString decoded = FromCp1252(all);
  ASSERT_EQ(256, decoded.size());
  for (int b = 0; b < 256; ++b) EXPECT_EQ(FromCp1252Char(char(b)), decoded.at(b)) << b;
  // The length form starts in the middle of the buffer: 0x80 to 0x82 give the euro sign, U+0081
  // and the low quote. The unassigned 0x81 keeps its own number, which is what lets the round trip
  // above work.
  EXPECT_EQ(QStringLiteral("\u20AC\u0081\u201A"), FromCp1252(all.constData() + 0x80, 3));
  QByteArray appended("x");
  AppendCp1252(appended, u"\u20AC\U0001F600\u00E9");
  EXPECT_EQ(QByteArray("x\x80?\xE9"), appended);
  EXPECT_EQ(QChar(0x20AC), FromCp1252Char('\x80'));
  EXPECT_EQ('?', ToCp1252Char(QChar(0x0100)));
}

TEST(CodePage1252, NamesTheCharactersASaveWouldTurnIntoQuestionMarks) {
  const struct {
    const char16_t* text;
    const char16_t* lost;
  } cases[] = {
      {u"Fränzi Sälen € Škoda Ÿ", u""},  // all in the code page
      {u"What?", u""},                                          // a real "?" is kept
      {u"Łukasz Kołodziej", u"Łł"},         // each once, in order
      {u"Jiří Dvořák", u"ř"},
      {u"Ődön ő", u"Őő"},
      {u"Ski 🎿🎿 and 😀", u"🎿😀"},  // a pair stays whole
      {u"", u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QString::fromUtf16(c.lost), CharsOutsideCp1252(QString::fromUtf16(c.text)))
        << QString::fromUtf16(c.text).toStdString();
}

TEST(CodePage1252, TellsUtf8WithMultiByteSequencesFromOtherBytes) {
  const struct {
    // The literals with a "d" after the last escape are split for the same reason as above: d is a
    // hex digit. In the code page row, E4 announces a three-byte sequence but "n" cannot continue
    // it, so the answer is false.
    QByteArray bytes;
    bool utf8;
  } cases[] = {
      {"Fr\xC3\xA4nzi,SSV-S\xC3\xBC" "d", true},
      {"\xE2\x82\xAC 5", true},                   // three bytes
      {"\xF0\x9F\x98\x80", true},                // four bytes
      {"Fr\xE4nzi,SSV-S\xFC" "d", false},          // code page 1252
      {"plain ASCII, no doubt", false},           // reads the same either way
      {"", false},
      {"Fr\xC3\xA4nzi \xE4", false},              // one stray 1252 byte spoils it
      {"cut off \xC3", false},                   // a sequence cut at the end
      {"\xC0\xAF", false},                        // an overlong form
      {"\xED\xA0\x80", false},                    // a surrogate written as UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(c.utf8, IsMultiByteUtf8(c.bytes)) << c.bytes.toStdString();
}

TEST(Dialogs, TheScriptAnswersInOrderAndRecordsWhatWasShown) {
  // Expectations are queued before the dialogs run, and each call below takes the answer waiting
  // for its kind. The counts of one further down need a script that starts with empty records.
  DialogScript::ExpectMessage(QStringLiteral("Save changes?"), mrYes);
  DialogScript::ExpectInput(QStringLiteral("Bib"), QStringLiteral("12"));
  DialogScript::ExpectFile(FileDialogRequest::Open, QStringLiteral("/tmp/race.xml"));
  EXPECT_EQ(mrYes, MessageDlg(QStringLiteral("Save changes?"), TMsgDlgType::mtConfirmation, mbYesNo));
  QString value = QStringLiteral("1");
  EXPECT_TRUE(InputQuery(QStringLiteral("Find"), QStringLiteral("Bib"), value));
  EXPECT_EQ(QStringLiteral("12"), value);
  FileDialogRequest r;
  EXPECT_TRUE(ExecuteFileDialog(r));
  EXPECT_EQ(QStringLiteral("/tmp/race.xml"), r.fileName);
  // The input and file dialogs ran too, so a size of one shows that this list holds message boxes
  // alone.
  ASSERT_EQ(1, DialogScript::ShownMessages().size());
  EXPECT_EQ(TMsgDlgType::mtConfirmation, DialogScript::ShownMessages()[0].type);
  MessageBeep();
  EXPECT_EQ(1, DialogScript::BeepCount());

  // An empty optional plays the user cancelling, and InputBox then returns the default it was
  // given, "7".
  DialogScript::ExpectInput(QStringLiteral("Bib"), std::nullopt);
  EXPECT_EQ(QStringLiteral("7"), InputBox(QStringLiteral("Find"), QStringLiteral("Bib"), QStringLiteral("7")));
}

TEST(Dialogs, AnUnexpectedDialogFailsTheTestAndGetsTheCautiousAnswer) {
  // The start value is no button's result, so the check below proves that MessageDlg returned and
  // was not cut short by the failure.
  int answer = -1;
  // The macro catches the failure the script reports and passes if its text contains the given
  // part. Without it the expected failure would fail this test.
  EXPECT_NONFATAL_FAILURE(
      answer = MessageDlg(QStringLiteral("Delete everything?"), TMsgDlgType::mtConfirmation, mbYesNoCancel),
      "Unexpected message box: Delete everything?");
  EXPECT_EQ(mrCancel, answer);
  EXPECT_NONFATAL_FAILURE(
      {
        DialogScript::ExpectMessage(QStringLiteral("one text"));
        MessageDlg(QStringLiteral("another text"), TMsgDlgType::mtWarning, mbOK);
      },
      "message box text");
}

TEST(SettingsStore, LivesUnderTheTestRootAndKeepsMakerAndProductApart) {
  ASSERT_TRUE(WriteSetting(SettingsScope::Product, QStringLiteral("Data Folder"), QStringLiteral("/races/")));
  ASSERT_TRUE(WriteSetting(SettingsScope::Maker, QStringLiteral("ID"), 12345));
  EXPECT_EQ(QStringLiteral("/races/"), ReadSetting(SettingsScope::Product, QStringLiteral("Data Folder")).toString());
  EXPECT_EQ(12345, ReadSetting(SettingsScope::Maker, QStringLiteral("ID")).toInt());
  // Each key is looked up in the other scope, where a store that merged the two would find it.
  EXPECT_FALSE(HasSetting(SettingsScope::Maker, QStringLiteral("Data Folder")));
  EXPECT_FALSE(HasSetting(SettingsScope::Product, QStringLiteral("ID")));
  // The files are looked for straight after the writes, so a setting has to reach the disk without
  // waiting for the program to end.
  EXPECT_TRUE(QFileInfo::exists(TestRootFolder() + QStringLiteral("/settings/Kestrune/Norrvik.ini")));
  EXPECT_TRUE(QFileInfo::exists(TestRootFolder() + QStringLiteral("/settings/Kestrune.ini")));
  RemoveSetting(SettingsScope::Product, QStringLiteral("Data Folder"));
  RemoveSetting(SettingsScope::Maker, QStringLiteral("ID"));
  EXPECT_FALSE(HasSetting(SettingsScope::Maker, QStringLiteral("ID")));
  EXPECT_TRUE(QDir::homePath().startsWith(TestRootFolder()));
}

TEST(SettingsStore, TheFileHoldingPasswordsIsReadableByItsOwnerOnly) {
  ASSERT_TRUE(WriteSetting(SettingsScope::Product, QStringLiteral("Endpoints/USCSAFtpPassword"), QStringLiteral("s3cret")));
  const QString file = TestRootFolder() + QStringLiteral("/settings/Kestrune/Norrvik.ini");
  ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
  // Qt also reports what the current user may do, as the User flags. Those for reading and writing
  // are masked out; what remains must be the owner's read and write, so a group or other bit fails
  // the test.
  EXPECT_EQ(QFileInfo(file).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  RemoveSetting(SettingsScope::Product, QStringLiteral("Endpoints/USCSAFtpPassword"));
}

TEST(Clock, TestClockDrivesWallAndMonotonicTime) {
  SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(23, 59, 59, 500)));
  // The monotonic clock has no known starting point, so its value is kept and only the difference
  // is checked later.
  const int64_t m0 = ClockMonotonicMs();
  EXPECT_EQ(86'399'500, ClockTimeOfDayMs());
  EXPECT_EQ(86'399'500'000LL, ClockTimeOfDayMicros());
  // 86,399,500 + 1,000 is 86,400,500, which is 500 ms into the next day. The time of day wraps and
  // the date moves on, while the monotonic time keeps growing.
  AdvanceTestClock(1000);  // across midnight
  EXPECT_EQ(500, ClockTimeOfDayMs());
  EXPECT_EQ(QDate(2026, 12, 22), ClockToday());
  EXPECT_EQ(m0 + 1000, ClockMonotonicMs());
  ClearTestClock();
  EXPECT_FALSE(TestClockActive());
  const int32_t now = ClockTimeOfDayMs();
  EXPECT_GE(now, 0);
  EXPECT_LT(now, 86'400'000);
}
}  // namespace
