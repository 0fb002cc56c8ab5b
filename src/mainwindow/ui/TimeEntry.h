#pragma once
// "Time Entry": results typed by hand, bib, course (dual course only) and
// result, one after the other; each completed entry appends a run to that
// competitor at once. Not modal; it stays above the main window.

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
namespace Ui {
class TTimeEntryForm;
}

class TTimeEntryForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTimeEntryForm(QWidget* parent = nullptr);
  ~TTimeEntryForm() override;

  QLineEdit* BibEdit;
  QLabel* CourseLabel;
  QLineEdit* CourseEdit;
  QLabel* CourseNamesLabel;
  QLineEdit* ResultEdit;

  // The competitor grid shows and selects that slot (installed by the
  // main window).
  std::function<void(int32_t slot)> ShowSlot;

  void FormShow();
  void BibEditEnter();
  // Entering the course or the result field; False when the focus went
  // back to the bib.
  bool ResultEditEnter();
  void ResultEditExit();
  bool CourseShown() const;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<Ui::TTimeEntryForm> ui;
  bool keyInBib(QKeyEvent* key);
  bool keyInCourse(QKeyEvent* key);
  bool keyInResult(QKeyEvent* key);
};

extern TTimeEntryForm* TimeEntryForm;
