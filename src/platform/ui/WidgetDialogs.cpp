/*
 * Shows Qt message boxes, input boxes and file dialogs for the request structs of the message
 * layer, and turns the user's answer into that layer's own values. InstallWidgetDialogs hands the
 * functions over as one DialogHandler, and they run when that layer calls them. Each dialog takes
 * the active window as its parent. A cancelled input or file dialog returns false and leaves its
 * request as it was.
 */
#include "platform/ui/WidgetDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "platform/Dialogs.h"

QString DisplayText(const QString& text) {
  QString t = text;
  // The pair must go first: replacing lone "\r" before it would turn "a\r\nb" into two line
  // breaks.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

QString QtFileFilter(const QString& filter) {
  if (!filter.contains(QLatin1Char('|'))) return filter;
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  // Parts are read in twos, name then patterns, and a last name without patterns is dropped. "Race
  // files|*.xml|All files|*.*" becomes "Race files (*.xml);;All files (*.*)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    const QString name = parts[i];
    // Qt reads the patterns from the parentheses, so a name that already has some is kept as it
    // stands.
    out << (name.contains(QLatin1Char('(')) ? name : name + QStringLiteral(" (") + patterns + QLatin1Char(')'));
  }
  return out.join(QStringLiteral(";;"));
}

namespace {
struct ButtonMap {
  TMsgDlgButtons ours;
  QMessageBox::StandardButton qt;
  int result;
};
constexpr ButtonMap kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},          {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},             {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},    {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore}, {mbAll, QMessageBox::YesToAll, mrAll},
    {mbNoToAll, QMessageBox::NoToAll, mrNoToAll}, {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
    {mbClose, QMessageBox::Close, mrClose},
};

int showMessage(const MessageRequest& r) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (r.type) {
    case TMsgDlgType::mtWarning: icon = QMessageBox::Warning; break;
    case TMsgDlgType::mtError: icon = QMessageBox::Critical; break;
    case TMsgDlgType::mtInformation: icon = QMessageBox::Information; break;
    case TMsgDlgType::mtConfirmation: icon = QMessageBox::Question; break;
    case TMsgDlgType::mtCustom: break;
  }
  QMessageBox box(icon, r.caption.isEmpty() ? MessageKindCaption(r.type) : r.caption, DisplayText(r.text),
                  QMessageBox::NoButton, QApplication::activeWindow());
  for (const auto& b : kButtons) {
    if (r.buttons & b.ours) box.addButton(b.qt);
  }
  // Texts come from replies and files as well as from the program: a
  // server's answer must show as the text it is, never as markup.
  box.setTextFormat(Qt::PlainText);
  // An empty set still needs a button to close the box with.
  if (r.buttons == 0) box.addButton(QMessageBox::Ok);
  const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
  // The first requested entry wins: mbAll and mbYesToAll share Qt's YesToAll, so mrAll is returned
  // when both were asked for.
  for (const auto& b : kButtons) {
    if (b.qt == clicked && (r.buttons & b.ours)) return b.result;
  }
  // Reached when no requested button matches, as with the OK added above for an empty set.
  return clicked == QMessageBox::Ok ? mrOk : mrCancel;
}

bool showInput(InputRequest& r) {
  bool ok = false;
  const QString text = QInputDialog::getText(QApplication::activeWindow(), r.caption, DisplayText(r.prompt),
                                             r.password ? QLineEdit::Password : QLineEdit::Normal, r.value, &ok);
  if (ok) r.value = text;
  return ok;
}

bool showFile(FileDialogRequest& r) {
  QWidget* parent = QApplication::activeWindow();
  // A file name given by the caller wins over the initial folder.
  QString start = r.fileName.isEmpty() ? r.initialDir : r.fileName;
  QString chosen;
  switch (r.kind) {
    case FileDialogRequest::Open:
      chosen = QFileDialog::getOpenFileName(parent, r.title, start, QtFileFilter(r.filter));
      break;
    case FileDialogRequest::Save: {
      QFileDialog dlg(parent, r.title, start, QtFileFilter(r.filter));
      dlg.setAcceptMode(QFileDialog::AcceptSave);
      // The program asks its own "already exists" question where it wants one.
      dlg.setOption(QFileDialog::DontConfirmOverwrite);
      if (!r.defaultExt.isEmpty()) dlg.setDefaultSuffix(r.defaultExt);
      const QStringList filters = dlg.nameFilters();
      // filterIndex counts from 1, and one outside the list leaves Qt's own selection.
      if (r.filterIndex >= 1 && r.filterIndex <= filters.size()) dlg.selectNameFilter(filters[r.filterIndex - 1]);
      if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) {
        chosen = dlg.selectedFiles().first();
        // Written back counting from 1; a filter that is not found (-1) becomes 0.
        r.filterIndex = int(filters.indexOf(dlg.selectedNameFilter())) + 1;
      }
      break;
    }
    case FileDialogRequest::Folder:
      chosen = QFileDialog::getExistingDirectory(parent, r.title, start);
      break;
  }
  if (chosen.isEmpty()) return false;
  r.fileName = chosen;
  return true;
}
}  // namespace

void InstallWidgetDialogs() {
  DialogHandler h;
  h.message = showMessage;
  h.input = showInput;
  h.file = showFile;
  h.beep = [] { QApplication::beep(); };
  SetDialogHandler(std::move(h));
}
