/*
 * Checks lookups in a table of fixed-size binary records, then the number parser and the record
 * file routines beneath. The fixture points the global ZipDataFolder at a fresh temporary folder,
 * zipRecord builds records by hand, and writeTable puts them where LookupZipCode looks. A test
 * therefore writes its table first, then looks up and compares the two output texts. The last two
 * tests need no fixture and call the helpers directly.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "OrdinaryUser.h"
#include "core/ZipLookup.h"

namespace {
// One record; unused bytes are filled with rubbish as the real table has.
QByteArray zipRecord(int32_t zip, const QByteArray& state, const QByteArray& city, int stateLength = -1,
                     int cityLength = -1) {
  // The fields add up to 36 bytes: 4 for the number, a length byte and 2 characters for the state,
  // a length byte and 28 for the city.
  QByteArray r(kZipRecordSize, char(0xAA));
  // Lowest byte first: 2134 is 0x0856 and is stored as 56 08 00 00.
  for (int i = 0; i < 4; ++i) r[i] = char((uint32_t(zip) >> (8 * i)) & 0xFF);
  // A length of -1 means the text's own length; a given one is stored even when it exceeds the
  // field. "MAX" with 255 stores M and A behind a length byte of 255.
  r[4] = char(stateLength >= 0 ? stateLength : state.size());
  for (int i = 0; i < state.size() && i < 2; ++i) r[5 + i] = state[i];
  r[7] = char(cityLength >= 0 ? cityLength : city.size());
  for (int i = 0; i < city.size() && i < 28; ++i) r[8 + i] = city[i];
  return r;
}

class ZipLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Taken before the global is overwritten, for it outlives the test; TearDown puts it back.
    saved = ZipDataFolder;
    ZipDataFolder = dir.path();
    table = dir.filePath(QString::fromLatin1(kZipFileName));
  }
  void TearDown() override { ZipDataFolder = saved; }
  void writeTable(const QByteArray& bytes) { ASSERT_TRUE(WriteFileBytes(table, bytes)); }
  // The numbers rise from 501 to 99950. Keep that order when adding a record, since the cases
  // speak of the first, the last and the gaps between.
  QByteArray sampleTable() const {
    return zipRecord(501, "NY", "Holtsville") + zipRecord(2134, "MA", "Allston") + zipRecord(10001, "NY", "New York") +
           zipRecord(59801, "M", "Missoula") + zipRecord(80424, "CO", "Breckenridge") +
           zipRecord(99950, "AK", "Ketchikan");
  }

  QTemporaryDir dir;
  QString saved, table;
};

TEST_F(ZipLookupTest, FindsEveryRecordAndNothingElse) {
  writeTable(sampleTable());
  struct Case {
    const char* zip;
    bool found;
    const char* city;
    const char* state;
  };
  const Case cases[] = {
      {"00501", true, "Holtsville", "NY"},     // the first record
      {"99950", true, "Ketchikan", "AK"},      // the last record
      {"02134", true, "Allston", "MA"},        // leading zero: the numeric value
      {"10001", true, "New York", "NY"},
      {"80424", true, "Breckenridge", "CO"},
      {"59801", true, "Missoula", "M"},        // a one-character state
      {"00100", false, "", ""},                // below the first
      {"99999", false, "", ""},                // above the last
      {"50000", false, "", ""},                // between two records
      {"0213", false, "", ""},                 // 4 characters
      {"021345", false, "", ""},               // 6 characters
      {"ABCDE", false, "", ""},                // not digits: key 0
  };
  for (const Case& c : cases) {
    // Starting from "unset" shows up a lookup that returns true without filling its outputs. After
    // a miss they are not compared.
    QString city = QStringLiteral("unset"), state = QStringLiteral("unset");
    EXPECT_EQ(c.found, LookupZipCode(QString::fromLatin1(c.zip), city, state)) << c.zip;
    if (c.found) {
      EXPECT_EQ(c.city, city.toStdString()) << c.zip;
      EXPECT_EQ(c.state, state.toStdString()) << c.zip;
    }
  }
}

TEST_F(ZipLookupTest, MissingOrEmptyTableFindsNothing) {
  QString city, state;
  EXPECT_FALSE(LookupZipCode(QStringLiteral("02134"), city, state));
  EXPECT_FALSE(QFile::exists(table)) << "a lookup must not create the table";
  writeTable(QByteArray());
  EXPECT_FALSE(LookupZipCode(QStringLiteral("02134"), city, state));
  writeTable(QByteArray(20, 'x'));  // shorter than one record
  EXPECT_FALSE(LookupZipCode(QStringLiteral("02134"), city, state));
}

TEST_F(ZipLookupTest, DamagedTableNeverReadsPastItsFields) {
  // Length bytes past their fields are held to them, and a table whose
  // size is no multiple of 36 is searched over its whole records.
  writeTable(zipRecord(2134, "MAX", "Allston", 255, 200) + zipRecord(10001, "NY", "New York") +
             QByteArray(17, char(0xFF)));
  QString city, state;
  ASSERT_TRUE(LookupZipCode(QStringLiteral("02134"), city, state));
  EXPECT_EQ(QStringLiteral("MA"), state);
  // The length byte says 200 but the field holds 28: the 7 letters of "Allston" and 21 filler
  // bytes, which is why only the start is compared.
  EXPECT_EQ(28, city.size());
  EXPECT_TRUE(city.startsWith(QStringLiteral("Allston")));
  EXPECT_TRUE(LookupZipCode(QStringLiteral("10001"), city, state));
  EXPECT_FALSE(LookupZipCode(QStringLiteral("99999"), city, state));

  // Rubbish from end to end: an answer, never a crash.
  QByteArray rubbish;
  // 1805 bytes make 50 whole records and 5 bytes over. The pattern is fixed, so a failure can be
  // repeated.
  for (int i = 0; i < 36 * 50 + 5; ++i) rubbish.append(char((i * 7919) & 0xFF));
  writeTable(rubbish);
  for (const char* zip : {"00000", "12345", "99999"}) LookupZipCode(QString::fromLatin1(zip), city, state);
}

TEST_F(ZipLookupTest, CityTextsAreCodePage1252) {
  writeTable(zipRecord(601, "PR", "Adjuntas \xC1\xE9"));
  QString city, state;
  ASSERT_TRUE(LookupZipCode(QStringLiteral("00601"), city, state));
  EXPECT_EQ(QStringLiteral("Adjuntas \u00C1\u00E9"), city);
}

TEST(ZipTextTest, DigitsAndSignedDigitsOnly) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // Text that is no number, or does not fit 32 bits, gives 0, so a caller cannot tell it from a
  // real "0".
  const Case cases[] = {{"02134", 2134}, {"0", 0},     {"-42", -42}, {"-", 0},          {"", 0},
                        {"12a45", 0},    {" 1234", 0}, {"+5", 0},    {"99999999999", 0}, {"2147483647", 2147483647}};
  for (const Case& c : cases) EXPECT_EQ(c.value, ZipTextToInt(QString::fromLatin1(c.text))) << c.text;
  EXPECT_TRUE(IsDigitsOnly(QString()));
  EXPECT_TRUE(IsDigitsOnly(QStringLiteral("0123")));
  EXPECT_FALSE(IsDigitsOnly(QStringLiteral("01 3")));
}

TEST(TypedFileTest, CreateOpenAndReadRecords) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("t.dat"));
  TypedFile f;
  ASSERT_TRUE(OpenTypedFile(f, name, 4));  // created when missing
  EXPECT_EQ(0, TypedFileRecordCount(f));
  CloseTypedFile(f);
  // 10 bytes at 4 a record count as 2. Indexes start at 0, so record 1 is bytes 4 to 7, and the
  // "cc" left over cannot be read as record 2.
  ASSERT_TRUE(WriteFileBytes(name, "aaaabbbbcc"));
  ASSERT_TRUE(OpenTypedFile(f, name, 4));
  EXPECT_EQ(2, TypedFileRecordCount(f));
  // Filled beforehand to show that a good read replaces the content, while the failed read further
  // down leaves "bbbb" in place.
  QByteArray record = "keep";
  EXPECT_TRUE(ReadTypedRecord(f, 1, record));
  EXPECT_EQ("bbbb", record);
  EXPECT_FALSE(ReadTypedRecord(f, 2, record));  // the partial record
  EXPECT_EQ("bbbb", record);
  // Creating over an existing file empties it: the count falls from 2 to 0.
  ASSERT_TRUE(CreateTypedFile(f, name, 4));
  EXPECT_EQ(0, TypedFileRecordCount(f));
  CloseTypedFile(f);
}
}  // namespace
