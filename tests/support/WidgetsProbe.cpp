// Compiled with the core's include path by a test that expects it to fail.
#include <QtWidgets/QWidget>

int probe() { return sizeof(QWidget); }
