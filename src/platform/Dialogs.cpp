/*
 * Routes message boxes, input boxes, file dialogs and beeps to one replaceable set of callbacks
 * held for the whole program. The message helpers all end in MessageDlgCaption, and InputBox goes
 * through InputQuery. A callback that is not set never blocks: the call is logged and answered
 * cautiously, or for a beep ignored.
 */
#include "platform/Dialogs.h"

#include <QDebug>

namespace {
DialogHandler& handler() {
  static DialogHandler h;
  return h;
}

// With no window system and no script (a headless tool), a dialog cannot be
// answered by anybody: it is logged and given its most cautious answer.
int headlessAnswer(const MessageRequest& r) {
  qWarning().noquote() << "Dialog without a handler:" << r.text;
  // The order decides: mbYesNoCancel gives mrCancel, mbYesNo gives mrNo, and mbRetry alone falls
  // through to mrNone.
  if (r.buttons & mbCancel) return mrCancel;
  if (r.buttons & mbNo) return mrNo;
  if (r.buttons & mbAbort) return mrAbort;
  if (r.buttons & mbOK) return mrOk;
  return mrNone;
}
}  // namespace

DialogHandler CautiousDialogHandler(std::function<void(const QString& text)> record) {
  DialogHandler h;
  h.message = [record = std::move(record)](const MessageRequest& r) {
    if (record) record(r.text);
    if (r.buttons & mbCancel) return mrCancel;
    if (r.buttons & mbNo) return mrNo;
    // Any set without Cancel or No ends here, even mbAbort alone, which the headless answer would
    // give mrAbort.
    return mrOk;
  };
  h.input = [](InputRequest&) { return false; };
  h.file = [](FileDialogRequest&) { return false; };
  h.beep = [] {};
  return h;
}

DialogHandler SetDialogHandler(DialogHandler h) {
  DialogHandler old = std::move(handler());
  handler() = std::move(h);
  return old;
}

QString MessageKindCaption(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning: return QStringLiteral("Warning");
    case TMsgDlgType::mtError: return QStringLiteral("Error");
    case TMsgDlgType::mtInformation: return QStringLiteral("Information");
    case TMsgDlgType::mtConfirmation: return QStringLiteral("Confirm");
    case TMsgDlgType::mtCustom: break;
  }
  return QStringLiteral("Norrvik Velbrand!");
}

int MessageDlgCaption(const QString& caption, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  // An empty caption is passed on as it is; the handler has to choose the default.
  MessageRequest r{text, type, buttons, caption};
  if (handler().message) return handler().message(r);
  return headlessAnswer(r);
}

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  return MessageDlgCaption(QString(), text, type, buttons);
}

void ShowMessage(const QString& text) { MessageDlgCaption(QString(), text, TMsgDlgType::mtCustom, mbOK); }

bool InputQuery(const QString& caption, const QString& prompt, QString& value) {
  // The handler edits a copy, so the caller's value stays as it was after a cancel.
  InputRequest r{caption, prompt, value, false};
  if (!handler().input) {
    qWarning().noquote() << "Input box without a handler:" << prompt;
    return false;
  }
  if (!handler().input(r)) return false;
  value = r.value;
  return true;
}

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue) {
  QString value = defaultValue;
  return InputQuery(caption, prompt, value) ? value : defaultValue;
}

bool ExecuteFileDialog(FileDialogRequest& request) {
  if (!handler().file) {
    qWarning().noquote() << "File dialog without a handler:" << request.title;
    return false;
  }
  // The handler writes straight into the caller's request, so its changes remain even when it
  // returns false.
  return handler().file(request);
}

void MessageBeep() {
  if (handler().beep) handler().beep();
}
