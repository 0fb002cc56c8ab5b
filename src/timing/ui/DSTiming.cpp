/*
 * Runs the single-course scoreboard window and two dialogs that choose a replacement picture. The
 * window's 100 ms timer advances DSTiming and copies its texts into the labels, while a 500 ms
 * timer advances the leader board and its page label. Each dialog writes the chosen path straight
 * into its own setting, and the window reads DSReplacementGraphic when it is shown.
 * DSTimingQueue.Showing is cleared when the window is hidden or destroyed.
 */
#include "timing/ui/DSTiming.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "devices/DSTimingQueue.h"
#include "timing/ui/DisplayWindows.h"
#include "platform/Dialogs.h"
#include "platform/ui/DesignFont.h"
#include "ui_DSDisplayImage.h"
#include "ui_DSTiming.h"
#include "ui_DualDSDisplayImage.h"

TDSTimingForm* DSTimingForm = nullptr;
TDSDisplayImageForm* DSDisplayImageForm = nullptr;
TDualDSDisplayImageForm* DualDSDisplayImageForm = nullptr;

namespace {
const QString kUnit = QStringLiteral("DSTiming");
}

// ---------------------------------------------------------------- image choice

TDSImageChoiceForm::TDSImageChoiceForm(QWidget* parent, QString& setting, const QString& unit)
    : QDialog(parent), setting_(setting), unit_(unit) {}

// Derived constructors call this last: the button pointers are null until setupUi has run there,
// so the base constructor cannot make these connections.
void TDSImageChoiceForm::Connect(QPushButton* ok) {
  connect(SpeedButton1, &QPushButton::clicked, this, &TDSImageChoiceForm::SpeedButton1Click);
  connect(SpeedButton2, &QPushButton::clicked, this, &TDSImageChoiceForm::SpeedButton2Click);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TDSImageChoiceForm::showEvent(QShowEvent* event) {
  GraphicEdit->setText(setting_);
  QDialog::showEvent(event);
}

static const QString kImageChangeNote = QStringLiteral(
    "Note: If the Digital Scoreboard screen is already being displayed\rit will need to be closed and reopened for "
    "this to take effect.");

void TDSImageChoiceForm::SpeedButton1Click() {
  try {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Open;
    request.filter = QStringLiteral("Image Files|*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.tif;*.tiff");
    // The current choice goes in with the request, and the same field brings back the new one.
    request.fileName = setting_;
    // Cancelling or a blank name keeps the present setting; removing it is left to
    // SpeedButton2Click.
    if (!ExecuteFileDialog(request) || request.fileName.trimmed().isEmpty()) return;
    // setting_ refers to the settings' own string, so the choice counts from here on. The OK
    // button only closes the dialog, and closing it another way undoes nothing.
    setting_ = request.fileName;
    GraphicEdit->setText(setting_);
    // Lets the field repaint with the new path before the message box opens.
    QApplication::processEvents();
    MessageDlg(kImageChangeNote, TMsgDlgType::mtInformation, mbOK);
  } catch (...) {
    LogCurrentException(unit_, 1);
  }
}

void TDSImageChoiceForm::SpeedButton2Click() {
  try {
    setting_.clear();
    GraphicEdit->clear();
    MessageDlg(kImageChangeNote, TMsgDlgType::mtInformation, mbOK);
  } catch (...) {
    LogCurrentException(unit_, 2);
  }
}

TDSDisplayImageForm::TDSDisplayImageForm(QWidget* parent)
    : TDSImageChoiceForm(parent, SettingsControls.DSReplacementGraphic, QStringLiteral("DSDisplayImage")),
      ui(std::make_unique<Ui::TDSDisplayImageForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  GraphicEdit = ui->GraphicEdit;
  SpeedButton1 = ui->SpeedButton1;
  SpeedButton2 = ui->SpeedButton2;
  Connect(ui->OKButton);
}
TDSDisplayImageForm::~TDSDisplayImageForm() = default;

TDualDSDisplayImageForm::TDualDSDisplayImageForm(QWidget* parent)
    : TDSImageChoiceForm(parent, SettingsControls.DualDSReplacementGraphic, QStringLiteral("DualDSDisplayImage")),
      ui(std::make_unique<Ui::TDualDSDisplayImageForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  // Both pointers name the same widget; the base class works through GraphicEdit alone.
  GraphicEdit = DualGraphicEdit = ui->DualGraphicEdit;
  SpeedButton1 = ui->SpeedButton1;
  SpeedButton2 = ui->SpeedButton2;
  Connect(ui->OKButton);
}
TDualDSDisplayImageForm::~TDualDSDisplayImageForm() = default;

// ---------------------------------------------------------------- the window

TDSTimingForm::TDSTimingForm(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TDSTimingForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  SetUpDisplayWindow(this);
  NameLabel = ui->NameLabel;
  TeamLabel = ui->TeamLabel;
  ClassLabel = ui->ClassLabel;
  ui->Label2->clear();
  // Recorded before any text is fitted. FitTeamAndClassLabels starts from these places each time,
  // so a label widened for one competitor returns to its design size for the next.
  teamDesign_ = TeamLabel->geometry();
  classDesign_ = ClassLabel->geometry();
  Label1 = ui->Label1;
  PageLabel = ui->PageLabel;
  Image1 = ui->Image1;
  LeadersGrid = ui->LeadersGrid;
  for (int r = 1; r <= 3; ++r) {
    // The row comes first in the name: row 2, position 5 is "R25", while that row's rank is "R2"
    // and its word "ST2".
    for (int i = 1; i <= 8; ++i) Digit[r][i] = findChild<QLabel*>(QStringLiteral("R%1%2").arg(r).arg(i));
    Rank[r] = findChild<QLabel*>(QStringLiteral("R%1").arg(r));
    Word[r] = findChild<QLabel*>(QStringLiteral("ST%1").arg(r));
  }
  model_ = new TDSGridModel(&DSTiming.LeadersGrid, this);
  model_->Alignments = {Qt::AlignRight, Qt::AlignRight, Qt::AlignLeft, Qt::AlignRight};
  DSTiming.FormCreate();
  SetUpBoardGrid(LeadersGrid, model_, QStringLiteral("Tahoma"), 35, 55, QStringLiteral("rgb(0,0,255)"));
  Timer1 = new QTimer(this);
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, &TDSTimingForm::Timer1Timer);
  LeadersTimer = new QTimer(this);
  LeadersTimer->setInterval(500);
  connect(LeadersTimer, &QTimer::timeout, this, &TDSTimingForm::LeadersTimerTimer);
  Timer1->start();
  LeadersTimer->start();
  // Replaces the design's placeholder texts without waiting for the first tick.
  SyncControls();
}

TDSTimingForm::~TDSTimingForm() {
  // Once this destructor has run, a hide by the base class no longer reaches this class's
  // hideEvent, so the flag is cleared here as well.
  DSTimingQueue.Showing = false;
}

void TDSTimingForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TDSTimingForm::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A spontaneous hide, such as minimising, leaves the flag as it is.
  if (!event->spontaneous()) DSTimingQueue.Showing = false;
}

void TDSTimingForm::FormShow() {
  try {
    PlaceDisplayWindow(this);
    DSTiming.FormShow();
    QPixmap picture;
    // Read at a showing and not by the timers, which is why the image dialogs ask for the window
    // to be reopened. The picture and the leader board with its two labels exclude each other.
    const bool useImage = LoadReplacementImage(SettingsControls.DSReplacementGraphic, kUnit, picture);
    LeadersGrid->setVisible(!useImage);
    Label1->setVisible(!useImage);
    PageLabel->setVisible(!useImage);
    Image1->setVisible(useImage);
    Image1->setPixmap(useImage ? picture : QPixmap());
  } catch (...) {
    LogCurrentException(kUnit, 5);
  }
}

void TDSTimingForm::Timer1Timer() {
  if (!isVisible()) return;
  // The state moves on first, so the labels show this tick's values and not the last one's.
  DSTiming.Timer1Timer();
  SyncControls();
}

void TDSTimingForm::LeadersTimerTimer() {
  if (!isVisible()) return;
  DSTiming.LeadersTimerTimer();
  SyncLabel(PageLabel, DSTiming.PageLabel, false);
}

void TDSTimingForm::SyncControls() {
  SyncLabel(NameLabel, DSTiming.NameLabel);
  SyncLabel(TeamLabel, DSTiming.TeamLabel);
  SyncLabel(ClassLabel, DSTiming.ClassLabel);
  // Must follow the three copies above, because it measures the labels' new texts.
  FitTeamAndClassLabels();
  for (int r = 1; r <= 3; ++r) {
    for (int i = 1; i <= 8; ++i) SyncLabel(Digit[r][i], DSTiming.Digits[size_t(r)][size_t(i)]);
    SyncLabel(Rank[r], DSTiming.Rank[size_t(r)]);
    SyncLabel(Word[r], DSTiming.Word[size_t(r)]);
  }
}

void TDSTimingForm::FitTeamAndClassLabels() {
  // At 160 pixels a six-letter team or class ("Valley", "Master") is wider
  // than the design's 400-pixel labels. The fourth label between them is
  // never filled, so the class may grow to the window's edge and then to
  // the left, and the team up to the class; a text that fits keeps the
  // design's place.
  constexpr int kGap = 20;
  constexpr int kEdgeMargin = 5;  // as the digit rows keep at the left
  const int edge = width() - kEdgeMargin;
  const int classNeed = LabelTextWidth(ClassLabel);
  const int classWidth = std::max(classDesign_.width(), classNeed);
  // The class is placed first and the team gets what remains. For example, in a window 1920 wide,
  // with design places at x 600 and 1300, both 400 wide, the edge is 1915. A class needing 700
  // moves left to 1215, which leaves the team 1215 - 20 - 600 = 595. A class needing 1000 stops at
  // 1020, just clear of the team's design place, and is held to 895.
  const int classLeft =
      std::max(teamDesign_.right() + 1 + kGap, std::min(classDesign_.x(), edge - classWidth));
  const QRect classRect(classLeft, classDesign_.y(), std::min(classWidth, edge - classLeft), classDesign_.height());
  // This runs at every 100 ms tick, so the geometry is set only when it differs.
  if (ClassLabel->geometry() != classRect) ClassLabel->setGeometry(classRect);
  const int teamRoom = classRect.x() - kGap - teamDesign_.x();
  const QRect teamRect(teamDesign_.x(), teamDesign_.y(),
                       std::max(teamDesign_.width(), std::min(LabelTextWidth(TeamLabel), teamRoom)),
                       teamDesign_.height());
  if (TeamLabel->geometry() != teamRect) TeamLabel->setGeometry(teamRect);
}

int LabelTextWidth(const QLabel* label) {
  // Zero lets the caller's design width win, without margins being counted for an empty label.
  if (label->text().isEmpty()) return 0;
  // The advance and a little for a last letter's overhang ("y").
  const QFontMetrics fm(label->font());
  // With an advance of 640 and an average character of 80, the text takes 640 + 20 before the
  // margins, which count on both sides.
  return fm.horizontalAdvance(label->text()) + fm.averageCharWidth() / 4 + label->margin() * 2 +
         label->contentsMargins().left() + label->contentsMargins().right();
}
