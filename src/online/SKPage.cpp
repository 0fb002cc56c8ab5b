/*
 * Supports the live-results page with one blocking-style post and a set of small helpers that keep
 * no state. SKPostWaiting runs SKPost on its own thread and spins a local event loop until it
 * ends, so the caller sees an ordinary call that returns a reply or throws. The helpers check and
 * shape what goes into such posts, sort the service's answer to a removal, and build the race page
 * address from the configured base.
 */
#include "online/SKPage.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <exception>
#include <memory>

#include "online/SKRaceAuth.h"

// Other events are handled before this returns, so a handler may change the open race or start
// another post meanwhile; callers must check such state again afterwards. No cancel token is
// passed, so the wait lasts until SKPost itself returns or throws.
void SKPostWaiting(const QString& URL, const QString& Params, const QString& Key, QString& Reply, qint64 maxBytes) {
  QString reply;
  std::exception_ptr failure;
  std::unique_ptr<QThread> worker(QThread::create([&] {
    try {
      SKPost(URL, Params, Key, reply, nullptr, maxBytes);
    } catch (...) {
      // An exception must not leave a thread function, so it is carried over and thrown again on
      // the calling thread.
      failure = std::current_exception();
    }
  }));
  QEventLoop wait;
  // The loop lives on the calling thread, so quit arrives there as a queued event. A worker that
  // ends just before exec() therefore still stops the loop.
  QObject::connect(worker.get(), &QThread::finished, &wait, &QEventLoop::quit);
  worker->start();
  if (!worker->isFinished()) wait.exec();
  // Joins the thread before its results are read; the lambda writes to locals of this function by
  // reference, so it must have ended before they go.
  worker->wait();
  if (failure) std::rethrow_exception(failure);
  // Set on success alone; after an exception the caller's Reply keeps its old content.
  Reply = reply;
}

QStringList RTStateItems(const QString& country) {
  // Case and outer blanks do not matter, so " usa " matches. Each list ends in "other", which is
  // also the whole list for an unrecognised country.
  const QString c = country.trimmed().toUpper();
  if (c == QLatin1String("USA") || c == QLatin1String("U.S.A.") || c == QLatin1String("US"))
    return {QStringLiteral("Alabama"),        QStringLiteral("Alaska"),         QStringLiteral("Arizona"),
            QStringLiteral("Arkansas"),       QStringLiteral("California"),     QStringLiteral("Colorado"),
            QStringLiteral("Connecticut"),    QStringLiteral("Delaware"),       QStringLiteral("District of Columbia"),
            QStringLiteral("Florida"),        QStringLiteral("Hawaii"),         QStringLiteral("Idaho"),
            QStringLiteral("Illinois"),       QStringLiteral("Indiana"),        QStringLiteral("Iowa"),
            QStringLiteral("Georgia"),        QStringLiteral("Kansas"),         QStringLiteral("Kentucky"),
            QStringLiteral("Louisiana"),      QStringLiteral("Maine"),          QStringLiteral("Maryland"),
            QStringLiteral("Massachusetts"),  QStringLiteral("Michigan"),       QStringLiteral("Minnesota"),
            QStringLiteral("Mississippi"),    QStringLiteral("Missouri"),       QStringLiteral("Montana"),
            QStringLiteral("Nebraska"),       QStringLiteral("Nevada"),         QStringLiteral("New Hampshire"),
            QStringLiteral("New Jersey"),     QStringLiteral("New Mexico"),     QStringLiteral("New York"),
            QStringLiteral("North Carolina"), QStringLiteral("North Dakota"),   QStringLiteral("Ohio"),
            QStringLiteral("Oklahoma"),       QStringLiteral("Oregon"),         QStringLiteral("Pennsylvania"),
            QStringLiteral("Rhode Island"),   QStringLiteral("South Carolina"), QStringLiteral("South Dakota"),
            QStringLiteral("Tennessee"),      QStringLiteral("Texas"),          QStringLiteral("Utah"),
            QStringLiteral("Vermont"),        QStringLiteral("Virginia"),       QStringLiteral("Washington"),
            QStringLiteral("West Virginia"),  QStringLiteral("Wisconsin"),      QStringLiteral("Wyoming"),
            QStringLiteral("other")};
  if (c == QLatin1String("CANADA"))
    return {QStringLiteral("Alberta"),       QStringLiteral("British Columbia"),     QStringLiteral("Manitoba"),
            QStringLiteral("New Brunswick"), QStringLiteral("Newfoundland"),         QStringLiteral("Nova Scotia"),
            QStringLiteral("Ontario"),       QStringLiteral("Prince Edward Island"), QStringLiteral("Quebec"),
            QStringLiteral("Saskatchewan"),  QStringLiteral("other")};
  return {QStringLiteral("other")};
}

bool SKPasswordCharactersOK(const QString& password) {
  // An empty password passes, as does one of any length; SKPasswordTooShort covers lengths 1 to 3.
  for (QChar c : password) {
    const char16_t u = c.unicode();
    if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))) return false;
  }
  return true;
}

bool SKPasswordTooShort(const QString& password) { return !password.isEmpty() && password.size() < 4; }

QString SKPdfNameFromFile(const QString& fileName) {
  const QString name = QFileInfo(fileName).fileName();
  // "Results.pdf" gives "Results". The lower bound of 0 is needed because left() returns the whole
  // text for a negative count; a name under four characters becomes empty.
  return name.left(std::max<qsizetype>(0, name.size() - 4)).left(kSKPdfNameMax);
}

SKRemoveReply ClassifyRemoveReply(const QString& reply) {
  // The "*" is tested first, so a reply without it counts as refused even if it contains
  // "deleted". RaceChanged does not come from the text and is not returned here.
  if (!reply.contains(QLatin1Char('*'))) return SKRemoveReply::Refused;
  if (!reply.contains(QLatin1String("deleted"))) return SKRemoveReply::NotDeleted;
  return SKRemoveReply::Removed;
}

QString SKRacePageAddress(int32_t raceID) {
  const QString base = SKBaseAddress();
  // Race id 0 stands for a race not registered yet. The base already ends in "/", so the page name
  // can follow directly.
  if (base.isEmpty() || raceID == 0) return QString();
  return base + QStringLiteral("race2.php?r=") + QString::number(raceID);
}
