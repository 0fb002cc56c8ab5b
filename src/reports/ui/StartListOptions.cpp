/*
 * Lets the user tick what the start list shows and reports the resulting line width. Showing the
 * window rebuilds the items from the shared options and fills the list; a tick is then copied back
 * to those options at once and the widths are worked out again. In graphics mode the label speaks
 * of the space the column count leaves instead of the width, so the caller must set that count
 * before showing the window.
 */
#include "reports/ui/StartListOptions.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>

#include "core/ErrorLog.h"
#include "platform/ui/DesignFont.h"
#include "reports/GraphicsReport.h"
#include "ui_StartListOptions.h"

TStartListOptionsForm* StartListOptionsForm = nullptr;

namespace {
void setLabel(QLabel* label, const QString& text, bool red) {
  label->setText(text);
  label->setStyleSheet(red ? QStringLiteral("color: red;") : QString());
}
}  // namespace

TStartListOptionsForm::TStartListOptionsForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TStartListOptionsForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  Options = ui->Options;
  Label3 = ui->Label3;
  connect(ui->ButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui->ButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The signal also comes when code changes an item. During the fill it would call OptionsClick
  // while the new item is still unticked, overwriting its stored choice before that is read;
  // filling_ prevents this.
  connect(Options, &QListWidget::itemChanged, this, [this] {
    if (!filling_) OptionsClick();
  });
}

TStartListOptionsForm::~TStartListOptionsForm() {
  // The global may point to another instance by now, so it is cleared just when it points here.
  if (StartListOptionsForm == this) StartListOptionsForm = nullptr;
}

void TStartListOptionsForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TStartListOptionsForm::FormShow() {
  try {
    if (GraphicsReportMode) {
      setWindowTitle(QStringLiteral("Graphics - Start List Options"));
      switch (NumColumns) {
        case 2:
          setLabel(Label3, QStringLiteral("2 Columns - Limited Space"), false);
          break;
        case 3:
          setLabel(Label3, QStringLiteral("3 Columns - VERY Limited Space"), true);
          break;
        case 4:
          setLabel(Label3, QStringLiteral("4 Cols - Only Name and one other!"), true);
          break;
        default:
          setLabel(Label3, QString(), false);
      }
    } else setWindowTitle(QStringLiteral("Start List Options"));
    BuildStartListItems(Data);
    filling_ = true;
    Options->clear();
    for (qsizetype i = 0; i < Data.Items.size(); ++i) {
      auto* item = new QListWidgetItem(Data.Items[i], Options);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Data.Checked[size_t(i)] ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
    UpdateStartListWidths();
  } catch (...) {
    // Left set after a failed fill, the flag would make later ticks go unnoticed.
    filling_ = false;
    LogCurrentException(QStringLiteral("StartListOptions"), 10);
  }
}

void TStartListOptionsForm::OptionsClick() {
  for (int i = 0; i < Options->count() && size_t(i) < Data.Checked.size(); ++i)
    Data.Checked[size_t(i)] = Options->item(i)->checkState() == Qt::Checked;
  UpdateStartListWidths();
}

void TStartListOptionsForm::UpdateStartListWidths() {
  ::UpdateStartListWidths(Data);
  if (GraphicsReportMode) return;  // the label keeps its column message
  bool tooWide = false;
  const QString text = StartListWidthMessage(Data, tooWide);
  setLabel(Label3, text, tooWide);
}
