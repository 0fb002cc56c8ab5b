/*
 * Checks how serial port numbers and device paths map to each other, using a temporary folder of
 * links named COM and a number beside whatever devices the machine really has. The fixture points
 * an environment variable at that folder before a test and takes it away afterwards, since the
 * variable and the setting it overrides outlive a single test. Tests make their links first and
 * then ask for the list, the device of a number or the number of a device.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/SerialPortDirectory.h"
#include "platform/SettingsStore.h"

namespace {
class SerialPortDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    qputenv(kSerialPortFolderEnv, folder.path().toLocal8Bit());
  }
  // The variable and the setting are both cleared whichever one the test used, so that no later
  // test looks into a folder that is gone.
  void TearDown() override {
    qunsetenv(kSerialPortFolderEnv);
    RemoveSetting(SettingsScope::Product, QString::fromLatin1(kSerialPortFolderSetting));
  }
  // The check is an EXPECT because ASSERT returns without a value and cannot stand in a function
  // that returns a path.
  QString Link(const QString& name, const QString& target) {
    const QString path = folder.path() + QLatin1Char('/') + name;
    EXPECT_TRUE(QFile::link(target, path));
    return path;
  }
  QTemporaryDir folder;
};

TEST_F(SerialPortDirectoryTest, LinksGiveTheirNumbersAndWinOverSystemDevices) {
  // The target is no serial port; a link counts when its name fits and its target exists.
  const QString com5 = Link(QStringLiteral("COM5"), QStringLiteral("/dev/null"));
  const QString com1 = Link(QStringLiteral("COM1"), QStringLiteral("/dev/zero"));
  Link(QStringLiteral("COM7"), folder.path() + QStringLiteral("/gone"));  // device went away
  Link(QStringLiteral("COM200"), QStringLiteral("/dev/null"));             // beyond the numbers
  Link(QStringLiteral("COMx"), QStringLiteral("/dev/null"));
  Link(QStringLiteral("tty5"), QStringLiteral("/dev/null"));

  const QList<int32_t> ports = AvailableSerialPorts();
  // The list is asked for single numbers and not compared whole, because the machine's own ports
  // may be in it.
  EXPECT_TRUE(ports.contains(5));
  EXPECT_TRUE(ports.contains(1));
  EXPECT_FALSE(ports.contains(7));
  EXPECT_FALSE(ports.contains(200));
  EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end()));
  EXPECT_EQ(com5, SerialPortDevice(5));
  EXPECT_EQ(com1, SerialPortDevice(1)) << "the link takes the number before /dev/ttyS0";
  EXPECT_EQ(QString(), SerialPortDevice(7));
  EXPECT_EQ(QString(), SerialPortDevice(0));
  EXPECT_EQ(5, SerialPortNumberOf(com5));
  EXPECT_EQ(0, SerialPortNumberOf(folder.path() + QStringLiteral("/COM7")));
  // The number belongs to the link's path. The target behind COM5 has none of its own, and 0 means
  // no number.
  EXPECT_EQ(0, SerialPortNumberOf(QStringLiteral("/dev/null")));
}

TEST_F(SerialPortDirectoryTest, TheFolderComesFromTheSettingsWhenNoVariableIsSet) {
  // SetUp has set the variable, which would hide the setting, so it goes first.
  qunsetenv(kSerialPortFolderEnv);
  WriteSetting(SettingsScope::Product, QString::fromLatin1(kSerialPortFolderSetting), folder.path());
  EXPECT_EQ(folder.path(), SerialPortFolder());
  const QString com9 = Link(QStringLiteral("COM9"), QStringLiteral("/dev/null"));
  EXPECT_EQ(com9, SerialPortDevice(9));
}

TEST_F(SerialPortDirectoryTest, SystemDevicesFollowTheFixedRule) {
  // Whatever this machine has, every system device maps to its rule's number and back.
  for (int32_t n : AvailableSerialPorts()) {
    const QString device = SerialPortDevice(n);
    ASSERT_FALSE(device.isEmpty());
    EXPECT_EQ(n, SerialPortNumberOf(device)) << device.toStdString();
    if (device.startsWith(QLatin1String("/dev/ttyS"))) {
      // The digits start after the nine characters of the prefix: ttyS0 is 1 and ttyS3 is 4. USB
      // adapters count from 21 and ACM devices from 41, both after eleven characters.
      EXPECT_EQ(n, device.mid(9).toInt() + 1);
    } else if (device.startsWith(QLatin1String("/dev/ttyUSB"))) {
      EXPECT_EQ(n, device.mid(11).toInt() + 21);
    } else if (device.startsWith(QLatin1String("/dev/ttyACM"))) {
      EXPECT_EQ(n, device.mid(11).toInt() + 41);
    }
  }
}
}  // namespace
