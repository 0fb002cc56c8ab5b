/*
 * Collects the logos and the title for a graphics report and drives the report from the options to
 * the preview. RunGraphicsReport is the way in: it switches the report mode on, shows this form,
 * lets the builder add its rows and calls GenerateReport, which opens a print preview with a PDF
 * export. Accepting the form clears the rows and writes the header fields, so the builder has to
 * run after it. While the form is open the file-name labels hold the logo choice; Defaults keeps
 * it between showings.
 */
#include "reports/ui/PrintGraphicsNew.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QToolBar>

#include "core/Defaults.h"
#include "core/DefaultsFile.h"
#include "core/ErrorLog.h"
#include "core/FileToolsLibOxby.h"
#include "core/GeneralLib.h"
#include "core/RaceFile.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "devices/ui/TimingLogForm.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ui/DesignFont.h"
#include "reports/PrintReport.h"
#include "reports/ui/GraphicsReportProgress.h"
#include "ui_PrintGraphicsNew.h"

namespace {
const char* const kUnit = "PrintGraphicsNew";
// Stands in a file-name label for "no graphic" and is read back by isNA, so the label text is data
// and not just display.
const char* const kNotAvailable = "N/A";

bool isNA(const QString& label) { return label == QLatin1String(kNotAvailable); }

// Only these may become part of a file name; pasted text is filtered too.
QString filteredReportName(const QString& text) {
  // Characters are dropped first and the length is cut afterwards, so rejected ones do not use up
  // the 20 places: "GS: Run 1/2" becomes "GS Run 12". Accented letters are dropped too.
  QString out;
  for (const QChar ch : text) {
    const ushort c = ch.unicode();
    if (c == ' ' || c == '(' || c == ')' || c == '-' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
        (c >= 'a' && c <= 'z'))
      out += ch;
  }
  return out.left(20);
}
}  // namespace

TPrintGraphicsNewForm* PrintGraphicsNewForm = nullptr;
std::function<void(TPrintGraphicsNewForm&)> TPrintGraphicsNewForm::ShowPreview;
std::function<void()> TPrintGraphicsNewForm::SaveRaceHook;

TPrintGraphicsNewForm::TPrintGraphicsNewForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TPrintGraphicsNewForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  DisplayCheckBox[1] = ui->Display1CheckBox;
  DisplayCheckBox[2] = ui->Display2CheckBox;
  DisplayCheckBox[3] = ui->Display3CheckBox;
  LoadButton[1] = ui->Load1Button;
  LoadButton[2] = ui->Load2Button;
  LoadButton[3] = ui->Load3Button;
  FNameLabel[1] = ui->FName1Label;
  FNameLabel[2] = ui->FName2Label;
  FNameLabel[3] = ui->FName3Label;
  SaveButton = ui->SaveButton;
  SpeedButton1 = ui->SpeedButton1;
  GraphicsHelpButton = ui->GraphicsHelpButton;
  ZebraStripingCheckBox = ui->ZebraStripingCheckBox;
  SKStatusLabel = ui->SKStatusLabel;
  SKUploadCheckBox = ui->SKUploadCheckBox;
  SKNameEdit = ui->SKNameEdit;
  GenerateReportButton = ui->GenerateReportButton;
  CancelButton = ui->CancelButton;
  KeepPlaceWhenHidden(SKStatusLabel);
  for (int k = 1; k <= 3; ++k) {
    // toggled also fires when code sets the box, so FormShow, LoadReportGraphic and
    // SpeedButton1Click get the file check just by ticking it. settingBox_ mutes the check for
    // changes that must not start it.
    connect(DisplayCheckBox[k], &QCheckBox::toggled, this, [this, k] {
      if (!settingBox_) DisplayCheckBoxClick(k);
    });
    connect(LoadButton[k], &QPushButton::clicked, this, [this, k] { LoadReportGraphic(k); });
  }
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(GraphicsHelpButton, &QPushButton::clicked, this, [this] { GraphicsHelpButtonClick(); });
  connect(SKNameEdit, &QLineEdit::textChanged, this, [this] { SKNameEditChange(); });
  // The fields and settings are stored before accept() ends the modal run, because
  // RunGraphicsReport goes on towards the builder once the dialog returns.
  // GenerateReportButtonClick catches its own exceptions, so the dialog is accepted even after a
  // failed save.
  connect(GenerateReportButton, &QPushButton::clicked, this, [this] {
    GenerateReportButtonClick();
    accept();
  });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TPrintGraphicsNewForm::~TPrintGraphicsNewForm() {
  if (PrintGraphicsNewForm == this) PrintGraphicsNewForm = nullptr;
}

QString TPrintGraphicsNewForm::ReportGraphicsDirectory() { return JoinPath(CurrentDataFolder, QStringLiteral("Report Graphics")); }
QString TPrintGraphicsNewForm::ReportsDirectory() { return JoinPath(CurrentDataFolder, QStringLiteral("Reports")); }

void TPrintGraphicsNewForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TPrintGraphicsNewForm::FormShow() {
  try {
    // A changed text passes through SKNameEditChange, so the title appears filtered and cut:
    // "Results - 1st Run by Class" is shown as "Results - 1st Run by".
    SKNameEdit->setText(GraphicsReportTitle);
    // mkpath also succeeds for a folder that exists. The load dialog starts in the first folder
    // and the PDF export proposes a name in the second.
    QDir().mkpath(ReportGraphicsDirectory());
    QDir().mkpath(ReportsDirectory());
    for (int k = 1; k <= 3; ++k) {
      const QString name = Defaults.GraphicName[size_t(k)];
      if (!name.isEmpty()) {
        // The label has to be set before the box is ticked, because the toggled handler reads it
        // to find the file. If the file is gone, the user gets the warning and the box ends up
        // unticked. A box that is already ticked emits nothing, so no second check runs.
        FNameLabel[k]->setText(name);
        DisplayCheckBox[k]->setChecked(true);  // checks the file
      } else FNameLabel[k]->setText(QString::fromLatin1(kNotAvailable));
    }
    SKStatusLabel->setVisible(Race.RTRaceID == 0);
  } catch (...) {
    LogCurrentException(kUnit, 20);
  }
}

void TPrintGraphicsNewForm::DisplayCheckBoxClick(int k) {
  // Unticking needs no check. A tick stays when the label names a file that is in the graphics
  // folder at this moment; EngineOptions looks again when the report is drawn.
  if (!DisplayCheckBox[k]->isChecked()) return;
  const QString label = FNameLabel[k]->text();
  if (isNA(label) || !QFileInfo::exists(JoinPath(ReportGraphicsDirectory(), label))) {
    MessageDlg(QStringLiteral("Either a graphic has not been selected or the file can't be found!\r\r"
                              "Please use the Load button to load a graphic file"),
               TMsgDlgType::mtWarning, mbOK);
    // Taking the tick back emits toggled once more; the guard keeps this handler from being
    // entered again.
    settingBox_ = true;
    DisplayCheckBox[k]->setChecked(false);
    settingBox_ = false;
  }
}

void TPrintGraphicsNewForm::LoadReportGraphic(int k) {
  try {
    // Entry 0 is filler, so that the titles line up with the slots 1 to 3.
    static const char* const titles[] = {"", "Load Top Graphic", "Load Bottom Center Graphic", "Load Bottom Right Graphic"};
    FileDialogRequest request;
    request.kind = FileDialogRequest::Open;
    request.title = QString::fromLatin1(titles[k]);
    request.filter = QStringLiteral(
        "All graphics (*.png;*.jpg;*.bmp;*.ico;*.emf;*.wmf)|*.png;*.jpg;*.bmp;*.ico;*.emf;*.wmf|PNG (*.png)|*.png|"
        "JPEG (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|Enhanced metafiles (*.emf)|*.emf|"
        "Metafiles (*.wmf)|*.wmf");
    request.initialDir = ReportGraphicsDirectory();
    if (!ExecuteFileDialog(request) || request.fileName.isEmpty()) return;
    const QFileInfo chosen(request.fileName);
    const QString folder = ReportGraphicsDirectory();
    // Compared as QDir objects rather than as text, so another spelling of the same folder, such
    // as one with a trailing slash, does not lead to copying the file onto itself.
    if (QDir(chosen.absolutePath()) != QDir(folder)) {
      const QString target = JoinPath(folder, chosen.fileName());
      // The copy comes before the label changes: if it throws, the handler below shows the error,
      // and the label and box keep their earlier choice.
      CopyFileAtomic(chosen.absoluteFilePath(), target);
      const QString cr(QChar(13));
      MessageDlg(QStringLiteral("Since your file (") + chosen.fileName() + QStringLiteral(") was opened from a different location ") +
                     cr + QStringLiteral("than the folder for report graphics it has been copied into the ") + cr +
                     QStringLiteral("report graphics folder and will be accessed from there.") + cr + cr + target,
                 TMsgDlgType::mtInformation, mbOK);
    }
    // Just the bare name is kept, since each lookup joins it to the graphics folder. It is set
    // before the tick because the check reads it.
    FNameLabel[k]->setText(chosen.fileName());
    DisplayCheckBox[k]->setChecked(true);
  } catch (...) {
    const QString message = CurrentExceptionMessage();
    LogCurrentException(kUnit, 21);
    MessageDlg(message, TMsgDlgType::mtError, mbOK);
  }
}

void TPrintGraphicsNewForm::SaveButtonClick() {
  if (isNA(FNameLabel[1]->text()) && isNA(FNameLabel[2]->text()) && isNA(FNameLabel[3]->text())) {
    MessageDlg(QStringLiteral("There are no graphics loaded!"), TMsgDlgType::mtWarning, mbOK);
    return;
  }
  // All three slots are written, so a slot without a graphic clears its saved name: labels a.png,
  // N/A, b.png are stored as "a.png", "", "b.png". The ticks are not stored here;
  // GenerateReportButtonClick does that.
  for (int k = 1; k <= 3; ++k) Defaults.GraphicName[size_t(k)] = isNA(FNameLabel[k]->text()) ? QString() : FNameLabel[k]->text();
  // Settings that could not be written are not "Saved.".
  if (SaveDefaultsFile()) MessageDlg(QStringLiteral("Saved."), TMsgDlgType::mtInformation, mbOK);
}

void TPrintGraphicsNewForm::SpeedButton1Click() {
  if (Defaults.GraphicName[1].isEmpty() && Defaults.GraphicName[2].isEmpty() && Defaults.GraphicName[3].isEmpty()) {
    MessageDlg(QStringLiteral("There are no default graphics saved!"), TMsgDlgType::mtWarning, mbOK);
    return;
  }
  // Unticking everything first turns each tick below into a real change, which emits toggled and
  // runs the file check. Without it, a box already ticked would keep its tick for a new name that
  // was not checked. Slots without a default stay unticked.
  settingBox_ = true;
  for (int k = 1; k <= 3; ++k) DisplayCheckBox[k]->setChecked(false);
  settingBox_ = false;
  for (int k = 1; k <= 3; ++k) {
    const QString name = Defaults.GraphicName[size_t(k)];
    if (name.isEmpty()) FNameLabel[k]->setText(QString::fromLatin1(kNotAvailable));
    else {
      FNameLabel[k]->setText(name);
      DisplayCheckBox[k]->setChecked(true);
    }
  }
  MessageDlg(QStringLiteral("All graphics names have been loaded from the defaults."), TMsgDlgType::mtInformation, mbOK);
}

void TPrintGraphicsNewForm::GraphicsHelpButtonClick() {
  MessageDlg(QStringLiteral(
                 "There are 4 graphics locations on a report. Three are user\rselectable.\r\rThe user selectable logos may be "
                 "any of the following\rgraphics formats: .bmp  .jpg  .png  .ico  .wmf  .emf\r\rLogos are as follows:\r\r"
                 "Across the top  - 640 x 80 pixels\rBottom Left     - preset to Kestrune\rBottom Center   - 200 x 30 "
                 "pixels\rBottom Right    - 200 x 30 pixels\r\rThe ideal size for the graphic is shown on the selection "
                 "form.\rUsing a graphic smaller will simply result in not all the space\rbeing utilized. A larger graphic "
                 "will automatically be shrunk\rproportionally. Graphics will not be distorted when being made\rto fit the "
                 "space.\r\rAny graphic, especially the large graphic at the top, may be a\rcombination of multiple images "
                 "or logos.\r\rThe software always works from a specific folder for graphics.\rThis folder is:  "
                 "[Documents]/Kestrune/Norrvik/Report Graphics\r\rIf a graphic is selected from another location it will "
                 "first be\rcopied into this folder and then used from there.\r\rGraphics are not stored with a "
                 "competition. So, if a file is moved to\ranother computer the graphics files need to be moved "
                 "too.\rOtherwise reports will simply not include the missing graphic(s).\r\rThere are buttons to save the "
                 "current configuration as the default,\rand to load from the current default. This makes it a simple "
                 "process\rto use the same set of graphics for multiple races."),
             TMsgDlgType::mtInformation, mbOK);
}

void TPrintGraphicsNewForm::SKNameEditChange() {
  const QString text = SKNameEdit->text();
  const QString filtered = filteredReportName(text);
  // setText emits textChanged and enters this method again; the second pass finds nothing left to
  // filter, which ends it.
  if (filtered != text) {
    // setText moves the cursor to the end, so the old position is put back, capped at the new
    // length for text that became shorter.
    const int pos = SKNameEdit->cursorPosition();
    SKNameEdit->setText(filtered);
    SKNameEdit->setCursorPosition(std::min(pos, int(filtered.size())));
  }
}

void TPrintGraphicsNewForm::GenerateReportButtonClick() {
  try {
    // The table is emptied here and not by the builder, so the header fields set next are still
    // there when the builder adds its rows.
    ClearReportRows();
    SetHeaderField(QStringLiteral("FooterInfoEdit"), QString(), false);
    SetHeaderField(QStringLiteral("DPEdit"), ReportFooterText(), true);
    SetHeaderField(QStringLiteral("TimingEdit"), QLocale().toString(ClockNow(), QLocale::LongFormat), true);
    SetHeaderField(QStringLiteral("StampEdit"), QStringLiteral("Norrvik Velbrand Ver. 27.01  Rev. 1"), true);
    SetHeaderField(QStringLiteral("DateEdit"), QLocale().toString(RaceOptions.RaceDatePicker, QLocale::ShortFormat), true);
    for (int k = 1; k <= 3; ++k) {
      // Generating a report also makes the current choice the default, without the Save button. A
      // name is kept even when its box is unticked; GraphicChecked records the tick separately.
      Defaults.GraphicName[size_t(k)] = isNA(FNameLabel[k]->text()) ? QString() : FNameLabel[k]->text();
      Defaults.GraphicChecked[size_t(k)] = DisplayCheckBox[k]->isChecked();
    }
    // The multi-column start list fills its pages by the rows a page holds.
    ReportTopGraphicShown = !EngineOptions().TopLogo.isEmpty();
    // A hook that is set replaces both saves below, the race's and the defaults'.
    if (SaveRaceHook) SaveRaceHook();
    else {
      const QString file = RaceOptions.FileNameLabel;
      SaveRace(file.isEmpty() ? QString() : QFileInfo(file).absolutePath(), QString());
      SaveDefaultsFile();
    }
  } catch (...) {
    LogCurrentException(kUnit, 22);
  }
}

ReportEngineOptions TPrintGraphicsNewForm::EngineOptions() const {
  ReportEngineOptions o;
  o.ZebraStriping = ZebraStripingCheckBox->isChecked();
  // Gives a full path, or an empty string for no logo. The box must be ticked, the label must name
  // a file and the file must exist now; one deleted since it was ticked drops out without a
  // message.
  auto logo = [this](int k) {
    if (!DisplayCheckBox[k]->isChecked() || isNA(FNameLabel[k]->text())) return QString();
    const QString path = JoinPath(ReportGraphicsDirectory(), FNameLabel[k]->text());
    return QFileInfo::exists(path) ? path : QString();
  };
  o.TopLogo = logo(1);
  o.BottomCenterLogo = logo(2);
  o.BottomRightLogo = logo(3);
  // Title and author come from the race's options. The text in SKNameEdit goes into the PDF's file
  // name instead.
  o.Title = RaceOptions.HeaderLine1;
  o.Author = RaceOptions.SKResortEdit;
  return o;
}

QString TPrintGraphicsNewForm::PreviewPdfName() const {
  // Relies on SKNameEditChange having reduced the text to characters fit for a file name: "Mens
  // GS" gives "Norrvik Race Mens GS.pdf".
  return JoinPath(ReportsDirectory(), QStringLiteral("Norrvik Race ") + SKNameEdit->text() + QStringLiteral(".pdf"));
}

void TPrintGraphicsNewForm::GenerateReport() {
  try {
    if (ReportRows.TooManyFields) return;
    // Worked out again from the files as they are now, so the flag agrees with the logo the
    // preview is about to get.
    ReportTopGraphicShown = !EngineOptions().TopLogo.isEmpty();
    if (GraphicsReportProgressForm && GraphicsReportProgressForm->isVisible()) {
      GraphicsReportProgressForm->GeneratingReportDone->show();
      // The preview blocks this method until it is closed, so pending events are handled now to
      // let the label appear first.
      QCoreApplication::processEvents();
    }
    if (ShowPreview) ShowPreview(*this);
    else showPreviewDialog();
  } catch (...) {
    LogCurrentException(kUnit, 23);
  }
}

QPrintPreviewDialog* TPrintGraphicsNewForm::CreatePreviewDialog(QPrinter* printer) {
  // Options and file name are copied into the lambdas below, so each repaint and export uses the
  // settings from the moment the preview was made, whatever happens to the form later.
  const ReportEngineOptions options = EngineOptions();
  const QString pdfName = PreviewPdfName();
  auto* preview = new QPrintPreviewDialog(printer, this);
  preview->setWindowTitle(QStringLiteral("Report Preview"));
  preview->resize(820, 900);  // room for a page and every tool
  // The preview asks for the pages again when, for instance, the page setup changes, and once more
  // for printing. Drawing must therefore be repeatable and leave the report rows usable.
  connect(preview, &QPrintPreviewDialog::paintRequested, preview, [options](QPrinter* p) {
    QString error;
    if (!RenderGraphicsReport(*p, options, error)) MessageDlg(error, TMsgDlgType::mtError, mbOK);
  });
  auto* exportPdf = new QAction(QStringLiteral("Export PDF"), preview);
  exportPdf->setObjectName(QStringLiteral("ExportPdfAction"));
  if (auto* bar = preview->findChild<QToolBar*>()) bar->addAction(exportPdf);
  else preview->addAction(exportPdf);
  connect(exportPdf, &QAction::triggered, preview, [options, pdfName] {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Save;
    request.title = QStringLiteral("Export PDF");
    request.filter = QStringLiteral("PDF files (*.pdf)|*.pdf");
    request.defaultExt = QStringLiteral("pdf");
    request.fileName = pdfName;
    if (!ExecuteFileDialog(request) || request.fileName.isEmpty()) return;
    // An existing file needs an explicit Yes; any other answer, closing the question included,
    // returns before the export starts.
    if (QFileInfo::exists(request.fileName) &&
        MessageDlg(request.fileName + QStringLiteral(" already exists") + QStringLiteral("\r\r") +
                       QStringLiteral("Do you want to overwrite this file ?"),
                   TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
      return;
    QString error;
    if (!ExportGraphicsReportPdf(request.fileName, options, error))
      MessageDlg(QStringLiteral("Unable to save report.\r\r") + error, TMsgDlgType::mtError, mbOK);
  });
  return preview;
}

void TPrintGraphicsNewForm::showPreviewDialog() {
  QPrinter printer(QPrinter::HighResolution);
  // Declared after the printer so that it is destroyed first, as the dialog works on that printer.
  // The form is also its Qt parent, but deleting a child detaches it from the parent, so it is not
  // deleted twice.
  std::unique_ptr<QPrintPreviewDialog> preview(CreatePreviewDialog(&printer));
  preview->exec();
}

std::function<int(QDialog&)> ExecReportDialog;

bool RunGraphicsReport(const QString& title, const std::function<void()>& build,
                       const std::function<bool()>& options) {
  // Declared outside the try block, so the destructor covers each return and the catch. It writes
  // false rather than the earlier value, so one run must not start inside another.
  struct ModeScope {
    ModeScope() { GraphicsReportMode = true; }
    ~ModeScope() { GraphicsReportMode = false; }
  } mode;
  try {
    // Made here if start-up has not done so. The form's destructor resets the pointer, so a form
    // that went away with its parent is replaced by a new one.
    if (!PrintGraphicsNewForm) PrintGraphicsNewForm = new TPrintGraphicsNewForm(QApplication::activeWindow());
    if (!GraphicsReportProgressForm) GraphicsReportProgressForm = new TGraphicsReportProgressForm(QApplication::activeWindow());
    // Has to be set before the dialog opens, because FormShow copies it into the name field.
    GraphicsReportTitle = title;
    QDialog& dialog = *PrintGraphicsNewForm;
    const int result = ExecReportDialog ? ExecReportDialog(dialog) : dialog.exec();
    if (result != QDialog::Accepted) return false;
    if (options && !options()) return false;
    GraphicsReportProgressForm->show();
    // Hides the progress window on a normal return and when the builder throws. It lives until
    // GenerateReport returns, which is why that method can find the window visible.
    struct ProgressScope {
      ~ProgressScope() { GraphicsReportProgressForm->hide(); }
    } progress;
    if (build) build();
    PrintGraphicsNewForm->GenerateReport();
    // GenerateReport logs its own exceptions, so true means that the options were accepted and the
    // builder finished, not that a preview was seen.
    return true;
  } catch (...) {
    // An exception from the builder ends here and gives the caller the same false as a cancel.
    LogCurrentException(kUnit, 24);
    return false;
  }
}
