/*
 * Loads a logo picture without holding up the GUI thread. StartLogoPreview clears the label, gives
 * the load a number kept on the combo and starts a thread, which takes the bytes from the cache or
 * downloads them. The result is queued back to the GUI thread, where ApplyLogoResult compares the
 * numbers before ShowLogoBytes decodes and shows the picture.
 */
#include "online/ui/LogoPreview.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <atomic>

#include "online/LogoPreview.h"

namespace {
const char* const kTag = "Tag";
// Raised on the starting thread and lowered by each worker as its run ends, hence atomic.
std::atomic<int> running{0};
}  // namespace

int LogoComboTag(const QComboBox* Combo) { return Combo ? Combo->property(kTag).toInt() : 0; }

void ClearLogoImage(QLabel* Image) {
  if (Image) Image->clear();
}

void ShowLogoBytes(QLabel* Image, const QString& FileName, const QByteArray& Bytes) {
  if (!Image) return;
  const QString name = FileName.toLower();
  const char* format = nullptr;
  if (name.endsWith(QLatin1String(".jpg")) || name.endsWith(QLatin1String(".jpeg")))
    format = "JPEG";
  else if (name.endsWith(QLatin1String(".gif")))
    format = "GIF";
  if (!format) {
    Image->clear();
    return;
  }
  // Only the decoder of the named type reads the bytes, never one that
  // guesses from their content.
  const QImage image = QImage::fromData(Bytes, format);
  if (image.isNull()) return;
  Image->setPixmap(QPixmap::fromImage(image));
}

int RunningLogoLoads() { return running.load(); }

void WaitForLogoLoads() {
  while (running.load() > 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  // A worker queues its result before lowering the count, so one more pass delivers a result
  // posted just before the count reached zero.
  QCoreApplication::processEvents();
}

void StartLogoPreview(QComboBox* Combo, QLabel* Image, const QString& BaseUrl) {
  if (!Combo || !Image) return;
  const QString name = SanitizeLogoName(Combo->currentText());
  if (name.isEmpty() || !IsPreviewableLogo(name)) {
    ClearLogoImage(Image);
    return;
  }
  const QString address = EnsureTrailingSlash(BaseUrl) + UrlEncodeLogoName(name);
  ClearLogoImage(Image);
  // An unset property reads as 0, so the first load gets 1 and the next 2; when load 1 then
  // arrives, the combo says 2 and the bytes are dropped.
  const int token = LogoComboTag(Combo) + 1;
  Combo->setProperty(kTag, token);
  auto* thread = new TLogoLoadThread(Combo, Image, address, name, token);
  // The thread object is nobody's child, so it deletes itself once it has finished.
  QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  // Counted before the start; otherwise a wait begun at once could see zero and return too early.
  ++running;
  thread->start();
}

TLogoLoadThread::TLogoLoadThread(QComboBox* ACombo, QLabel* AImage, const QString& AUrl, const QString& AFileName,
                                 int AToken)
    : FCombo(ACombo), FImage(AImage), FUrl(AUrl), FFileName(AFileName), FToken(AToken) {}

void TLogoLoadThread::run() {
  try {
    QByteArray bytes;
    if (TryGetCachedLogo(FUrl, bytes)) {
      FBytes = bytes;
    } else if (DownloadUrlToBytes(FUrl, bytes)) {
      FBytes = bytes;
      CacheLogo(FUrl, FBytes);
    }
    // No bytes means no call back, and the label stays as StartLogoPreview cleared it.
    FOk = !FBytes.isEmpty();
    if (FOk) {
      // What the GUI thread needs travels with the call, so a thread that
      // has ended (or a program that is closing) leaves nothing dangling.
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [combo = FCombo, image = FImage, name = FFileName, bytes = FBytes, token = FToken] {
            ApplyLogoResult(combo, image, name, bytes, token);
          },
          Qt::QueuedConnection);
    }
  } catch (...) {
    // A failed preview only leaves the picture empty.
  }
  // Outside the try block, so a failed load is counted down too and WaitForLogoLoads can end.
  --running;
}

void TLogoLoadThread::ApplyLogoResult(QComboBox* Combo, QLabel* Image, const QString& FileName,
                                      const QByteArray& Bytes, int Token) {
  // The QPointers become null when their widgets are destroyed, which can happen while the call is
  // queued.
  if (!Combo || !Image || Bytes.isEmpty()) return;
  if (LogoComboTag(Combo) != Token) return;
  ShowLogoBytes(Image, FileName, Bytes);
}
