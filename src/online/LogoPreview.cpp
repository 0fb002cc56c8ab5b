/*
 * Splits the service's reply into logo names, prepares names and addresses, and fetches image
 * bytes. DownloadUrlToBytes neither looks in the memory cache nor fills it, so a caller has to try
 * TryGetCachedLogo first and pass a successful download to CacheLogo. The cache is one map keyed
 * by the full address, shared by all threads under one mutex. Each download has its own manager
 * and event loop and blocks its caller until it ends.
 */
#include "online/LogoPreview.h"

#include <QEventLoop>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

std::atomic<int> LogoDownloadsStarted{0};
std::atomic<int> LogoDownloadTimeoutMs{15000};

namespace {
// LogoCache and LogoCacheLock: every access under the lock.
QMutex& logoCacheLock() {
  // A function-local static is built on first use, and the language makes that safe when several
  // threads arrive together.
  static QMutex lock;
  return lock;
}
QMap<QString, QByteArray>& logoCache() {
  static QMap<QString, QByteArray> cache;
  return cache;
}
}  // namespace

QString SanitizeLogoName(const QString& text) {
  // Control characters go first: one between two dots would otherwise
  // leave ".." behind once it is taken out.
  QString name;
  name.reserve(text.size());
  for (QChar c : text)
    if (c.unicode() >= 32) name += c;
  name = name.trimmed();
  // Either separator may come last, and lastIndexOf gives -1 when one is absent: "a/b\c.gif" is
  // cut at the backslash and leaves "c.gif".
  const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
  if (cut >= 0) name = name.mid(cut + 1);
  // "..." loses one pair and keeps a dot; taking pairs out until none is
  // left also catches the pairs that a removal joins.
  while (name.contains(QLatin1String(".."))) name.remove(QStringLiteral(".."));
  return name;
}

bool IsPreviewableLogo(const QString& name) {
  const QString n = name.toLower();
  return n.endsWith(QLatin1String(".gif")) || n.endsWith(QLatin1String(".jpg")) || n.endsWith(QLatin1String(".jpeg"));
}

QString UrlEncodeLogoName(const QString& text) {
  static const char hex[] = "0123456789ABCDEF";
  QString out;
  out.reserve(text.size() * 3);
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '_' ||
        u == '.' || u == '~') {
      out += c;
    } else {
      out += QLatin1Char('%');
      // The high four bits give the first digit and the low four the second: a blank, 0x20,
      // becomes "%20", so "my logo.gif" becomes "my%20logo.gif".
      out += QLatin1Char(hex[(u >> 4) & 15]);
      out += QLatin1Char(hex[u & 15]);
    }
  }
  return out;
}

QString EnsureTrailingSlash(const QString& address) {
  // An empty address stays empty, as a lone "/" would no longer test as unset.
  if (!address.isEmpty() && !address.endsWith(QLatin1Char('/'))) return address + QLatin1Char('/');
  return address;
}

bool TryGetCachedLogo(const QString& address, QByteArray& bytes) {
  QMutexLocker lock(&logoCacheLock());
  const auto it = logoCache().constFind(address);
  if (it == logoCache().constEnd() || it->isEmpty()) return false;
  // The copy is taken under the lock and shares its data, so a later ClearLogoCache does not
  // disturb the caller's bytes.
  bytes = *it;
  return true;
}

void CacheLogo(const QString& address, const QByteArray& bytes) {
  if (bytes.isEmpty()) return;
  QMutexLocker lock(&logoCacheLock());
  // Test and insert share one lock, so when two threads load the same address the first stored
  // image stays.
  if (!logoCache().contains(address)) logoCache().insert(address, bytes);
}

void ClearLogoCache() {
  QMutexLocker lock(&logoCacheLock());
  logoCache().clear();
}

bool DownloadUrlToBytes(const QString& address, QByteArray& bytes) {
  bytes.clear();
  const QUrl url(address);
  const QString scheme = url.scheme().toLower();
  // A logo comes from the service's web folder, never from a file or
  // anything else an odd name could point at.
  if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) return false;
  // Counted after the address check, so a refused address does not add to the total.
  ++LogoDownloadsStarted;
  QNetworkAccessManager manager;
  manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("SkarvoLogoPreview"));
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setRawHeader("Cache-Control", "no-cache");
  request.setRawHeader("Pragma", "no-cache");
  request.setTransferTimeout(LogoDownloadTimeoutMs.load());
  QNetworkReply* reply = manager.get(request);
  QEventLoop loop;
  bool tooLarge = false;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    bytes += reply->readAll();
    if (bytes.size() > kMaxLogoBytes) {
      tooLarge = true;
      // The abort makes the reply emit finished, which ends the loop below; the bytes gathered so
      // far are dropped at the end.
      reply->abort();
    }
  });
  // If the reply has already finished, its signal is past and the loop would never quit.
  if (!reply->isFinished()) loop.exec();
  // Picks up what arrived with the end of the reply; an aborted reply is closed and must not be
  // read.
  if (!tooLarge && reply->isOpen()) bytes += reply->readAll();
  // An answer of the server, whatever its status, is its body; only a
  // failure below HTTP (no connection, TLS, time-out) fails.
  const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
  // The size is tested again because the last read bypasses the readyRead check. A 404 page sets
  // an error but carries a status, so its body counts as bytes.
  const bool ok = !tooLarge && bytes.size() <= kMaxLogoBytes && (reply->error() == QNetworkReply::NoError || answered);
  // The manager owns the reply as its parent; deleting it first takes it off that list, so it is
  // not deleted twice.
  delete reply;
  if (!ok || bytes.isEmpty()) {
    bytes.clear();
    return false;
  }
  return true;
}

QStringList SplitLogoList(const QString& reply) {
  QStringList names;
  qsizetype pos = 0;
  const qsizetype size = reply.size();
  // With pos at the very end the loop does not run and the result is true, which also covers an
  // empty reply.
  const auto restIsBlank = [&] {
    for (qsizetype k = pos; k < size; ++k)
      if (!reply.at(k).isSpace()) return false;
    return true;
  };
  // "a, b,,c, " gives "a", " b", "" and "c": the empty name between two commas is kept, while the
  // last blank ends the loop. Names past kMaxLogoNames are dropped.
  while (names.size() < kMaxLogoNames && !restIsBlank()) {
    const qsizetype comma = reply.indexOf(QLatin1Char(','), pos);
    if (comma < 0) {
      names << reply.mid(pos);
      break;
    }
    names << reply.mid(pos, comma - pos);
    pos = comma + 1;
  }
  return names;
}
