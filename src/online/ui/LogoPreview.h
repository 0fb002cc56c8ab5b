#pragma once
// The logo preview beside each logo choice of the live-results page: the
// chosen image is fetched on a worker thread (or taken from the cache) and
// shown when it arrives, unless the operator has chosen again meanwhile:
// each combo counts its loads, and only the latest one is shown.

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QThread>

class QComboBox;
class QLabel;

// Starts a load for the combo's current text from BaseUrl (the service's
// logo folder). A name that is not a GIF or JPEG clears the image.
void StartLogoPreview(QComboBox* Combo, QLabel* Image, const QString& BaseUrl);
// The combo's load counter ("Tag").
int LogoComboTag(const QComboBox* Combo);
void ClearLogoImage(QLabel* Image);
// Decodes by the file name's extension, as that image type only; anything
// else, or bytes that do not decode, leaves no picture shown.
void ShowLogoBytes(QLabel* Image, const QString& FileName, const QByteArray& Bytes);
// Loader threads still running (tests wait for them, the program at exit).
int RunningLogoLoads();
void WaitForLogoLoads();

class TLogoLoadThread : public QThread {
 public:
  TLogoLoadThread(QComboBox* ACombo, QLabel* AImage, const QString& AUrl, const QString& AFileName, int AToken);

  QPointer<QComboBox> FCombo;
  QPointer<QLabel> FImage;
  QString FUrl;
  QString FFileName;
  int FToken;
  QByteArray FBytes;
  bool FOk = false;

  // The part that runs on the GUI thread: shows the bytes while the combo
  // and the image still exist and the combo has not been chosen again.
  static void ApplyLogoResult(QComboBox* Combo, QLabel* Image, const QString& FileName, const QByteArray& Bytes,
                              int Token);

 protected:
  void run() override;  // Execute
};
