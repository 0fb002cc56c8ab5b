// The batch synchronisation against a real local HTTPS service that
// registers races, checks the key and the check values, records every
// record it receives, and can answer "Error...", 403, slowly or never.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QUrl>

#include "core/ErrorLog.h"
#include "core/RaceFile.h"
#include "core/RaceFixture.h"
#include "core/SetDataPath.h"
#include "online/KestruneHTTPS.h"
#include "online/SKMessages.h"
#include "online/SKRaceAuth.h"
#include "online/SKSync.h"
#include "platform/SettingsStore.h"
#include "support/DialogScript.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnvironment.h"
#include "timing/SingleCourse.h"
#include "core/TimingScreens.h"

namespace {
const QString kKey = QStringLiteral("0123456789abcdef0123456789abcdef");

// The form fields of a body, decoded as the service's form reader does.
QMap<QString, QString> formFields(const QByteArray& body) {
  // A field without "=" is kept with an empty value, and a name that comes twice keeps its last
  // value, because insert replaces.
  QMap<QString, QString> f;
  for (const QByteArray& pair : body.split('&')) {
    const auto eq = pair.indexOf('=');
    QByteArray v = eq < 0 ? QByteArray() : pair.mid(eq + 1);
    // Blanks travel as "+", so this must come before the percent decoding: "a%2Bb+c" becomes
    // "a%2Bb c" and then "a+b c". The other way round, a real plus sign would turn into a blank.
    v.replace('+', ' ');
    f.insert(QString::fromUtf8(eq < 0 ? pair : pair.left(eq)), QString::fromUtf8(QByteArray::fromPercentEncoding(v)));
  }
  return f;
}

// The live-results service as far as the program relies on it.
struct FakeSkarvo {
  // Error and Forbidden answer before the records are taken, so such a batch leaves only its
  // fields in posts. WrongId and Oversized take the records first and spoil just the reply.
  // UpperCaseKey spoils only a registration.
  enum class Mode { Normal, Error, Forbidden, WrongId, UpperCaseKey, Oversized };
  LocalHttpServer server;
  Mode mode = Mode::Normal;
  // 0 until a registration succeeds. From then on every request has to carry kKey or gets 403.
  int32_t raceId = 0;
  QList<QMap<QString, QString>> posts;  // every request's fields, "page" = its page
  QStringList records;                  // every record of every batch, in order

  FakeSkarvo() {
    server.responder = [this](const RecordedRequest& req, int& status, QByteArray& body) {
      QMap<QString, QString> f = formFields(req.body);
      const QString page = QString::fromUtf8(req.path).section(QLatin1Char('/'), -1);
      f.insert(QStringLiteral("page"), page);
      // Logged before any refusal, so tests that count posts see the rejected requests too.
      posts.append(f);
      if (mode == Mode::Forbidden) {
        status = 403;
        body = "Forbidden";
        return;
      }
      // The HTTP status is left alone: this failure shows only in the text of the answer.
      if (mode == Mode::Error) {
        body = "Error: database busy";
        return;
      }
      if (raceId != 0 && f.value(QStringLiteral("k")) != kKey) {
        status = 403;
        body = "bad key";
        return;
      }
      // Tasks are confirmed by the check value of their field X followed by "*". Returning here
      // keeps them out of records.
      if (page == QLatin1String("SoftwareNorrvik2020Extra.php")) {
        body = QByteArray::number(SKReplyCheckValue(f.value(QStringLiteral("X")).toInt())) + "*";
        return;
      }
      // Batches may begin or end with "~", which gives empty pieces: "~*=C|1~*=C|2" splits into
      // three parts, of which two are records.
      for (const QString& r : f.value(QStringLiteral("s")).split(QLatin1Char('~')))
        if (!r.isEmpty()) records.append(r);
      const QByteArray check = QByteArray::number(SKReplyCheckValue(f.value(QStringLiteral("r")).toInt()));
      // Id 0 asks for a registration, answered with check~id~key. Later batches get check~id
      // without a key.
      if (f.value(QStringLiteral("id")) == QLatin1String("0")) {
        raceId = 1234;
        const QString key = mode == Mode::UpperCaseKey ? kKey.toUpper() : kKey;
        body = check + "~1234~" + key.toLatin1();
        // Back to unregistered. Otherwise the client, which refuses this key and so has none to
        // send, would get 403 on its next registration.
        if (mode == Mode::UpperCaseKey) raceId = 0;
        return;
      }
      body = check + "~" + (mode == Mode::WrongId ? "999" : QByteArray::number(raceId));
      // A right answer drowned in blanks: more than a reply can be.
      if (mode == Mode::Oversized) body += QByteArray(kSKReplyMaxBytes, ' ');
    };
  }
  // Gives an empty map before the first post, as QList::last() must not be called on an empty
  // list.
  QMap<QString, QString> last() const { return posts.isEmpty() ? QMap<QString, QString>() : posts.last(); }
};

// Gives each test a fresh service and a race ready to register, and drives the synchronisation by
// hand: rebuildAll() prepares the texts, and each tick() sends at most one request and waits for
// its end. The hooks, settings and TLS configuration are global, so TearDown has to put them back.
class SKSyncTest : public RaceFixture {
 protected:
  static TestCertificate& cert() {
    static TestCertificate c;
    return c;
  }
  static void SetUpTestSuite() {
    // Static, so that the folder outlives this function and stays until the program ends.
    static QTemporaryDir certDir;
    cert() = MakeTestCertificate(certDir.path());
  }

  void SetUp() override {
    RaceFixture::SetUp();
    // GoogleTest runs TearDown after a skip as well, with saved_ still null and no service_ made.
    if (cert().cert.isNull()) {
      NORRVIK_REQUIRE_TOOL("openssl");
      GTEST_SKIP() << "no test certificate";
    }
    // The default configuration is process-wide. The test certificate is added to a copy, so the
    // client's TLS check stays on and passes for this server, and the original can be restored.
    saved_ = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = saved_;
    trusting.addCaCertificate(cert().cert);
    QSslConfiguration::setDefaultConfiguration(trusting);
    service_ = std::make_unique<FakeSkarvo>();
    ASSERT_TRUE(service_->server.listenTls(cert().cert, cert().key));
    WriteSetting(SettingsScope::Product, QString::fromLatin1(kLiveResultsServiceSetting),
                 service_->server.url(QStringLiteral("/sk")));
    CurrentDataFolder = dir_.path();
    DataFolder = dir_.path();
    // Registering saves the race to this path, so it has to lie in the temporary folder.
    RaceOptions.FileNameLabel = dir_.path() + QStringLiteral("/Cup.xml");
    RaceOptions.HeaderLine1 = QStringLiteral("Spring Cup");
    RaceOptions.RTCountryCombo = QStringLiteral("USA");
    RaceOptions.RTStateCombo = QStringLiteral("Vermont");
    RaceOptions.SKResortEdit = QStringLiteral("Stowe");
    RaceOptions.SKTeamColumnCombo = QStringLiteral("Team");
    RaceOptions.SKClassColumnCombo = QStringLiteral("Class");
    EnsureRaceIDtwo(Race);
    ResetRTQueue();
    ClearSKSendTables();
    SKTimer2Cursor = 0;
    waiting_.clear();
    SKSyncHooks = SKSyncHooksType{};
    SKSyncHooks.TimerEnabled = [] { return true; };
    // The hook holds this fixture's address, which is why TearDown clears the hooks before the
    // fixture is destroyed.
    SKSyncHooks.ShowWaiting = [this](const QString& t) { waiting_ = t; };
  }

  void TearDown() override {
    // Comes first, while the hooks and the service that an outstanding request may still use
    // exist.
    ShutdownSKRequests();
    SKSyncHooks = SKSyncHooksType{};
    HttpsResponseTimeoutMs = 15000;
    RemoveSetting(SettingsScope::Product, QString::fromLatin1(kLiveResultsServiceSetting));
    // Null when SetUp skipped before saving. Restoring it then would replace the real default with
    // an empty configuration.
    if (!saved_.isNull()) QSslConfiguration::setDefaultConfiguration(saved_);
    SetTimingScreenShowing(TimingScreen::SingleCourse, false);
    RaceFixture::TearDown();
  }

  // Runs the event loop, since the end of a request is delivered through it. The assertion leaves
  // only this helper, so a calling test carries on after a time-out.
  static void waitForReply() {
    QDeadlineTimer deadline(10000);
    while (IsSKRequestPending() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(IsSKRequestPending()) << "no reply in 10 s";
  }
  // One SKTimer tick and its reply; false when the tick posted nothing.
  bool tick() {
    // Compares the number of posts before and after, so a request that the service refused still
    // counts as a tick that posted.
    const int before = int(service_->posts.size());
    SKBatchTick();
    waitForReply();
    return service_->posts.size() > before;
  }
  // Needs an unregistered race with a complete listing, because the next tick must be the
  // registration. Uses up the first post.
  void registerRace() {
    ASSERT_TRUE(tick());
    ASSERT_EQ(1234, Race.RTRaceID);
  }
  // Bibs run from 1 to n, and each run time differs, T(60'001) for the first and T(60'002) for the
  // second, so no two results are alike.
  void addCompetitors(int n) {
    for (int i = 1; i <= n; ++i) {
      const int32_t slot = Add(QString::number(i), QStringLiteral("U16"));
      Race.Comps[slot].LastName = QStringLiteral("Racer%1").arg(i);
      SetRuns(slot, {T(60'000 + i)});
    }
  }
  // Calls the rebuild once per competitor, so that everybody's text is up to date before a tick
  // looks for changes.
  void rebuildAll() {
    for (int32_t i = 0; i < Race.NumComps; ++i) SKRebuildTick();
  }
  // Searches all batches since the service was made, so a record that was sent twice is found
  // twice.
  QStringList recordsOf(const QString& tag) const {
    QStringList r;
    for (const QString& rec : service_->records)
      if (rec.startsWith(tag)) r << rec;
    return r;
  }

  QTemporaryDir dir_;
  QSslConfiguration saved_;
  std::unique_ptr<FakeSkarvo> service_;
  QString waiting_;
};

// Follows one race through its whole order of sending: header with registration, competitors,
// results, who is on course, and then silence.
TEST_F(SKSyncTest, RegistrationStoresIdAndKeyAndSavesTheRace) {
  addCompetitors(2);
  rebuildAll();
  ASSERT_TRUE(tick());
  // A copy, since later ticks append to posts.
  const auto first = service_->posts.first();
  EXPECT_EQ("SoftwareNorrvik2020.php", S(first.value("page")));
  EXPECT_EQ("0", S(first.value("id")));
  EXPECT_EQ(S(Race.RTRaceIDtwo), S(first.value("idtwo")));
  EXPECT_EQ("2", S(first.value("v")));
  EXPECT_FALSE(first.contains("k")) << "no key before registration";
  EXPECT_TRUE(first.value("s").contains("*=H|r=")) << S(first.value("s"));
  EXPECT_EQ(1234, Race.RTRaceID);
  EXPECT_EQ(S(kKey), S(Race.SKRaceKey));
  QFile saved(RaceOptions.FileNameLabel);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << "the race is saved at once";
  const QByteArray file = saved.readAll();
  EXPECT_TRUE(file.contains("1234"));
  EXPECT_TRUE(file.contains(kKey.toLatin1()));
  // The digest of the header just confirmed is kept with the race; the next tick finds it
  // unchanged and goes on to the competitors.
  EXPECT_EQ(S(SKHeaderDigest(SKSendText[1])), S(Race.SKRaceSent));

  // Registered: the key travels, the header is not sent again, the
  // competitors come next and then their results.
  EXPECT_FALSE(waiting_.isEmpty());
  ASSERT_TRUE(tick());
  EXPECT_EQ("1234", S(service_->last().value("id")));
  EXPECT_EQ(S(kKey), S(service_->last().value("k")));
  // The second id only serves to register. Afterwards the race is named by id and key.
  EXPECT_FALSE(service_->last().contains("idtwo"));
  EXPECT_TRUE(service_->last().value("s").startsWith("~*=C|I="));
  ASSERT_TRUE(tick());
  EXPECT_TRUE(service_->last().value("s").startsWith("*=R|I="));
  EXPECT_TRUE(service_->last().value("s").endsWith("~"));
  ASSERT_TRUE(tick());
  EXPECT_EQ("*=OC", S(service_->last().value("s"))) << "nobody on course, once";
  EXPECT_FALSE(tick()) << "nothing left to send";
  EXPECT_TRUE(waiting_.isEmpty()) << S(waiting_);
}

// Takes away one condition at a time and restores it before the next, so each refusal has a single
// cause. The tick that succeeds at the end shows nothing else was in the way.
TEST_F(SKSyncTest, NothingGoesBeforeTheListingIsCompleteOrWithoutAService) {
  addCompetitors(1);
  rebuildAll();
  // Blanks only, not an empty text: a name made of spaces must count as missing too.
  RaceOptions.HeaderLine1 = QStringLiteral("  ");
  EXPECT_FALSE(tick()) << "no race name";
  RaceOptions.HeaderLine1 = QStringLiteral("Spring Cup");
  RaceOptions.SKSendDataCheckbox = false;
  EXPECT_FALSE(tick()) << "registration not asked for";
  RaceOptions.SKSendDataCheckbox = true;
  RemoveSetting(SettingsScope::Product, QString::fromLatin1(kLiveResultsServiceSetting));
  EXPECT_FALSE(tick()) << "no service";
  EXPECT_TRUE(waiting_.isEmpty()) << "nothing can go, so nothing waits";
  WriteSetting(SettingsScope::Product, QString::fromLatin1(kLiveResultsServiceSetting),
               service_->server.url(QStringLiteral("/sk")));
  EXPECT_TRUE(tick());
  EXPECT_EQ(1234, Race.RTRaceID);
  // Registered, but sending suspended: only the page is refreshed.
  RaceOptions.SKSuspendSending = true;
  EXPECT_FALSE(tick());
  EXPECT_TRUE(waiting_.isEmpty());
}

TEST_F(SKSyncTest, RepliesThatFailTheirChecksRecordNothing) {
  addCompetitors(1);
  rebuildAll();
  // A key in upper case is no key: the race stays unregistered and the
  // header goes again on the next tick.
  service_->mode = FakeSkarvo::Mode::UpperCaseKey;
  ASSERT_TRUE(tick());
  EXPECT_EQ(0, Race.RTRaceID);
  EXPECT_TRUE(Race.SKRaceKey.isEmpty());
  EXPECT_TRUE(Race.SKRaceSent.isEmpty());
  service_->mode = FakeSkarvo::Mode::Normal;
  // Works without a key because the service went back to race id 0 after handing out the bad one.
  registerRace();

  // "Error", a refusal, another race's id and an answer too long to be a
  // reply: the same batch again.
  for (auto mode : {FakeSkarvo::Mode::Error, FakeSkarvo::Mode::Forbidden, FakeSkarvo::Mode::WrongId,
                    FakeSkarvo::Mode::Oversized}) {
    service_->mode = mode;
    ASSERT_TRUE(tick());
    // SKSent may change only on a reply that passes its checks. If it moved on a failed one, the
    // competitor would count as sent and be lost to the service.
    EXPECT_TRUE(Race.Comps[1].SKSent.isEmpty());
  }
  service_->mode = FakeSkarvo::Mode::Normal;
  ASSERT_TRUE(tick());
  const auto& p = service_->posts;
  // The last five posts are the four failed tries and the good one. With two registration posts
  // before them there are seven, so i runs from 2 to 6.
  for (int i = p.size() - 5; i < p.size(); ++i) EXPECT_EQ(S(p[p.size() - 1].value("s")), S(p[i].value("s")));
  EXPECT_EQ(S(Race.Comps[1].SKToSend), S(Race.Comps[1].SKSent));
}

TEST_F(SKSyncTest, ManyChangedCompetitorsGoInBatchesOfAThousandBeforeTheResults) {
  addCompetitors(2500);
  registerRace();
  rebuildAll();
  QList<int> comps, results;
  // Three batches of competitors, three of results and the on-course record make seven posts. The
  // limit of eight only stops a run that would never end.
  for (int i = 0; i < 8 && tick(); ++i) {
    const QString s = service_->last().value("s");
    // Each record brings one "~", in front for competitors and behind for results, so the count of
    // "~" is the number of records.
    const int n = int(s.count(QLatin1Char('~')));
    if (s.startsWith(QLatin1String("~*=C"))) comps << n;
    if (s.startsWith(QLatin1String("*=R"))) results << n;
    if (s.startsWith(QLatin1String("*=R"))) {
      EXPECT_EQ(3, comps.size()) << "results after all competitors";
    }
  }
  EXPECT_EQ((QList<int>{1000, 1000, 500}), comps);
  EXPECT_EQ((QList<int>{1000, 1000, 500}), results);
  // The totals show that no competitor was left out or sent twice at the borders between batches.
  EXPECT_EQ(2500, recordsOf("*=C").size());
  EXPECT_EQ(2500, recordsOf("*=R").size());

  // Resend all: the header leads again though nothing changed.
  SKResendAllData();
  ASSERT_TRUE(tick());
  EXPECT_TRUE(service_->last().value("s").contains("~*=H|"));
  ASSERT_TRUE(tick());
  EXPECT_TRUE(service_->last().value("s").startsWith("~*=C"));
}

TEST_F(SKSyncTest, WhatChangesWhileInFlightIsSentLater) {
  addCompetitors(2);
  registerRace();
  rebuildAll();
  ASSERT_TRUE(tick());  // competitors
  ASSERT_TRUE(tick());  // results
  Race.SKDeletions = QStringLiteral("|abcde");
  // Holds the answer back long enough for the changes below to happen while the request is out.
  // SKBatchTick is called directly because tick() would wait for the reply.
  service_->server.delayMs = 300;
  SKBatchTick();
  ASSERT_TRUE(IsSKRequestPending());
  // A deletion and an edit while the request is out.
  Race.SKDeletions += QStringLiteral("|fghij");
  Race.Comps[1].LastName = QStringLiteral("Renamed");
  SKBatchTick();  // returns: one request at a time
  rebuildAll();
  waitForReply();
  EXPECT_EQ("*=D|abcde", S(service_->last().value("s")));
  // The confirmed part is cut from the front: "|abcde|fghij" less "|abcde" leaves "|fghij".
  // Clearing the whole text would lose the second deletion.
  EXPECT_EQ("|fghij", S(Race.SKDeletions)) << "only what was sent is taken off";
  service_->server.delayMs = 0;
  ASSERT_TRUE(tick());
  EXPECT_EQ("*=D|fghij", S(service_->last().value("s")));
  EXPECT_TRUE(Race.SKDeletions.isEmpty());
  ASSERT_TRUE(tick());
  EXPECT_TRUE(service_->last().value("s").contains("Renamed"));
}

// A reply belongs to the race generation that was open when its request left. Once that has
// changed, the reply must not mark anything as sent, yet it still has to free the way for the next
// request.
TEST_F(SKSyncTest, AReplyForAReplacedRaceIsDropped) {
  addCompetitors(1);
  registerRace();
  rebuildAll();
  service_->server.delayMs = 200;
  SKBatchTick();
  ASSERT_TRUE(IsSKRequestPending());
  NewRaceGeneration();
  waitForReply();
  EXPECT_EQ(1, recordsOf("*=C").size()) << "the service got the batch";
  EXPECT_TRUE(Race.Comps[1].SKSent.isEmpty()) << "but the new race records nothing of it";
  EXPECT_FALSE(IsSKRequestPending());
}

// A task waits until header, competitors, results and on-course record are through, and stays
// queued until the service returns its check value.
TEST_F(SKSyncTest, TasksGoOutLastAndLeaveOnlyWhenConfirmed) {
  addCompetitors(1);
  registerRace();
  rebuildAll();
  ASSERT_TRUE(QueueSKTask(QLatin1Char('M'), 15, QStringLiteral("Course hold, racing will resume shortly"), QString(),
                          QString()));
  for (const char* first : {"~*=C", "*=R", "*=OC"}) {
    ASSERT_TRUE(tick());
    EXPECT_TRUE(service_->last().value("s").startsWith(QLatin1String(first))) << first << " before the task";
  }
  EXPECT_EQ(1, RTQueueCount());

  service_->mode = FakeSkarvo::Mode::Error;  // an answer without the check
  ASSERT_TRUE(tick());
  // Still queued after the failed answer, so the next tick posts the same task again.
  EXPECT_EQ(1, RTQueueCount());
  service_->mode = FakeSkarvo::Mode::Normal;
  ASSERT_TRUE(tick());
  const auto task = service_->last();
  EXPECT_EQ("SoftwareNorrvik2020Extra.php", S(task.value("page")));
  EXPECT_EQ("1234", S(task.value("R")));
  EXPECT_EQ("M", S(task.value("T")));
  EXPECT_EQ("15", S(task.value("min")));
  EXPECT_EQ("Course hold, racing will resume shortly", S(task.value("mess")));
  EXPECT_EQ(S(kKey), S(task.value("k")));
  EXPECT_EQ(0, RTQueueCount());
  EXPECT_FALSE(RTQueueBusy);
}

// Queued tasks are bound to the generation they were queued in. The two old ones are dropped and
// logged, and the third is the only one posted.
TEST_F(SKSyncTest, TasksQueuedForAReplacedRaceNeverReachTheRaceNowOpen) {
  addCompetitors(1);
  registerRace();
  rebuildAll();
  ErrorLogText.clear();
  ASSERT_TRUE(QueueSKTask(QLatin1Char('M'), 15, QStringLiteral("Old race course hold"), QString(), QString()));
  ASSERT_TRUE(QueueSKTask(QLatin1Char('R'), 9, QString(), QStringLiteral("Old results"), QStringLiteral("1 Ann")));
  NewRaceGeneration();  // another race opened, registered under the same service
  ASSERT_TRUE(QueueSKTask(QLatin1Char('M'), 5, QStringLiteral("New race start in five"), QString(), QString()));
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(tick());  // header, competitors, results, who is on course
  ASSERT_TRUE(tick());
  const auto task = service_->last();
  EXPECT_EQ("SoftwareNorrvik2020Extra.php", S(task.value("page")));
  EXPECT_EQ("New race start in five", S(task.value("mess")));
  EXPECT_EQ(0, RTQueueCount());
  for (const char* what : {"not sent: M Old race course hold", "not sent: R Old results"})
    EXPECT_NE(-1, ErrorLogText.indexOf(QLatin1String(what))) << what;
}

TEST_F(SKSyncTest, AServerThatNeverAnswersDoesNotHoldTheTimingTick) {
  addCompetitors(3);
  registerRace();
  rebuildAll();
  service_->server.neverAnswer = true;
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  SKBatchTick();
  QDeadlineTimer arrived(5000);
  // Registration was the first post and this batch is the second. Waiting for it makes sure the
  // request really hangs at the server before the clock starts.
  while (service_->posts.size() < 2 && !arrived.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(2, service_->posts.size());
  QElapsedTimer t;
  t.start();
  // Five rounds of what the timers do during a race, each with a further SKBatchTick that has to
  // return at once.
  for (int i = 0; i < 5; ++i) {
    SingleCourse.SingleCourseTimerTimer();
    SKBatchTick();
    SKRebuildTick();
    QCoreApplication::processEvents();
  }
  // A post on this thread would have held it for the 15 s answer time-out.
  EXPECT_LT(t.elapsed(), 3000);
  EXPECT_TRUE(IsSKRequestPending());
  EXPECT_EQ(2, service_->posts.size()) << "one request at a time";
}

// Calls SKPost directly, without the ticks, and tells by the server's own request list whether
// anything reached the network.
TEST_F(SKSyncTest, PostChecksItsDestinationAndKey) {
  const QString base = service_->server.url(QStringLiteral("/sk/"));
  QString plain = base;
  // Replaces the five letters "https", leaving host and port. The server speaks TLS only, so this
  // case passes only if SKPost goes over HTTPS all the same.
  plain.replace(0, 5, QStringLiteral("http"));
  const struct {
    QString url, params, key;
    const char* error;  // nullptr: posted
  } cases[] = {
      {base + "p.php", "?&a=1", kKey, nullptr},
      {plain + "p.php", "a=1", QString(), nullptr},
      {QStringLiteral("https://127.0.0.2:1/sk/p.php"), "a=1", QString(), "Invalid Skarvo destination"},
      {base + "p.php?a=1", "b=2", QString(), "Skarvo parameters must use POST"},
      {base + "p.php", "a=1", kKey.toUpper(), "Invalid Skarvo race key"},
  };
  // Without the responder the server gives the fixed status and body, so the key and race checks
  // of FakeSkarvo play no part.
  service_->server.responder = nullptr;
  service_->server.replyBody = "fine";
  for (const auto& c : cases) {
    const int before = int(service_->server.requests.size());
    QString reply, error;
    try {
      SKPost(c.url, c.params, c.key, reply);
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    }
    if (c.error) {
      EXPECT_EQ(c.error, S(error)) << S(c.url);
      EXPECT_EQ(before, service_->server.requests.size()) << "no network for " << S(c.url);
    } else {
      EXPECT_TRUE(error.isEmpty()) << S(error);
      EXPECT_EQ("fine", S(reply));
    }
  }
  // The leading "?&" of the first case is gone, the version is added, and the key comes last and
  // only when there is one.
  EXPECT_EQ("a=1&v=2&k=" + S(kKey), service_->server.requests[0].body.toStdString());
  EXPECT_EQ("a=1&v=2", service_->server.requests[1].body.toStdString());

  service_->server.status = 403;
  QString error;
  try {
    QString reply;
    SKPost(base + "p.php", "a=1", QString(), reply);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  EXPECT_EQ("Skarvo rejected the request (HTTP 403). Check the software version and race registration.", S(error));

  // The very address that worked above is refused once the setting is gone: the destination is
  // judged by the configured service.
  RemoveSetting(SettingsScope::Product, QString::fromLatin1(kLiveResultsServiceSetting));
  EXPECT_THROW(
      {
        QString reply;
        SKPost(base + "p.php", "a=1", QString(), reply);
      },
      ESKError)
      << "no service configured: no destination";
}

TEST(SKRequests, OneAtATimeAndTheFlagSurvivesAThrowingCallback) {
  // No service configured: the worker fails at once and calls back.
  QString gotError;
  // The callback writes to gotError by reference, so the test must not end before the request has.
  StartSKRequest(QStringLiteral("https://127.0.0.1:1/x.php"), QStringLiteral("a=1"), QString(),
                 [&](const QString&, const QString& e) {
                   gotError = e;
                   throw std::runtime_error("callback fault");
                 });
  EXPECT_TRUE(IsSKRequestPending());
  // Refused while the first is pending, so its empty callback is never called.
  EXPECT_THROW(StartSKRequest(QStringLiteral("https://127.0.0.1:1/y.php"), QString(), QString(), {}), ESKError);
  QDeadlineTimer deadline(5000);
  while (IsSKRequestPending() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(IsSKRequestPending());
  EXPECT_EQ("Invalid Skarvo destination", gotError.toStdString());
}

TEST(SKRequests, ReplyChecks) {
  const QString k = QStringLiteral("0123456789abcdef0123456789abcdef");
  const QString c = QString::number(SKReplyCheckValue(42));
  // Race id 0 means not registered, where check~id~key is expected; any other id expects check~id
  // with that same id and no key. idAfter shows that a refused reply leaves the id as it was.
  const struct {
    QString reply;
    int32_t raceId;
    bool ok;
    int32_t idAfter;
  } cases[] = {
      {c + "~1234~" + k, 0, true, 1234},
      {" " + c + "~1234~" + k + "\r\n", 0, true, 1234},
      {c + "~1234~" + k.toUpper(), 0, false, 0},
      {c + "~1234", 0, false, 0},
      {c + "~0~" + k, 0, false, 0},
      {QString::number(SKReplyCheckValue(41)) + "~1234~" + k, 0, false, 0},
      {c + "~77", 77, true, 77},
      {c + "~78", 77, false, 77},
      {c + "~77~" + k, 77, false, 77},
      {"Error~77", 77, false, 77},
  };
  for (const auto& t : cases) {
    int32_t id = t.raceId;
    // A registered race already has its key. Id and key are passed in and may be replaced by the
    // parser.
    QString key = t.raceId ? k : QString();
    EXPECT_EQ(t.ok, ParseRaceAuthResponse(t.reply, 42, id, key)) << t.reply.toStdString();
    EXPECT_EQ(t.idAfter, id) << t.reply.toStdString();
  }
}
}  // namespace
