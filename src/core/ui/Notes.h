#pragma once
// The race notes: a notepad of five pages that belongs to the race and is
// saved in its file, with the page shown last. It stays on top of the other
// windows without blocking them, so the crew can write while timing.

#include <QWidget>
#include <array>
#include <memory>

class QPlainTextEdit;
class QTabWidget;
struct NotesType;
namespace Ui {
class TNotesForm;
}

class TNotesForm : public QWidget {
  Q_OBJECT
 public:
  explicit TNotesForm(QWidget* parent = nullptr);
  ~TNotesForm() override;

  QTabWidget* PageControl1;
  std::array<QWidget*, 7> TabSheet{};  // [1..5] the pages, [6] the FAQ
  QPlainTextEdit* Memo1;
  QPlainTextEdit* Memo2;
  QPlainTextEdit* Memo3;
  QPlainTextEdit* Memo4;
  QPlainTextEdit* Memo5;
  QPlainTextEdit* FAQMemo;

  // Page memo n (1..5); nullptr for any other n.
  QPlainTextEdit* Memo(int n) const;

  void FormCreate();
  void FormShow();
  void FormClose();
  void PageControl1Change();
  // The shown page is captioned "Page n" and gets the focus; the other pages
  // show only their number.
  void SetTabCaptions();

  void LoadNotes(const NotesType& notes);
  void SaveNotes(NotesType& notes) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<Ui::TNotesForm> ui;
};

extern TNotesForm* NotesForm;
