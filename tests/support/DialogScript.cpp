/*
 * Answers message, input and file dialogs from a single queue that the test fills beforehand. The
 * Expect functions add at the back and the handlers take from the front, so dialogs of all kinds
 * must open in the order they were queued. A dialog that finds the queue empty, or another kind in
 * front, fails the test and leaves the queue as it is. Install connects the handlers to the
 * program and a listener to GoogleTest, which clears the shared state around each test.
 */
#include "support/DialogScript.h"

#include <gtest/gtest.h>

#include <deque>

namespace {
struct Expected {
  enum Kind { Message, Input, File } kind;
  QString text;
  int answer = mrOk;
  // For input and file dialogs, no value means the operator cancels; message boxes use answer
  // instead.
  std::optional<QString> value;
  bool prefixOnly = false;
  FileDialogRequest::Kind fileKind = FileDialogRequest::Open;
  DialogScript::WhileShown whileShown = nullptr;
  int filterIndex = 0;  // 0: the filter the program proposed
};

struct State {
  std::deque<Expected> script;
  QList<MessageRequest> shown;
  int beeps = 0;
};

State& state() {
  static State s;
  return s;
}

// Cancel wins over No: a box with Yes, No and Cancel gets mrCancel, one with Yes and No gets mrNo,
// and one with neither gets mrOk.
int cautious(const MessageRequest& r) {
  if (r.buttons & mbCancel) return mrCancel;
  if (r.buttons & mbNo) return mrNo;
  return mrOk;
}

int onMessage(const MessageRequest& r) {
  auto& s = state();
  // Recorded before the check, so ShownMessages also lists boxes nobody expected.
  s.shown.append(r);
  if (s.script.empty() || s.script.front().kind != Expected::Message) {
    ADD_FAILURE() << "Unexpected message box: " << r.text.toStdString();
    return cautious(r);
  }
  // Copied and removed before whileShown runs, because that callback may itself open a dialog,
  // which must then meet the next expectation.
  Expected e = s.script.front();
  s.script.pop_front();
  if (e.prefixOnly)
    EXPECT_TRUE(r.text.startsWith(e.text)) << "message box text " << r.text.toStdString() << " does not begin with "
                                           << e.text.toStdString();
  else
    EXPECT_EQ(e.text.toStdString(), r.text.toStdString()) << "message box text";
  if (e.whileShown) e.whileShown();
  return e.answer;
}

bool onInput(InputRequest& r) {
  auto& s = state();
  if (s.script.empty() || s.script.front().kind != Expected::Input) {
    ADD_FAILURE() << "Unexpected input box: " << r.prompt.toStdString();
    return false;
  }
  Expected e = s.script.front();
  s.script.pop_front();
  EXPECT_EQ(e.text.toStdString(), r.prompt.toStdString()) << "input box prompt";
  // A cancelled box still uses up its expectation, and r.value stays as the program set it.
  if (!e.value) return false;
  r.value = *e.value;
  return true;
}

bool onFile(FileDialogRequest& r) {
  auto& s = state();
  if (s.script.empty() || s.script.front().kind != Expected::File) {
    ADD_FAILURE() << "Unexpected file dialog: " << r.title.toStdString();
    return false;
  }
  Expected e = s.script.front();
  s.script.pop_front();
  EXPECT_EQ(int(e.fileKind), int(r.kind)) << "file dialog kind";
  if (!e.value) return false;
  r.fileName = *e.value;
  if (e.filterIndex > 0) r.filterIndex = e.filterIndex;
  return true;
}

class ScriptListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { DialogScript::Reset(); }
  // Runs before the result printer, while the test is still current, so an
  // unmet expectation fails the test that left it.
  void OnTestEnd(const ::testing::TestInfo& info) override {
    // Counted before Reset empties the queue. A skipped test is exempt, since it may stop before
    // its dialogs open.
    const int left = DialogScript::PendingCount();
    if (left > 0 && !info.result()->Skipped())
      ADD_FAILURE() << left << " expected dialog(s) were never shown";
    DialogScript::Reset();
  }
};
}  // namespace

namespace DialogScript {
void ExpectMessage(const QString& text, int answer, WhileShown whileShown) {
  Expected e{Expected::Message, text, answer, std::nullopt};
  e.whileShown = std::move(whileShown);
  state().script.push_back(e);
}

void ExpectMessagePrefix(const QString& prefix, int answer, WhileShown whileShown) {
  Expected e{Expected::Message, prefix, answer, std::nullopt};
  e.prefixOnly = true;
  e.whileShown = std::move(whileShown);
  state().script.push_back(e);
}

void ExpectInput(const QString& prompt, std::optional<QString> value) {
  state().script.push_back({Expected::Input, prompt, mrOk, std::move(value)});
}

void ExpectFile(FileDialogRequest::Kind kind, std::optional<QString> path, int filterIndex) {
  // The text stays empty because onFile compares the kind of dialog and not its title.
  Expected e{Expected::File, QString(), mrOk, std::move(path)};
  e.fileKind = kind;
  e.filterIndex = filterIndex;
  state().script.push_back(e);
}

const QList<MessageRequest>& ShownMessages() { return state().shown; }
int BeepCount() { return state().beeps; }
int PendingCount() { return int(state().script.size()); }

void Reset() {
  auto& s = state();
  s.script.clear();
  s.shown.clear();
  s.beeps = 0;
}

void Install() {
  DialogHandler h;
  h.message = onMessage;
  h.input = onInput;
  h.file = onFile;
  h.beep = [] { ++state().beeps; };
  SetDialogHandler(std::move(h));
  auto& listeners = ::testing::UnitTest::GetInstance()->listeners();
  // Release hands the printer over to the caller, so it must be appended again or the results
  // would no longer be printed. It is null when no default printer is installed.
  auto* printer = listeners.Release(listeners.default_result_printer());
  listeners.Append(new ScriptListener);
  if (printer) listeners.Append(printer);
}
}  // namespace DialogScript
