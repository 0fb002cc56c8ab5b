#pragma once
// Every modal message box, input box and file dialog of the program goes
// through this layer. The window library installs the real dialogs; tests
// install a script that answers them and fails on any dialog it did not
// expect, so no test ever blocks on a window.

#include <QString>
#include <QStringList>
#include <functional>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

using TMsgDlgButtons = unsigned;
inline constexpr TMsgDlgButtons mbYes = 1u << 0;
inline constexpr TMsgDlgButtons mbNo = 1u << 1;
inline constexpr TMsgDlgButtons mbOK = 1u << 2;
inline constexpr TMsgDlgButtons mbCancel = 1u << 3;
inline constexpr TMsgDlgButtons mbAbort = 1u << 4;
inline constexpr TMsgDlgButtons mbRetry = 1u << 5;
inline constexpr TMsgDlgButtons mbIgnore = 1u << 6;
inline constexpr TMsgDlgButtons mbAll = 1u << 7;
inline constexpr TMsgDlgButtons mbNoToAll = 1u << 8;
inline constexpr TMsgDlgButtons mbYesToAll = 1u << 9;
inline constexpr TMsgDlgButtons mbClose = 1u << 10;
inline constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
inline constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
inline constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;

// Modal results, with the values the design's dialogs report.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrRetry = 4;
inline constexpr int mrIgnore = 5;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;
inline constexpr int mrClose = 8;
inline constexpr int mrAll = 12;
inline constexpr int mrNoToAll = 13;
inline constexpr int mrYesToAll = 14;

struct MessageRequest {
  QString text;  // verbatim: "\r" is a line break, as the texts are written
  TMsgDlgType type = TMsgDlgType::mtInformation;
  TMsgDlgButtons buttons = mbOK;
  QString caption;  // empty: the caption of the kind
};

struct InputRequest {
  QString caption;
  QString prompt;
  QString value;  // in: the default; out: what was typed
  bool password = false;
};

struct FileDialogRequest {
  enum Kind { Open, Save, Folder };
  Kind kind = Open;
  QString title;
  QString filter;      // "Race files (*.xml)|*.xml" style pairs, or Qt style
  QString initialDir;
  QString defaultExt;
  QString fileName;    // in: the proposed name; out: the chosen path
  int filterIndex = 1;  // 1-based filter of the list; in: proposed, out: chosen
};

struct DialogHandler {
  std::function<int(const MessageRequest&)> message;
  std::function<bool(InputRequest&)> input;
  std::function<bool(FileDialogRequest&)> file;
  std::function<void()> beep;
};

// Installs the handler; returns the one it replaced.
DialogHandler SetDialogHandler(DialogHandler handler);

// For runs with nobody at the screen: every message box's text goes to
// record and gets its most cautious answer (Cancel, else No, else OK);
// input boxes and file dialogs are cancelled, beeps are silent.
DialogHandler CautiousDialogHandler(std::function<void(const QString& text)> record);

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons);
int MessageDlgCaption(const QString& caption, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons);
void ShowMessage(const QString& text);
// True when the operator confirmed; value holds the typed text.
bool InputQuery(const QString& caption, const QString& prompt, QString& value);
// The typed text, or the default when the operator cancelled.
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue);
bool ExecuteFileDialog(FileDialogRequest& request);
void MessageBeep();

// The caption a message box of this kind gets by default.
QString MessageKindCaption(TMsgDlgType type);
