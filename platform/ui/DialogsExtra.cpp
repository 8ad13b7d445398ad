// The print, colour and font dialogs.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <exception>

#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Printers_p.h"
#include "platform/win/QtBridge_p.h"
#include "platform/win/Gdi_p.h"

// ---------------------------------------------------------------------------
// Print dialog

namespace {

// Where printing into a file goes unless the user said otherwise: the user's documents folder
// (the home folder without one), in a file named after the job.
QString DefaultPrintFile(const String& Title) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Falls back to the home folder also when the documents location is reported but does not exist
  // on disk.
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  QString name = ToQString(Title).trimmed();
  // A name, not a path: no folder separators, no hidden file.
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  while (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
  // The title is trimmed before slashes and leading dots go, so " .report/2 " becomes
  // "report_2.pdf"; a title that is empty, blank or only dots gives "print.pdf".
  if (name.isEmpty()) name = QStringLiteral("print");
  return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

}  // namespace

bool TPrintDialog::Execute() {
  TPrinter* printer = Printer();
  // Throws instead of returning false, so a caller cannot mistake a busy printer for a cancelled
  // dialog.
  if (printer->Printing()) throw EPrinter(u"Printing in progress");
  QPrinter& device = TPrinterAccess::Device(printer);
  // Seeds the device with our copies and collation, so the dialog opens showing them; the dialog
  // edits the device directly.
  device.setCopyCount(FCopies);
  device.setCollateCopies(FCollate);

  QPrintDialog dlg(&device, QApplication::activeWindow());
  QAbstractPrintDialog::PrintDialogOptions options =
      QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies;
  if (!FOptions.Contains(poDisablePrintToFile)) options |= QAbstractPrintDialog::PrintToFile;
  if (FOptions.Contains(poPageNums)) options |= QAbstractPrintDialog::PrintPageRange;
  if (FOptions.Contains(poSelection)) options |= QAbstractPrintDialog::PrintSelection;
  dlg.setOptions(options);
  // Only when no output file is set yet; the file-name field is looked up by object name, and if
  // none is found the field stays as Qt fills it.
  if (device.outputFileName().isEmpty())
    if (auto* name = dlg.findChild<QLineEdit*>(QStringLiteral("filename"))) name->setText(DefaultPrintFile(printer->Title()));
  // The page limits apply only when FMaxPage is positive; FMinPage is passed as it stands.
  if (FMaxPage > 0) dlg.setMinMax(FMinPage, FMaxPage);
  // A from/to pair is set only with poPageNums and a valid order: From 3, To 2 is skipped and the
  // device keeps its previous range.
  if (FOptions.Contains(poPageNums) && FFromPage > 0 && FToPage >= FFromPage) device.setFromTo(FFromPage, FToPage);
  switch (FPrintRange) {
    case prAllPages: dlg.setPrintRange(QAbstractPrintDialog::AllPages); break;
    case prSelection: dlg.setPrintRange(QAbstractPrintDialog::Selection); break;
    case prPageNums: dlg.setPrintRange(QAbstractPrintDialog::PageRange); break;
  }

  DoShow();
  const bool ok = dlg.exec() == QDialog::Accepted;
  DoClose();
  if (!ok) return false;
  // Settings are read back from the printer after TakeSettings, which is why FCopies comes from
  // the printer and not from the device.
  TPrinterAccess::TakeSettings(printer);
  FCopies = printer->Copies();
  FCollate = device.collateCopies();
  // Printing to a file is judged by the PDF output format the dialog leaves on the device.
  FPrintToFile = device.outputFormat() == QPrinter::PdfFormat;
  // Any range other than Selection or PageRange counts as all pages, and FFromPage/FToPage then
  // stay unchanged.
  switch (dlg.printRange()) {
    case QAbstractPrintDialog::Selection: FPrintRange = prSelection; break;
    case QAbstractPrintDialog::PageRange:
      FPrintRange = prPageNums;
      FFromPage = device.fromPage();
      FToPage = device.toPage();
      break;
    default: FPrintRange = prAllPages; break;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Colour dialog

namespace {

constexpr int kCustomColors = 16;

// "ColorA".."ColorP" -> 0..15, else -1.
int CustomColorIndex(const String& name) {
  // The name is upper-cased before the check, so the match ignores case: "colorc" gives 2, and
  // "ColorQ" gives 16, which is out of range and returns -1.
  String n = UpperCase(name);
  if (n.size() != 6 || n.compare(0, 5, u"COLOR") != 0) return -1;
  int i = n[5] - u'A';
  return i >= 0 && i < kCustomColors ? i : -1;
}

}  // namespace

TColorDialog::TColorDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FCustomColors(std::make_unique<TStringList>()) {}

TColorDialog::~TColorDialog() = default;

bool TColorDialog::Execute() {
  // The custom colours not listed are white.
  for (int i = 0; i < kCustomColors; ++i) QColorDialog::setCustomColor(i, QColor(Qt::white));
  for (int i = 0; i < FCustomColors->Count(); ++i) {
    int index = CustomColorIndex(FCustomColors->Names(i));
    int64_t value = 0;
    // Values are read as hex through the "$" prefix. Unparsable or out-of-range entries are
    // skipped, leaving that slot white, and a later duplicate name overwrites an earlier one.
    if (index >= 0 && TryStrToInt64(u"$" + FCustomColors->ValueFromIndex(i), value) && value >= 0 &&
        value <= 0xFFFFFF)
      QColorDialog::setCustomColor(index, ToQColor(TColor(value)));
  }

  QColorDialog dlg(QApplication::activeWindow());
  // Qt's own widget dialog is used, so its child widgets exist for the hiding below.
  dlg.setOption(QColorDialog::DontUseNativeDialog);
  dlg.setCurrentColor(ToQColor(ColorToRGB(FColor)));
  // Without the full form the user picks from the basic and custom colours only.
  if (FOptions.Contains(cdPreventFullOpen) && !FOptions.Contains(cdFullOpen)) {
    for (QWidget* w : dlg.findChildren<QWidget*>()) {
      QByteArray cls = w->metaObject()->className();
      auto* button = qobject_cast<QPushButton*>(w);
      // Picker parts are matched by class-name suffix, and the add-custom button by its label
      // text.
      if (cls.endsWith("QColorPicker") || cls.endsWith("QColorLuminancePicker") || cls.endsWith("QColorShower") ||
          (button && button->text().contains(QStringLiteral("Custom"))))
        w->hide();
    }
  }

  DoShow();
  const bool ok = dlg.exec() == QDialog::Accepted;
  DoClose();
  if (!ok) return false;
  FColor = TColor(FromQColor(dlg.selectedColor()));
  // All 16 slots are written back as "ColorA=" to "ColorP=" with six hex digits, the form the
  // parse above reads on the next Execute.
  FCustomColors->Clear();
  for (int i = 0; i < kCustomColors; ++i) {
    TColor c = TColor(FromQColor(QColorDialog::customColor(i)));
    FCustomColors->Add(u"Color" + String(1, Char(u'A' + i)) + u"=" + IntToHex(c, 6));
  }
  return true;
}

// ---------------------------------------------------------------------------
// Font dialog

namespace {

// The Qt font of a class-library font, sized in points as the dialog shows it, with the
// installed style that matches its weight and slant named (the dialog goes by style names).
QFont ToDialogFont(TFont* f) {
  QFont q = ToQFont(f->Handle()->logFont);
  // Qt accepts only positive point sizes, so a size below 1 becomes 1.
  q.setPointSize(std::max(f->Size(), 1));
  // QFontInfo gives the family actually matched, which may differ from the requested name.
  const QString family = QFontInfo(q).family();
  QString best;
  int bestScore = 0;
  for (const QString& style : QFontDatabase::styles(family)) {
    QFont c = QFontDatabase::font(family, style, q.pointSize());
    int stretch = c.stretch() > 0 ? c.stretch() : 100;
    // Italic mismatch costs 5000, weight costs its difference, and stretch costs ten per step.
    // Wanting bold upright (700): "Bold Italic" scores 95000 and "Regular" (400) scores 99700. On
    // a tie the first style wins.
    int score = 100000 - std::abs(c.weight() - q.weight()) - 10 * std::abs(stretch - 100) -
                (c.italic() != q.italic() ? 5000 : 0);
    if (score > bestScore) {
      bestScore = score;
      best = style;
    }
  }
  // A family with no listed styles leaves the font as converted.
  if (!best.isEmpty()) {
    q.setFamily(family);
    q.setStyleName(best);
  }
  return q;
}

}  // namespace

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

// Copies the value, so the caller keeps its font.
void TFontDialog::SetFont(TFont* Value) { FFont->Assign(Value); }

bool TFontDialog::Execute() {
  QFontDialog dlg(QApplication::activeWindow());
  dlg.setOption(QFontDialog::DontUseNativeDialog);
  if (FOptions.Contains(fdFixedPitchOnly)) dlg.setOption(QFontDialog::MonospacedFonts);
  // Both options map to the same Qt filter.
  if (FOptions.Contains(fdScalableOnly) || FOptions.Contains(fdTrueTypeOnly)) dlg.setOption(QFontDialog::ScalableFonts);
  dlg.setCurrentFont(ToDialogFont(FFont.get()));
  // The family the dialog settled on for our font name: kept as our name when the user leaves it.
  const QString shownFamily = dlg.currentFont().family();
  if (!FOptions.Contains(fdEffects)) {
    for (QGroupBox* g : dlg.findChildren<QGroupBox*>())
      if (!g->findChildren<QCheckBox*>().isEmpty()) g->hide();  // underline and strike-out
  }

  // Takes the dialog's font in one change (OnChange fires once).
  auto take = [&](const QFont& q) {
    TFont f;
    f.Assign(FFont.get());
    // The name is replaced only when the user picked another family, so the original name survives
    // when the user leaves the family alone.
    if (q.family() != shownFamily) f.SetName(FromQString(q.family()));
    int size = q.pointSize() > 0 ? q.pointSize() : 0;
    // With limits 8 and 24, a choice of 36 becomes 24 and a choice of 6 becomes 8; a limit of 0
    // means no bound on that side.
    if (FOptions.Contains(fdLimitSize) && size > 0) {
      if (FMinFontSize > 0) size = std::max(size, FMinFontSize);
      if (FMaxFontSize > 0) size = std::min(size, FMaxFontSize);
    }
    // Without a point size the pixel size is stored as a negative height; with neither, the size
    // from FFont stays.
    if (size > 0)
      f.SetSize(size);
    else if (q.pixelSize() > 0)
      f.SetHeight(-q.pixelSize());
    TFontStyles style;
    if (q.bold()) style += fsBold;
    if (q.italic()) style += fsItalic;
    if (FOptions.Contains(fdEffects)) {
      if (q.underline()) style += fsUnderline;
      if (q.strikeOut()) style += fsStrikeOut;
    } else {
      // Without fdEffects, underline and strike-out are carried over from the current font,
      // because their controls were hidden.
      style += FFont->Style() * TFontStyles{fsUnderline, fsStrikeOut};
    }
    f.SetStyle(style);
    FFont->Assign(&f);
  };

  // Exceptions from OnApply cannot pass through Qt's modal loop: kept, the dialog closed,
  // and raised again once Execute is back.
  std::exception_ptr error;
  if (FOptions.Contains(fdApplyButton)) {
    // The Apply button is added only if the dialog has a button box.
    if (auto* box = dlg.findChild<QDialogButtonBox*>()) {
      QPushButton* apply = box->addButton(QDialogButtonBox::Apply);
      QObject::connect(apply, &QPushButton::clicked, [&] {
        if (error) return;
        try {
          take(dlg.currentFont());
          if (OnApply) OnApply(this, nullptr);
        } catch (...) {
          error = std::current_exception();
          // Rejecting ends exec. The error is then rethrown before selectedFont is taken, so FFont
          // holds what the last apply set.
          dlg.reject();
        }
      });
    }
  }

  DoShow();
  const bool ok = dlg.exec() == QDialog::Accepted;
  DoClose();
  if (error) std::rethrow_exception(error);
  if (ok) take(dlg.selectedFont());
  return ok;
}
