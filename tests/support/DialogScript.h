#pragma once
// Answers the program's dialogs from a script written by the test. A dialog
// the test did not expect fails the test and gets the most cautious answer,
// so no test can ever block on a window.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "platform/Dialogs.h"

namespace DialogScript {
// What runs while a message box is open: a real one runs the event loop,
// and with it the windows' timers, before the operator answers.
using WhileShown = std::function<void()>;
// The next message box must have exactly this text; it is answered with answer.
void ExpectMessage(const QString& text, int answer = mrOk, WhileShown whileShown = {});
// The next message box must begin with prefix (for texts that quote the
// system's own error message); it is answered with answer.
void ExpectMessagePrefix(const QString& prefix, int answer = mrOk, WhileShown whileShown = {});
// The next input box must have this prompt; nullopt cancels it.
void ExpectInput(const QString& prompt, std::optional<QString> value);
// The next file dialog is answered with path, chosen under the filter of
// that number (0: the one proposed); nullopt cancels it.
void ExpectFile(FileDialogRequest::Kind kind, std::optional<QString> path, int filterIndex = 0);

// Every message box shown since the test began, in order.
const QList<MessageRequest>& ShownMessages();
int BeepCount();
int PendingCount();

// Installs the scripted handler and hooks it into GoogleTest: each test
// starts with an empty script and fails if it leaves expectations unmet.
void Install();
void Reset();
}  // namespace DialogScript
