#include "timing/ui/DSPostingBoard.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QShowEvent>
#include <QStyle>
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

// The headings of two right-aligned columns side by side ("Run 1" beside
// "Rnk") read as one word unless the second keeps a space's width clear of
// the first. The rank headings, and three-figure ranks, also need more than
// the 40 pixels their columns have in Tahoma's metric twin.
bool IsRightAligned(const TDSGridModel* model, int c) {
  return c < model->Alignments.size() && (model->Alignments[c] & Qt::AlignRight);
}
QFont ColumnFont(const QTableView* view, const TDSGridModel* model, int c) {
  const QVariant f = model->headerData(c, Qt::Horizontal, Qt::FontRole);
  return f.isValid() ? f.value<QFont>() : view->horizontalHeader()->font();
}
}  // namespace

int PostingBoardColumnNeed(const QTableView* view, int c) {
  const auto* model = static_cast<const TDSGridModel*>(view->model());
  const QString heading = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  const QFontMetrics fm(ColumnFont(view, model, c));
  int need = fm.horizontalAdvance(heading);
  if (need > 0 && c > 0 && IsRightAligned(model, c) && IsRightAligned(model, c - 1))
    need += fm.horizontalAdvance(QLatin1Char(' '));
  // A cell draws its text inside a focus margin on each side.
  const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
  if (PostingBoardRankColumns().contains(c))
    need = std::max(need, fm.horizontalAdvance(QStringLiteral("999")) + margin);
  // The names take what is left; every other column shows its cells whole.
  if (c != 1 && c != 12)
    for (int r = 0; r < model->rowCount(); ++r) {
      const QString cell = model->index(r, c).data().toString();
      if (!cell.isEmpty()) need = std::max(need, fm.horizontalAdvance(cell) + margin);
    }
  return need;
}

QList<int> PostingBoardRankColumns() { return {4, 6, 8, 15, 17, 19}; }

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
  for (int c : PostingBoardRankColumns()) model_->CellFontPixels[c] = 25;
  model_->WhiteColumns = {10};
  SetUpBoardGrid(LeadersGrid, model_, QStringLiteral("Tahoma"), 20, 36, QStringLiteral("rgb(0,0,255)"));
  FitColumnWidths();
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
  // The run headings follow the timing screen's format (course names), and
  // a page may bring a longer class or team.
  if (ColumnTexts() != fittedTexts_) FitColumnWidths();
  SyncLabel(RaceNameLabel, DSPostingBoard.RaceNameLabel);
  SyncLabel(PageLabel, DSPostingBoard.PageLabel);
  SyncLabel(SKLabel, DSPostingBoard.SKLabel);
  SyncVisible(SKImage, DSPostingBoard.SKImage.Visible);
  SyncLabel(CreditLabel, DSPostingBoard.CreditLabel);
  SyncVisible(CreditImage, DSPostingBoard.CreditImage.Visible);
}

QStringList TDSPostingBoardForm::ColumnTexts() const {
  const DSColourGrid& grid = DSPostingBoard.LeadersGrid;
  QStringList texts;
  for (int c = 0; c < kPBColumns; ++c) {
    QString column;
    for (int r = 0; r < grid.RowCount(); ++r) column += grid.Cell(c, r) + QLatin1Char('\n');
    texts << column;
  }
  return texts;
}

void TDSPostingBoardForm::FitColumnWidths() {
  const DSColourGrid& grid = DSPostingBoard.LeadersGrid;
  const QStringList texts = ColumnTexts();
  // A column keeps the widest it has needed since the headings last
  // changed, so the board does not shift as its pages turn.
  QStringList headings;
  for (int c = 0; c < kPBColumns; ++c) headings << grid.Cell(c, 0);
  if (headings != fittedHeadings_) fittedNeeds_ = QList<int>(kPBColumns, 0);
  fittedHeadings_ = headings;
  fittedTexts_ = texts;
  // Every column keeps its design width where its texts fit; what the
  // others need more comes from the board's unused width at its right, then
  // from the two name columns.
  QList<int> widths;
  int total = 0;
  for (int c = 0; c < kPBColumns; ++c) {
    fittedNeeds_[c] = std::max(fittedNeeds_[c], PostingBoardColumnNeed(LeadersGrid, c));
    widths << std::max(grid.ColWidth(c), fittedNeeds_[c]);
    total += widths.back();
  }
  const int room = LeadersGrid->width();
  for (int c : {1, 12}) {
    if (total <= room) break;
    const int give = std::max(0, std::min(total - room, widths[c] - grid.ColWidth(c) / 2));
    widths[c] -= give;
    total -= give;
  }
  for (int c = 0; c < kPBColumns; ++c)
    if (LeadersGrid->columnWidth(c) != widths[c]) LeadersGrid->setColumnWidth(c, widths[c]);
}
