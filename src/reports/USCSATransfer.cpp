/*
 * Fetches the competitor list over HTTP and uploads a results file over FTP, both to hosts that
 * must pass the same plain-host check. For the list, the address is built from the setting, the
 * answer is checked and decoded, and the text is then saved and loaded. For the upload, the caller
 * hands over an account and the whole file in memory, which libcurl reads piece by piece through a
 * callback. Both transfers block the caller until they end and share one time limit for a silent
 * server. Failures come back as false with a reason in the error text.
 */
#include "reports/USCSATransfer.h"

#include <curl/curl.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "core/ErrorLog.h"
#include "platform/CodePage.h"
#include "platform/SettingsStore.h"
#include "reports/USCSALib.h"

namespace {
// Goes with a number in each log call; the numbers differ from place to place, so an entry leads
// back to its spot.
const QString kUnit = QStringLiteral("USCSATransfer");

// Trimming makes a setting of blanks count as empty, and a stray blank around a host does no harm.
QString Setting(const char* key) { return ReadSetting(SettingsScope::Product, QString::fromLatin1(key)).toString().trimmed(); }

// A host name or address with an optional port, nothing else: the setting
// must not be able to add a path, a user or another scheme.
bool IsPlainHost(const QString& host) {
  // The anchors make the pattern cover the whole text: "host" and "host:2121" match, while
  // "host/x", "user@host" and an empty text do not.
  static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9.-]+(:[0-9]{1,5})?$"));
  return re.match(host).hasMatch();
}

// What a reason shown or logged may not hold.
QString WithoutSecrets(QString text, const USCSAFtpAccount& account) {
  // The password goes first: with user "ann" and password "ann123", replacing the user first would
  // leave "****123" in the text. The empty checks matter because replacing an empty string would
  // put the stars between all characters.
  if (!account.Password.isEmpty()) text.replace(account.Password, QStringLiteral("****"));
  if (!account.User.isEmpty()) text.replace(account.User, QStringLiteral("****"));
  return text;
}
}  // namespace

// Read at the start of each wait, so a change applies to the next one. The HTTP side uses the
// milliseconds as they are; FTP uses them for connecting and whole seconds for the rest.
int32_t USCSATransferTimeoutMs = 30'000;

QString USCSAListUrl() {
  const QString host = Setting(kUSCSAListHostSetting);
  if (!IsPlainHost(host)) return QString();
  // IsPlainHost lets a colon stand only before a port, so finding one is enough to know that the
  // default port is not needed.
  return QStringLiteral("http://") + host + (host.contains(u':') ? QString() : QStringLiteral(":8080")) +
         QStringLiteral("/RaceNetData/CompetitorList/");
}

// Runs a local event loop until the reply finishes, grows too large or falls silent, so other
// events of the program are handled while the caller waits.
bool FetchUSCSAListText(QString& text, QString& error) {
  try {
    const QString url = USCSAListUrl();
    if (url.isEmpty()) {
      error = QStringLiteral("no competitor list host is set (setting ") + QString::fromLatin1(kUSCSAListHostSetting) +
              u')';
      return false;
    }
    QNetworkAccessManager nam;
    QNetworkRequest request{QUrl(url)};
    // The list comes from the host that was set, never from a redirect.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Declared after the manager, so the reply is destroyed first; the other way round, the
    // manager would delete its child and the pointer would delete it again.
    std::unique_ptr<QNetworkReply> reply(nam.get(request));
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool tooLarge = false;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Each sign of progress restarts the timer, so the limit is on silence and not on the whole
    // download. A total of -1 means the size is unknown and never trips the cap; the bytes
    // received do then.
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
      timer.start(USCSATransferTimeoutMs);
      if (received > kMaxUSCSAListBytes || total > kMaxUSCSAListBytes) {
        tooLarge = true;
        loop.quit();
      }
    });
    timer.start(USCSATransferTimeoutMs);
    // A reply that has already finished does not signal again, and the loop would then sit until
    // the timer ran out.
    if (!reply->isFinished()) loop.exec();
    // Tested before isFinished, because an answer stopped for its size is unfinished too and would
    // otherwise be reported as no answer.
    if (tooLarge) {
      reply->abort();
      error = QStringLiteral("the answer is larger than 8 MB");
      return false;
    }
    if (!reply->isFinished()) {
      reply->abort();
      error = QStringLiteral("no answer from ") + url;
      return false;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An unfollowed redirect such as 302 is not a network error, so the status must be tested as
    // well. Without any HTTP answer the status reads as 0.
    if (reply->error() != QNetworkReply::NoError || status != 200) {
      error = QStringLiteral("HTTP %1: ").arg(status) + reply->errorString();
      return false;
    }
    const QByteArray body = reply->readAll();
    // Holds the cap against the body itself, whatever progress was reported; exactly 8388608 bytes
    // still pass.
    if (body.size() > kMaxUSCSAListBytes) {
      error = QStringLiteral("the answer is larger than 8 MB");
      return false;
    }
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString().toLower();
    // The header was put in lower case above, so "UTF-8" and "utf-8" are both found.
    text = type.contains(QLatin1String("utf-8")) ? QString::fromUtf8(body) : FromCp1252(body);
    if (text.trimmed().isEmpty()) {
      error = QStringLiteral("the answer is empty");
      return false;
    }
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 1);
    error = QStringLiteral("unexpected error");
    return false;
  }
}

bool DownloadUSCSAListFile() {
  QString text, error;
  if (!FetchUSCSAListText(text, error)) {
    WriteErrorLog(kUnit, 2, QStringLiteral("Competitor list download failed: ") + error);
    return false;
  }
  // The old list file is touched only from here on, once a complete, non-empty text is in memory.
  // The load below is outside this try, so an exception from it goes to the caller.
  try {
    SaveUSCSAListText(text);
  } catch (const std::exception& e) {
    WriteErrorLog(kUnit, 3, QStringLiteral("Competitor list not saved: ") + QString::fromUtf8(e.what()));
    return false;
  }
  return LoadUSCSAList();
}

USCSAFtpAccount USCSAFtpAccountFromSettings() {
  // User and password are read without Setting, because a blank at either end may belong to them.
  // The values fill the struct by position: host, user, password.
  return {Setting(kUSCSAFtpHostSetting), ReadSetting(SettingsScope::Product, QString::fromLatin1(kUSCSAFtpUserSetting)).toString(),
          ReadSetting(SettingsScope::Product, QString::fromLatin1(kUSCSAFtpPasswordSetting)).toString()};
}

namespace {
struct UploadSource {
  // Borrowed, not copied: the array must outlive the transfer.
  const QByteArray* bytes;
  qsizetype sent = 0;
};
size_t ReadUpload(char* buffer, size_t size, size_t count, void* userdata) {
  auto* src = static_cast<UploadSource*>(userdata);
  // Hands out what fits and remembers the position in sent. With 40 bytes and a buffer of 16,
  // successive calls give 16, 16 and 8; a further call gives 0, which libcurl takes as the end.
  const size_t n = std::min(size * count, size_t(src->bytes->size() - src->sent));
  memcpy(buffer, src->bytes->constData() + src->sent, n);
  src->sent += qsizetype(n);
  return n;
}
// Server replies are not wanted anywhere: the listing of a login may echo
// the user name.
size_t DropOutput(char*, size_t size, size_t count, void*) { return size * count; }
}  // namespace

bool USCSAFtpUpload(const USCSAFtpAccount& account, const QString& remoteName, const QByteArray& bytes, QString& error) {
  try {
    if (!IsPlainHost(account.Host)) {
      error = QStringLiteral("no results server is set (setting ") + QString::fromLatin1(kUSCSAFtpHostSetting) + u')';
      return false;
    }
    // Once per run, and given back at exit so nothing of it is left behind.
    static const struct CurlLibrary {
      // A function static is set up once, on the first call that gets here, so a failed start
      // stays failed for the rest of the run. The destructor cleans up only what was started.
      bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
      ~CurlLibrary() {
        if (ok) curl_global_cleanup();
      }
    } library;
    if (!library.ok) {
      error = QStringLiteral("the FTP library could not start");
      return false;
    }
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
      error = QStringLiteral("the FTP library could not start");
      return false;
    }
    // Percent-encoding keeps blanks, # and ? in the name from being read as URL syntax; a blank
    // becomes %20.
    const QByteArray url = "ftp://" + account.Host.toLatin1() + '/' + QUrl::toPercentEncoding(remoteName);
    const QByteArray user = account.User.toUtf8();
    const QByteArray password = account.Password.toUtf8();
    UploadSource src{&bytes};
    char curlError[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Limits the handle to FTP, whatever the URL says.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    // The credentials go by their own options, never inside the URL that
    // error texts may quote.
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &src);
    // curl_easy_setopt is variadic and converts nothing, so the casts here and below are required:
    // this option is read as curl_off_t, the plain number options as long. The size lets libcurl
    // notice an upload that ended short.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(bytes.size()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, DropOutput);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, curlError);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(USCSATransferTimeoutMs));
    // These two limits take seconds: 30000 ms gives 30. A shorter value such as 500 ms would
    // divide to 0, which libcurl does not take as a limit of no time, hence the minimum of 1.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(std::max(1, USCSATransferTimeoutMs / 1000)));
    // Together with the time below, gives up when less than one byte per second moves for that
    // long; a slow but living transfer goes on.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(std::max(1, USCSATransferTimeoutMs / 1000)));
    // Passive mode: the association's server sits behind the crew's router.
    curl_easy_setopt(c, CURLOPT_FTPPORT, nullptr);
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
      QString why = QString::fromUtf8(curl_easy_strerror(rc));
      // The buffer starts zeroed, so a first character other than zero means libcurl wrote a
      // detail.
      if (curlError[0]) why += QStringLiteral(": ") + QString::fromUtf8(curlError);
      // Must come before the log call and before the caller sees the text, as the detail can quote
      // what was sent or answered.
      error = WithoutSecrets(why, account);
      WriteErrorLog(kUnit, 4, QStringLiteral("Results upload failed: ") + error);
      return false;
    }
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 5);
    error = QStringLiteral("unexpected error");
    return false;
  }
}
