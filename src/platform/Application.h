#pragma once
// What the program's routines may ask of the running application without
// seeing a window.

// Asks the application to end. The caller's remaining steps still run; the
// program ends when its event loop sees the request, or does not enter the
// loop when the request came before it started.
void ApplicationTerminate();
// True once the application has been asked to end.
bool ApplicationTerminated();
// For tests only: forgets an earlier request.
void ResetApplicationTerminated();
