#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "platform/Dialogs.h"
#include "platform/ui/WidgetDialogs.h"

// The real message box, as the running program shows it: a reply from a
// server or a name from a file is shown as the text it is, not as markup.
TEST(WidgetDialogs, AMessageBoxShowsItsTextAsPlainText) {
  const DialogHandler script = SetDialogHandler({});
  InstallWidgetDialogs();
  const QString text = QStringLiteral("Reply: <b>Registered</b><img src=\"x.png\">\rSecond line");
  QString shown;
  Qt::TextFormat format = Qt::AutoText;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shown = box->text();
    format = box->textFormat();
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(MessageDlg(text, TMsgDlgType::mtInformation, mbOK), mrOk);
  SetDialogHandler(script);
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(shown, QStringLiteral("Reply: <b>Registered</b><img src=\"x.png\">\nSecond line"));
}
