// The field encoder, the file reader, the field checks and the relay body.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "mainwindow/EMailRaceFile.h"

TEST(EMailRaceFile, EncodesForTheRelay) {
  const struct {
    QString in;
    QString out;
  } cases[] = {
      {QStringLiteral("a b&é"), QStringLiteral("a#20b#26#E9")},
      {QStringLiteral("#"), QStringLiteral("#23")},  // the relay reads "#XX" as a code
      {QStringLiteral("!$%()*+,-./09=@AZ[\\]^`az~"), QStringLiteral("!$%()*+,-./09=@AZ[\\]^`az~")},
      {QStringLiteral("\r\n\t\"'<>?{|}:;&_"), QStringLiteral("#0D#0A#09#22#27#3C#3E#3F#7B#7C#7D#3A#3B#26#5F")},
      {QString(QChar(0x20AC)) + QChar(0x101), QStringLiteral("#20AC#101")},
      {QString(), QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(EmailMyEncode(c.in), c.out) << c.in.toStdString();
}

TEST(EMailRaceFile, ChecksTheFields) {
  const QString ok = QStringLiteral("a@b.com");
  const struct {
    QString to, from, subject, errors;
  } cases[] = {
      {QStringLiteral("a@b.com; c@d.org"), ok, QStringLiteral("S"), QString()},
      {QStringLiteral("a@b.com;x"), ok, QStringLiteral("S"), QStringLiteral("Invalid 'To' Email: x\r")},
      {QStringLiteral("x;a@b.com"), ok, QStringLiteral("S"), QStringLiteral("Invalid 'To'  Email: x\r")},
      {QStringLiteral("  "), ok, QStringLiteral(" "),
       QStringLiteral("Missing 'To' Email address\rMissing 'Subject'\r")},
      {ok, QString(), QStringLiteral("S"), QStringLiteral("Missing 'From' Email address\r")},
      {ok, QStringLiteral("me@home"), QStringLiteral("S"), QStringLiteral("Invalid 'From Email: me@home\r")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EmailFieldErrors(c.to, c.from, c.subject), c.errors) << c.to.toStdString();
}

TEST(EMailRaceFile, ReadsTheWholeFileWithCrLf) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("r.xml"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<a>\r\n<b>\xE9</b>\n</a>\r\n");
  f.close();
  QString text;
  ASSERT_TRUE(EmailReadWholeFile(path, text));
  EXPECT_EQ(text, QStringLiteral("<a>\r\n<b>é</b>\r\n</a>"));
  QString more = QStringLiteral("x");
  ASSERT_TRUE(EmailReadWholeFile(path, more));
  EXPECT_TRUE(more.startsWith(QStringLiteral("x\r\n<a>")));
  EXPECT_FALSE(EmailReadWholeFile(dir.filePath(QStringLiteral("none.xml")), text));
}

TEST(EMailRaceFile, BodyHasEveryFieldEncoded) {
  EXPECT_EQ(EmailRaceFileBody(QStringLiteral("t@x.com"), QStringLiteral("f@x.com"), QStringLiteral("Al B"),
                              QStringLiteral("Cup & Race"), QStringLiteral("Hi"), QStringLiteral("Cup.xml"),
                              QStringLiteral("<x>")),
            QStringLiteral("&to=t@x.com&From=f@x.com&FromName=Al#20B&sendTo=t@x.com&Subject=Cup#20#26#20Race&Body=Hi"
                           "&fileName=Cup.xml&file=#3Cx#3E"));
}
