/*
 * Checks that port names become "none" plus the COM numbers above zero; names such as COMx, COM0
 * and LPT drop out.
 */
#include <gtest/gtest.h>

#include "mainwindow/SerialPortList.h"

namespace {
TEST(SerialPortList, HoldsNoneAndThePortNumbers) {
  EXPECT_EQ(QStringList({"none", "1", "12"}), SerialPortListItems({"COM1", "COM12"}));
  EXPECT_EQ(QStringList({"none", "3"}), SerialPortListItems({"COMx", "COM0", "COM3", "LPT"}));
  EXPECT_EQ(QStringList({"none"}), SerialPortListItems(SystemSerialPortNames()));
}
}  // namespace
