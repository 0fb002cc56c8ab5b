// The field encoder, the file reader, the field checks and the relay body.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "mainwindow/EMailRaceFile.h"

// Letters, digits and part of the punctuation pass unchanged. Anything else becomes # and its hex
// code, padded to two digits (a line feed is #0A) but longer when the code is, as in #20AC.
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
  // Each error ends in a carriage return, so several can stand in one text. Blanks alone count as
  // missing, and a blank after the semicolon between two addresses is accepted. The wording for a
  // bad recipient depends on whether it comes last in the list.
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
  // A Latin-1 byte and a bare line feed in one file: the byte must come out as é and the line feed
  // as CR LF. The break at the very end is dropped.
  f.write("<a>\r\n<b>\xE9</b>\n</a>\r\n");
  // Closing flushes the text to disk before the reader opens the file.
  f.close();
  QString text;
  ASSERT_TRUE(EmailReadWholeFile(path, text));
  EXPECT_EQ(text, QStringLiteral("<a>\r\n<b>é</b>\r\n</a>"));
  QString more = QStringLiteral("x");
  ASSERT_TRUE(EmailReadWholeFile(path, more));
  // The reader appends to what the string already holds, with a line break between. An empty
  // string gets no leading break.
  EXPECT_TRUE(more.startsWith(QStringLiteral("x\r\n<a>")));
  EXPECT_FALSE(EmailReadWholeFile(dir.filePath(QStringLiteral("none.xml")), text));
}

TEST(EMailRaceFile, BodyHasEveryFieldEncoded) {
  // The recipient is sent twice, as to and as sendTo. The ampersand in the subject turns into #26,
  // so a bare one only ever separates fields.
  EXPECT_EQ(EmailRaceFileBody(QStringLiteral("t@x.com"), QStringLiteral("f@x.com"), QStringLiteral("Al B"),
                              QStringLiteral("Cup & Race"), QStringLiteral("Hi"), QStringLiteral("Cup.xml"),
                              QStringLiteral("<x>")),
            QStringLiteral("&to=t@x.com&From=f@x.com&FromName=Al#20B&sendTo=t@x.com&Subject=Cup#20#26#20Race&Body=Hi"
                           "&fileName=Cup.xml&file=#3Cx#3E"));
}

// The relay puts the addresses, the sender's name, the subject and the file
// name into the mail's header lines: a line break there would open a header
// of its own. The comment and the file keep theirs.
TEST(EMailRaceFile, HeaderFieldsCannotOpenAHeaderOfTheirOwn) {
  const QString evil = QStringLiteral("\r\nBcc: x@y.example");
  const QString body = EmailRaceFileBody(QStringLiteral("t@x.com") + evil, QStringLiteral("f@x.com") + evil,
                                         QStringLiteral("Al") + evil, QStringLiteral("Cup\nRace\r") + evil,
                                         QStringLiteral("Line 1\r\nLine 2"), QStringLiteral("Cup\t.xml") + evil,
                                         QStringLiteral("<a>\r\n</a>"));
  // Splitting at the ampersand is reliable because the encoder leaves none inside a value.
  for (const QString& field : body.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
    const QString name = field.section(QLatin1Char('='), 0, 0);
    // Takes everything after the first equals sign, since the encoder lets that character through
    // in values.
    const QString value = field.section(QLatin1Char('='), 1);
    const bool keepsBreaks = name == QLatin1String("Body") || name == QLatin1String("file");
    // The only tab is in the file name, so #09 is expected nowhere, not even in the two fields
    // that keep their breaks.
    for (const char* code : {"#0D", "#0A", "#09"})
      EXPECT_EQ(value.contains(QLatin1String(code)), keepsBreaks && QLatin1String(code) != QLatin1String("#09"))
          << name.toStdString() << ": " << value.toStdString();
  }
  // Each break character becomes one blank: the subject's own final CR and the CR LF after it give
  // the three #20 before Bcc.
  EXPECT_TRUE(body.contains(QStringLiteral("&Subject=Cup#20Race#20#20#20Bcc#3A#20x@y.example&")))
      << body.toStdString();
}
