#include "timing/ui/DSPostingBoard.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>

#include "timing/DSBoards.h"
#include "timing/ui/DisplayWindows.h"
#include "platform/ui/DesignFont.h"
#include "ui_DSPostingBoard.h"

TDSPostingBoardForm* DSPostingBoardForm = nullptr;

namespace {
// The credit picture beside "Designed by:": the program's name, drawn here
// so the window needs no image file.
QPixmap CreditPicture(const QSize& size) {
  QPixmap picture(size);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setPen(Qt::white);
  p.setFont(DesignFont(QStringLiteral("Arial"), 26, true));
  p.drawText(picture.rect(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Norrvik"));
  return picture;
}
}  // namespace

TDSPostingBoardForm::TDSPostingBoardForm(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TDSPostingBoardForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  SetUpDisplayWindow(this);
  RaceNameLabel = ui->RaceNameLabel;
  PageLabel = ui->PageLabel;
  SKLabel = ui->SKLabel;
  SKImage = ui->SKImage;
  CreditLabel = ui->CreditLabel;
  CreditImage = ui->CreditImage;
  LeadersGrid = ui->LeadersGrid;
  CreditImage->setPixmap(CreditPicture(CreditImage->size()));
  DSPostingBoard.FormCreate();
  model_ = new TDSGridModel(&DSPostingBoard.LeadersGrid, this);
  const Qt::Alignment L = Qt::AlignLeft, R = Qt::AlignRight;
  model_->Alignments = {R, L, L, R, R, R, R, R, R, R, R, R, L, L, R, R, R, R, R, R};
  // The rank columns in a smaller font, so three digits fit their 40 pixels.
  model_->CellFontPixels = QList<int>(kPBColumns, 0);
  for (int c : {4, 6, 8, 15, 17, 19}) model_->CellFontPixels[c] = 25;
  model_->WhiteColumns = {10};
  SetUpBoardGrid(LeadersGrid, model_, QStringLiteral("Tahoma"), 20, 36, QStringLiteral("rgb(0,0,255)"));
  LeadersTimer = new QTimer(this);
  LeadersTimer->setInterval(500);
  connect(LeadersTimer, &QTimer::timeout, this, &TDSPostingBoardForm::LeadersTimerTimer);
  LeadersTimer->start();
}

TDSPostingBoardForm::~TDSPostingBoardForm() = default;

void TDSPostingBoardForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TDSPostingBoardForm::FormShow() {
  PlaceDisplayWindow(this);
  DSPostingBoard.FormShow();
}

void TDSPostingBoardForm::LeadersTimerTimer() {
  if (!isVisible()) return;
  DSPostingBoard.LeadersTimerTimer();
  SyncLabel(RaceNameLabel, DSPostingBoard.RaceNameLabel);
  SyncLabel(PageLabel, DSPostingBoard.PageLabel);
  SyncLabel(SKLabel, DSPostingBoard.SKLabel);
  SyncVisible(SKImage, DSPostingBoard.SKImage.Visible);
  SyncLabel(CreditLabel, DSPostingBoard.CreditLabel);
  SyncVisible(CreditImage, DSPostingBoard.CreditImage.Visible);
}
