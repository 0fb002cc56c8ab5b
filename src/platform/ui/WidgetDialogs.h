#pragma once
// The real dialogs behind the message layer, for the running program.

// Installs message boxes, input boxes, file dialogs and the beep of Qt
// Widgets behind the message layer. Call once the application exists.
void InstallWidgetDialogs();

class QString;
// "\r" line breaks of the program's texts as a message box shows them.
QString DisplayText(const QString& text);
// "Race files|*.xml|All files|*.*" as a Qt file dialog filter.
QString QtFileFilter(const QString& filter);
