/*
 * Lets the operator assign timer inputs to timing channels and to the two ends of the speed traps.
 * Run builds a form, copies the settings in, shows it modally and copies the maps back only after
 * OK, so Cancel leaves the caller's data as it was. Showing the form fills the lists from the
 * table row of the chosen timer, so CopyFrom has to come first. From then on each choice goes
 * straight into the form's own copies, not into the settings.
 */
#include "devices/ui/InputMapping.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include "core/ErrorLog.h"
#include "core/RaceOptions.h"
#include "devices/InputMapping.h"
#include "platform/ui/DesignFont.h"
#include "ui_InputMapping.h"

namespace {
const QString kUnit = QStringLiteral("InputMapping");

// The lists are chosen from with the mouse; a key must not step a mapping.
class DiscardKeys : public QObject {
 public:
  using QObject::QObject;
  // Returning true ends delivery, so the list never sees the key; mouse events pass through.
  bool eventFilter(QObject*, QEvent* event) override {
    return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
  }
};
}  // namespace

// The 32 input lists are looked up by object name. A renamed widget in the Designer file would
// give a null pointer, which the second loop dereferences.
TInputMappingForm::TInputMappingForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TInputMappingForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  auto* discard = new DiscardKeys(this);
  // One pass fills both pages: i = 3 puts ComboBox3 in slot 3 and ComboBox203 in slot 19.
  for (int i = 1; i <= 16; ++i) {
    MyLabel[i] = findChild<QLabel*>(QStringLiteral("SourceLabel%1").arg(i));
    MyComboBox[i] = findChild<QComboBox*>(QStringLiteral("ComboBox%1").arg(i));
    MyLabel[16 + i] = findChild<QLabel*>(QStringLiteral("SourceLabel%1").arg(200 + i));
    MyComboBox[16 + i] = findChild<QComboBox*>(QStringLiteral("ComboBox%1").arg(200 + i));
  }
  for (int list = 1; list <= 32; ++list) {
    // FormShow hides the rows beyond the timer's inputs. Keeping their space stops the remaining
    // rows from moving when it does.
    QSizePolicy keep = MyComboBox[list]->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    MyComboBox[list]->setSizePolicy(keep);
    MyLabel[list]->setSizePolicy(keep);
    MyComboBox[list]->installEventFilter(discard);
    // activated comes from a choice by the operator, not from setCurrentIndex, so filling the
    // lists in FormShow writes nothing into the maps.
    connect(MyComboBox[list], &QComboBox::activated, this, [this, list] { ComboBox1Change(list); });
  }
  // Each row ties a list to one element of one field: STCombo2End edits STEnd[2]. The pointers
  // refer to members of this form and are good for as long as it lives.
  TrapLists = {{ui->STCombo1Start, &STStart, 1},  {ui->STCombo1End, &STEnd, 1},     {ui->STCombo2Start, &STStart, 2},
               {ui->STCombo2End, &STEnd, 2},      {ui->STCombo3Start, &STStart, 3}, {ui->STCombo3End, &STEnd, 3},
               {ui->DSTComboL1St, &DSTLSt, 1},    {ui->DSTComboL1Fini, &DSTLFini, 1}, {ui->DSTComboL2St, &DSTLSt, 2},
               {ui->DSTComboL2Fini, &DSTLFini, 2}, {ui->DSTComboR1St, &DSTRSt, 1},  {ui->DSTComboR1Fini, &DSTRFini, 1},
               {ui->DSTComboR2St, &DSTRSt, 2},    {ui->DSTComboR2Fini, &DSTRFini, 2}};
  for (const TrapList& t : TrapLists) {
    QComboBox* c = t.Combo;
    c->installEventFilter(discard);
    connect(c, &QComboBox::activated, this, [this, c] { SpeedTrapComboChange(c); });
  }
  connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TInputMappingForm::~TInputMappingForm() = default;

// Besides the maps this takes the connection kind and the row numbers, which FormShow needs to
// find the input captions.
void TInputMappingForm::CopyFrom(const TimingDataType& data) {
  Map = data.Mapping;
  STStart = data.STStart;
  STEnd = data.STEnd;
  DSTLSt = data.DSTLSt;
  DSTRSt = data.DSTRSt;
  DSTLFini = data.DSTLFini;
  DSTRFini = data.DSTRFini;
  SerialLAN = data.SerialLAN;
  Index = data.Index;
  LANTimerIndex = data.LANTimerIndex;
  USBTimerIndex = data.USBTimerIndex;
}

// Only the maps go back; the connection kind and row numbers are read here and never edited.
void TInputMappingForm::CopyTo(TimingDataType& data) const {
  data.Mapping = Map;
  data.STStart = STStart;
  data.STEnd = STEnd;
  data.DSTLSt = DSTLSt;
  data.DSTRSt = DSTRSt;
  data.DSTLFini = DSTLFini;
  data.DSTRFini = DSTRFini;
}

void TInputMappingForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TInputMappingForm::FormShow() {
  try {
    if (SerialLAN == kConnectLAN) {
      // A row number outside the table falls back to the nearest row, so -1 reads row 0. The USB
      // and serial branches do the same.
      const auto& row = LANTimerTypes[std::clamp<int>(LANTimerIndex, 0, kLANTimerTypeCount - 1)];
      MaxInputs = row.Inputs;
      InputDescription = row.Captions;
    } else if (SerialLAN == kConnectUSB) {
      const auto& row = USBTimerTypes[std::clamp<int>(USBTimerIndex, 0, kUSBTimerTypeCount - 1)];
      MaxInputs = row.Inputs;
      InputDescription = row.Captions;
    } else {
      const auto& row = SerialTimerTypes[std::clamp<int>(Index, 0, kSerialTimerTypeCount - 1)];
      MaxInputs = row.Inputs;
      InputDescription = row.Captions;
    }
    MaxInputs = std::clamp<int32_t>(MaxInputs, 0, kMaxTimerInputs);
    // The position in the list is the value stored in the map: 0 is not used, 1 start, 2 finish, 3
    // the first intermediate. Reordering the entries would change the meaning of existing
    // mappings.
    const QStringList single{QStringLiteral("- not used -"),   QStringLiteral("Start"),
                             QStringLiteral("Finish"),         QStringLiteral("Intermediate 1"),
                             QStringLiteral("Intermediate 2"), QStringLiteral("Intermediate 3"),
                             QStringLiteral("Intermediate 4"), QStringLiteral("Intermediate 5"),
                             QStringLiteral("Intermediate 6")};
    const QString c1 = RaceOptions.Course1Edit, c2 = RaceOptions.Course2Edit;
    const QStringList dual{QStringLiteral("- not used -"), QStringLiteral("Left (") + c1 + QStringLiteral(") Start"),
                           QStringLiteral("Left (") + c1 + QStringLiteral(") Finish"),
                           QStringLiteral("Right (") + c2 + QStringLiteral(") Start"),
                           QStringLiteral("Right (") + c2 + QStringLiteral(") Finish")};
    for (int i = 1; i <= 16; ++i) {
      for (int page = 0; page < 2; ++page) {
        QLabel* label = MyLabel[i + 16 * page];
        QComboBox* combo = MyComboBox[i + 16 * page];
        const bool shown = i <= MaxInputs;
        label->setVisible(shown);
        combo->setVisible(shown);
        label->setText(InputDescription[i]);
        combo->clear();
        combo->addItems(page == 0 ? single : dual);
        // A value too large for the list shows as its last entry: 7 on the dual page, which has
        // five entries, shows entry 4. The map keeps its 7 until the operator picks something.
        combo->setCurrentIndex(std::clamp<int>(Map.Map[page + 1][i], 0, combo->count() - 1));
      }
    }
    QStringList inputs{QStringLiteral("not used")};
    // With "not used" at 0, the position in the list equals the input number.
    for (int i = 1; i <= MaxInputs; ++i) inputs << InputDescription[i];
    for (const TrapList& t : TrapLists) {
      t.Combo->clear();
      t.Combo->addItems(inputs);
      const int32_t v = (*t.Field)[t.Trap];
      // An input this timer lacks shows as "not used": with 4 inputs the list has 5 entries, so a
      // stored 6 selects 0. The field itself still holds 6 and goes back on OK unless a new choice
      // replaces it.
      t.Combo->setCurrentIndex(v >= 0 && v < t.Combo->count() ? v : 0);
    }
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

void TInputMappingForm::ComboBox1Change(int list) {
  try {
    if (list < 1 || list > 32) return;
    // Slots above 16 belong to the dual page: list 19 is input 3 of Map.Map[2].
    const int input = list <= 16 ? list : list - 16;
    Map.Map[list <= 16 ? 1 : 2][input] = int8_t(MyComboBox[list]->currentIndex());
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

void TInputMappingForm::SpeedTrapComboChange(QComboBox* combo) {
  for (const TrapList& t : TrapLists)
    if (t.Combo == combo) (*t.Field)[t.Trap] = combo->currentIndex();
}

// An exception is logged and gives false, which the caller can't tell from Cancel.
bool TInputMappingForm::Run(const QString& caption, TimingDataType& data, QWidget* parent) {
  try {
    TInputMappingForm form(parent);
    form.setWindowTitle(caption);
    form.CopyFrom(data);
    if (form.exec() != QDialog::Accepted) return false;
    form.CopyTo(data);
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 3);
    return false;
  }
}

// The form is opened without a parent here, because the hook passes only the caption and the data.
void InstallInputMappingHook() {
  HeaderLayoutHooks.RunInputMapping = [](const QString& caption, TimingDataType& data) {
    return TInputMappingForm::Run(caption, data);
  };
}
