// The print dialog choosing the application's printer: a PDF file and the number of copies.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QSpinBox>
#include <QTemporaryDir>

#include "testing/ModalDriver.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Printers.h"

namespace {

// Chooses the dialog's print-to-file entry, the file and the copies, then confirms or cancels.
void FillIn(QWidget* w, const QString& file, int copies, bool confirm) {
  auto* pd = qobject_cast<QPrintDialog*>(w);
  ASSERT_NE(pd, nullptr);
  auto* printers = pd->findChild<QComboBox*>(QStringLiteral("printers"));
  auto* name = pd->findChild<QLineEdit*>(QStringLiteral("filename"));
  auto* count = pd->findChild<QSpinBox*>(QStringLiteral("copies"));
  ASSERT_TRUE(printers && name && count);
  int pdf = printers->findText(QStringLiteral("PDF"), Qt::MatchContains);
  ASSERT_GE(pdf, 0);
  printers->setCurrentIndex(pdf);
  name->setText(file);
  count->setValue(copies);
  if (confirm)
    pd->accept();
  else
    pd->reject();
}

}  // namespace

TEST(PrintDialog, ChoosesAPdfFileAndCopiesForThePrinter) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("graph.pdf"));
  TPrintDialog dlg(nullptr);
  int shown = 0;
  dlg.OnShow = [&](TObject*) { ++shown; };

  auto ran = WhenModal([&](QWidget* w) { FillIn(w, file, 3, true); });
  ASSERT_TRUE(dlg.Execute());
  EXPECT_TRUE(*ran);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(dlg.Copies(), 3);
  EXPECT_TRUE(dlg.PrintToFile());
  TPrinter* p = Printer();
  EXPECT_EQ(p->Printers()->Get(p->PrinterIndex()), TPrinter::PdfPrinterName);
  EXPECT_EQ(StringToUTF8(p->FileName()), file.toStdString());
  EXPECT_EQ(p->Copies(), 3);

  // The next job goes where the dialog said.
  p->BeginDoc();
  p->Canvas()->Rectangle(10, 10, 100, 100);
  p->EndDoc();
  EXPECT_TRUE(QFile::exists(file));

  // Cancelling changes nothing.
  auto cancelled = WhenModal([&](QWidget* w) { FillIn(w, dir.filePath(QStringLiteral("other.pdf")), 5, false); });
  EXPECT_FALSE(dlg.Execute());
  EXPECT_TRUE(*cancelled);
  EXPECT_EQ(dlg.Copies(), 3);
  EXPECT_EQ(StringToUTF8(p->FileName()), file.toStdString());
  EXPECT_EQ(p->Copies(), 3);
}

// Printing into a file starts from a file named after the job in the user's documents folder,
// or in the home folder when there is none; never a fixed name somewhere else.
TEST(PrintDialog, OffersAFileNamedAfterTheJobInTheDocumentsFolder) {
  QTemporaryDir home;
  const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", home.path().toUtf8());
  qunsetenv("XDG_CONFIG_HOME");
  TPrinter* p = Printer();
  p->SetFileName(String());
  p->SetTitle(u"Time graph");
  TPrintDialog dlg(nullptr);
  auto offered = [&] {
    QString text;
    auto ran = WhenModal([&](QWidget* w) {
      if (auto* name = w->findChild<QLineEdit*>(QStringLiteral("filename"))) text = name->text();
      qobject_cast<QDialog*>(w)->reject();
    });
    EXPECT_FALSE(dlg.Execute());
    EXPECT_TRUE(*ran);
    return text;
  };
  EXPECT_EQ(offered(), home.filePath(QStringLiteral("Time graph.pdf")));
  ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Documents")));
  EXPECT_EQ(offered(), home.filePath(QStringLiteral("Documents/Time graph.pdf")));
  // A title is a name, not a path.
  p->SetTitle(u"../a/b");
  EXPECT_EQ(offered(), home.filePath(QStringLiteral("Documents/_a_b.pdf")));
  p->SetTitle(String());
  qputenv("HOME", oldHome);
  if (!oldConfig.isEmpty()) qputenv("XDG_CONFIG_HOME", oldConfig);
}
