/*
 * Shows the images of the logo folder in turn, on a timer started when the window shows and
 * stopped when it hides. Each change lists the folder, steps LogoNum, decodes that file and keeps
 * the unscaled image in picture_. Drawing scales from that copy, so a resize neither reads the
 * file again nor loses sharpness by rescaling a scaled picture.
 */
#include "timing/ui/DSLogos.h"

#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QShowEvent>
#include <QTimer>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "timing/DSBoards.h"
#include "timing/ui/DisplayWindows.h"
#include "platform/ui/DesignFont.h"
#include "ui_DSLogos.h"

TDSLogosForm* DSLogosForm = nullptr;

namespace {
const QString kUnit = QStringLiteral("DSLogos");
}

TDSLogosForm::TDSLogosForm(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TDSLogosForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  SetUpDisplayWindow(this);
  Image1 = ui->Image1;
  Timer1 = new QTimer(this);
  // A zero interval would fire on every pass of the event loop, so a setting of zero or less
  // becomes 5000 ms.
  Timer1->setInterval(SettingsControls.DSLogoDelayMs > 0 ? SettingsControls.DSLogoDelayMs : 5000);
  connect(Timer1, &QTimer::timeout, this, &TDSLogosForm::Timer1Timer);
  Timer1->stop();
  // ShowNextLogo steps before it loads, so -1 makes the first picture index 0.
  LogoNum = -1;
}

TDSLogosForm::~TDSLogosForm() = default;

void TDSLogosForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TDSLogosForm::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous()) FormClose();
}

void TDSLogosForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  showPicture();
}

void TDSLogosForm::FormShow() {
  ShowNextLogo();
  // Taken again here because the setting may have changed since the constructor ran.
  Timer1->setInterval(SettingsControls.DSLogoDelayMs > 0 ? SettingsControls.DSLogoDelayMs : 5000);
  Timer1->start();
}

void TDSLogosForm::FormClose() {
  Timer1->stop();
  resize(1920, 1080);
}

void TDSLogosForm::Timer1Timer() {
  if (isVisible()) ShowNextLogo();
}

void TDSLogosForm::ShowNextLogo() {
  try {
    const QString folder = DSLogosFolder();
    const QStringList files = ListLogoFiles(folder);
    if (files.isEmpty()) {
      LogoNum = -1;
      setWindowTitle(QStringLiteral("Kestrune Timing - No logos found in folder ") + folder);
      return;
    }
    // Three files give 0, 1, 2, 0. The current count also brings the index back into range after
    // removals: from 7 with three files left, 8 % 3 gives 2. The step comes before decoding, so a
    // file that fails is not tried again at the next change.
    LogoNum = int((LogoNum + 1) % files.size());
    QImageReader reader(files[LogoNum]);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
      // Formats this system cannot draw (".wmf", ".emf") and broken files:
      // the last picture stays and the next change moves on.
      WriteErrorLog(kUnit, 1, QStringLiteral("Cannot load logo ") + files[LogoNum] + QStringLiteral(": ") +
                                  reader.errorString());
      return;
    }
    picture_ = std::move(image);
    showPicture();
    setWindowTitle(QStringLiteral("Kestrune Timing - Logo %1 of %2").arg(LogoNum + 1).arg(files.size()));
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

void TDSLogosForm::showPicture() {
  // Resize events can arrive before a picture has been loaded.
  if (picture_.isNull() || Image1->size().isEmpty()) return;
  Image1->setPixmap(QPixmap::fromImage(picture_.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
