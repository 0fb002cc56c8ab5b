// The Daktronics window with its real outputs: a socat pseudo-terminal as
// the display's serial line and UDP sockets on 127.0.0.1 as network targets.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSerialPort>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <memory>

#include "core/ErrorLog.h"
#include "devices/SocatPair.h"
#include "devices/ui/Dak.h"
#include "platform/Clock.h"
#include "platform/SerialPortDirectory.h"
#include "support/DialogScript.h"
#include "support/TestEnvironment.h"

namespace {

// Runs the Daktronics form against a pseudo-terminal and local UDP sockets and checks the frames
// that arrive, the form's log text and its selections. SetUp publishes the form through the global
// DakForm and fixes the clock at 09:30:15, so the time inside a frame is known. Tests operate the
// controls by setting a value and then calling the matching handler, and they cause frames by
// calling DakTimerTimer or a send method. Frames queue up in each socket until Datagram reads
// them, so the order of reads matters.
class DakFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    // Set before the form is built, so that port numbers lead to the test folder and not to real
    // devices.
    qputenv(kSerialPortFolderEnv, folder.path().toLocal8Bit());
    SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(9, 30, 15)));
    ErrorLogEnabled = true;
    ErrorLogText.clear();
    form = std::make_unique<TDakForm>();
    DakForm = form.get();
    DakAvailable = true;
    // The tests call the timer's handler themselves.
    form->DakTimer->stop();
  }
  void TearDown() override {
    form.reset();
    ClearTestClock();
    qunsetenv(kSerialPortFolderEnv);
    ErrorLogEnabled = false;
  }
  // A UDP target on 127.0.0.1 for box i.
  void Target(int i, QUdpSocket& socket) {
    ASSERT_TRUE(socket.bind(QHostAddress::LocalHost, 0));
    form->UDPIPEdit[i]->setText(QStringLiteral(" 127.0.0.1 "));
    form->UDPPortEdit[i]->setText(QString::number(socket.localPort()));
    form->UDPCheckBox[i]->setChecked(true);
    // setChecked does not emit clicked, and each box has a handler of its own, so the matching one
    // is called directly.
    if (i == 1) form->UDPCheckBox1Click();
    if (i == 2) form->UDPCheckBox2Click();
    if (i == 3) form->UDPCheckBox3Click();
  }
  // Returns the oldest unread datagram, waiting up to 3 seconds for one. The buffer takes the size
  // of the pending datagram, so a frame is not cut off.
  static QByteArray Datagram(QUdpSocket& socket) {
    WaitFor([&] { return socket.hasPendingDatagrams(); }, 3000);
    QByteArray b(int(socket.pendingDatagramSize()), '\0');
    socket.readDatagram(b.data(), b.size());
    return b;
  }
  QTemporaryDir folder;
  std::unique_ptr<TDakForm> form;
};

TEST_F(DakFormTest, SerialFrameUnderTimeOfDay) {
  NORRVIK_REQUIRE_TOOL("socat");
  SocatPair line(folder.path(), 4);
  ASSERT_TRUE(line.Start());
  // Puts "4" into the list first, so that the box has an entry to select.
  form->SetPortItems({"none", "4"});
  form->DakPortBox2->setCurrentText(QStringLiteral("4"));
  form->DakPortBox2Change();
  ASSERT_TRUE(form->DakSerial2->isOpen());
  EXPECT_EQ(form->DakSerial2->parity(), QSerialPort::EvenParity);
  EXPECT_TRUE(form->DisplayTypeItems[dtTime]->isChecked());
  form->SendToDak(12, QStringLiteral("X"));
  const QByteArray f = line.Receive(229);
  ASSERT_EQ(f.size(), 229);
  // A carriage return, three digits, four blanks, the time, two blanks and the text make 19 bytes;
  // the text therefore starts at offset 18, which later tests rely on.
  EXPECT_EQ(f.left(19), QByteArray("\r001    09:30:15  X"));
  EXPECT_TRUE(form->Memo1->toPlainText().contains(QStringLiteral("  Sent to RTD frame: 1")));
  // "none" closes the port again.
  form->DakPortBox2->setCurrentText(QStringLiteral("none"));
  form->DakPortBox2Change();
  EXPECT_FALSE(form->DakSerial2->isOpen());
  form->SendToDak(3, QStringLiteral("X"));
  EXPECT_TRUE(form->Memo1->toPlainText().contains(QStringLiteral("Serial Port to Dak not Active")));
}

TEST_F(DakFormTest, APortThatDoesNotOpenIsLogged) {
  form->SetPortItems({"none", "7"});
  // The test folder has no port 7. The failure goes to the error log, which SetUp has switched on
  // and emptied.
  form->DakPortBox1->setCurrentText(QStringLiteral("7"));
  form->DakPortBox1Change();
  EXPECT_FALSE(form->DakSerial1->isOpen());
  EXPECT_TRUE(ErrorLogText.contains(QStringLiteral("Dak serial port 7 could not be opened")));
}

TEST_F(DakFormTest, ThreeUdpTargets) {
  QUdpSocket a, b, c;
  Target(1, a);
  // Box 2 is left without address and port on purpose for the refusal at the end.
  Target(3, c);
  form->DisplayTypeRadioClick(dtBlank);
  form->DakTimerTimer();
  const QByteArray first = Datagram(a);
  EXPECT_EQ(first.size(), 289);
  EXPECT_EQ(first.left(4), QByteArray("\r001"));
  const QByteArray third = Datagram(c);
  // The frame for box 3 is one byte longer than that for box 1: its number has three digits after
  // the leading one instead of two.
  EXPECT_EQ(third.size(), 290);
  EXPECT_EQ(third.left(5), QByteArray("\r0001"));
  form->DakTimerTimer();
  // The digit after the carriage return rises with each timer call: 0 in the first frame, 1 in
  // this one.
  EXPECT_EQ(Datagram(a).mid(1, 1), QByteArray("1"));
  // Unchecking stops the sending of that target only.
  form->UDPCheckBox[1]->setChecked(false);
  form->UDPCheckBox1Click();
  form->DakTimerTimer();
  // The second frame for this target is still unread, so two reads follow: digit 1 from the second
  // call and 2 from the third, made after box 1 was unchecked.
  EXPECT_EQ(Datagram(c).mid(1, 1), QByteArray("1"));
  EXPECT_EQ(Datagram(c).mid(1, 1), QByteArray("2"));
  // Both earlier frames for box 1 have been read, so anything waiting here would come from the
  // third call.
  EXPECT_FALSE(a.hasPendingDatagrams());
  // A box checked without address and port is refused.
  form->UDPCheckBox[2]->setChecked(true);
  DialogScript::ExpectMessage(QStringLiteral("IP and Port number must be entered first!"));
  form->UDPCheckBox2Click();
  EXPECT_FALSE(form->UDPCheckBox[2]->isChecked());
  EXPECT_FALSE(DakDriver.UDPChecked[2]);
}

TEST_F(DakFormTest, SeriesGridAndDisplayTypes) {
  QUdpSocket a;
  Target(1, a);
  form->ClearSeries();
  // A cleared grid keeps one empty row, which the first page then fills; that is why two pages
  // make two rows and not three.
  EXPECT_EQ(form->SeriesGrid->rowCount(), 1);
  form->AddToSeries(QStringLiteral("Page one"));
  form->AddToSeries(QStringLiteral("Page two"));
  EXPECT_EQ(form->SeriesGrid->rowCount(), 2);
  EXPECT_EQ(form->SeriesGrid->item(1, 0)->text(), QStringLiteral("  2"));
  form->StartSeries(6);
  EXPECT_TRUE(form->DisplayTypeItems[dtSeries]->isChecked());
  // Offsets 2 and 3 hold the frame number, here the 6 given to StartSeries. The frame goes out
  // without a timer call.
  EXPECT_EQ(Datagram(a).mid(2, 2), QByteArray("06"));
  // Pages are counted from 1 and grid rows from 0, so page 2 selects row 1.
  form->SeriesGridClick(2);
  EXPECT_EQ(Datagram(a).mid(18, 8), QByteArray("Page two"));
  EXPECT_EQ(form->SeriesGrid->currentRow(), 1);
  // The operator cannot choose the series or the single page by hand.
  form->DisplayTypeRadioEnter();
  form->DisplayTypeRadioClick(dtTest);
  form->DisplayTypeRadioClick(dtSinglePage);
  EXPECT_TRUE(form->DisplayTypeItems[dtTest]->isChecked());
  // Custom text and frame.
  DialogScript::ExpectInput(QStringLiteral("Enter Custom Text"), QStringLiteral("Welcome"));
  form->SetCustomTextButtonClick();
  DialogScript::ExpectInput(QStringLiteral("Enter Custom Frame Number (1..9)"), QStringLiteral("8"));
  form->SetCustomFrameButtonClick();
  EXPECT_TRUE(form->Memo1->toPlainText().endsWith(QStringLiteral("  Custom(8)>Welcome")));
  form->DisplayTypeRadioClick(dtCustom);
  form->DakTimerTimer();
  // This reads the first datagram since the grid click, so the check also depends on the display
  // type changes in between sending nothing.
  const QByteArray custom = Datagram(a);
  EXPECT_EQ(custom.mid(2, 2), QByteArray("08"));
  // The time at offset 8, two blanks and the seven letters of the custom text make 17 bytes.
  EXPECT_EQ(custom.mid(8, 17), QByteArray("09:30:15  Welcome"));
}

}  // namespace
