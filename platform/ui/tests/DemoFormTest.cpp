// A small form with one of each standard control, its texts in half-width katakana, rendered
// offscreen. A text counts as legible when its render differs clearly from the same control
// with no text, and from the control showing other katakana of the same length: missing
// glyphs would all draw the same box, or nothing.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QMenuBar>
#include <QWidget>

#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Controls_p.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Menus_p.h"
#include "platform/ui/StdCtrls.h"
#include "StdCtrlsTestSupport.h"

namespace demo_form_test {

// Both strings are six half-width katakana long, so a render with kText and one with kOther take
// up about the same room and differ only in glyph shapes.
const String kText = u"ｺﾝﾄﾛｰﾙ";
const String kOther = u"ｱｲｳｴｵｶ";

// Counts the pixels whose red, green and blue differences add up to more than 120; a light grey
// (200,200,200) against white sums to 165 and counts, while a difference of 30 per channel (90)
// does not. Images of different sizes count as different in every pixel of a.
int DifferentPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
      if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 120) ++n;
    }
  return n;
}

// A control, how to put a text on it, and what shows it.
struct Shown {
  const char* name;
  // Puts the given text on the control; render then captures what is currently shown.
  std::function<void(const String&)> setText;
  std::function<QImage()> render;
};

// The constructor builds the form and lists in shown each control that carries a text; the scroll
// bar, bevel, image, shape, track bar and progress bar are placed but not listed, so only the
// whole-form test sees them.
struct DemoForm : ::testing::Test {
  TForm form{nullptr};
  std::vector<Shown> shown;

  template <typename C>
  C* Add(TWinControl* parent, int x, int y, int w, int h) {
    return PlaceControl<C>(&form, parent, x, y, w, h);
  }
  void Show(const char* name, TControl* c, std::function<void(const String&)> set) {
    // The render lambda keeps the control pointer, so each call draws the control as it stands
    // after the latest setText.
    shown.push_back({name, std::move(set), [c] { return Render(c); }});
  }

  DemoForm() {
    form.SetBounds(0, 0, 760, 520);
    form.Font()->SetName(U("ＭＳ Ｐゴシック"));
    // A negative font height gives the character height in pixels rather than the cell height.
    form.Font()->SetHeight(-12);

    auto* label = Add<TLabel>(&form, 8, 8, 120, 16);
    // With AutoSize off the label keeps its 120x16 size for every text, so the text, blank and
    // other renders stay the same size and DifferentPixels compares them pixel by pixel.
    label->SetAutoSize(false);
    Show("label", label, [label](const String& s) { label->SetCaption(s); });
    auto* edit = Add<TEdit>(&form, 8, 30, 120, 22);
    Show("edit", edit, [edit](const String& s) { edit->SetText(s); });
    auto* memo = Add<TMemo>(&form, 8, 58, 120, 60);
    // Two lines of the text; an empty text leaves only the line break, which draws no glyph.
    Show("memo", memo, [memo](const String& s) { memo->SetText(s + u"\r\n" + s); });
    auto* combo = Add<TComboBox>(&form, 8, 124, 120, 22);
    Show("combo box", combo, [combo](const String& s) { combo->SetText(s); });
    auto* simple = Add<TComboBox>(&form, 8, 150, 120, 80);
    simple->SetStyle(csSimple);
    simple->Items()->Add(u"MD");
    Show("simple combo box", simple, [simple](const String& s) {
      simple->SetText(s);
      // Item 0 follows the text; an empty text puts a single space in the item instead of an empty
      // string.
      simple->Items()->Put(0, s.empty() ? String(u" ") : s);
    });
    auto* list = Add<TListBox>(&form, 8, 236, 120, 60);
    Show("list box", list, [list](const String& s) {
      // Clearing first keeps exactly one item however often the text is set.
      list->Items()->Clear();
      list->Items()->Add(s);
    });
    auto* button = Add<TButton>(&form, 140, 8, 120, 25);
    Show("button", button, [button](const String& s) { button->SetCaption(s); });
    auto* check = Add<TCheckBox>(&form, 140, 40, 120, 20);
    Show("check box", check, [check](const String& s) { check->SetCaption(s); });
    auto* group = Add<TGroupBox>(&form, 140, 66, 160, 70);
    Show("group box", group, [group](const String& s) { group->SetCaption(s); });
    auto* radio = Add<TRadioButton>(group, 8, 24, 120, 20);
    Show("radio button", radio, [radio](const String& s) { radio->SetCaption(s); });
    Add<TScrollBar>(&form, 140, 142, 160, 17);
    auto* panel = Add<TPanel>(&form, 140, 166, 160, 40);
    Show("panel", panel, [panel](const String& s) { panel->SetCaption(s); });
    Add<TBevel>(&form, 140, 212, 160, 20)->SetShape(bsFrame);
    auto* radios = Add<TRadioGroup>(&form, 140, 238, 160, 60);
    radios->Items()->Add(u"EMF");
    radios->Items()->Add(u"WMF");
    radios->SetItemIndex(0);
    Show("radio group", radios, [radios](const String& s) {
      radios->SetCaption(s);
      // Item 1 takes the text while item 0 stays selected, so the caption and an item's label both
      // show it.
      radios->Items()->Put(1, s);
    });
    auto* labeled = Add<TLabeledEdit>(&form, 8, 320, 120, 22);
    // What is rendered here is the edit's label, since that is where the text goes.
    Show("labelled edit", labeled->EditLabel(), [labeled](const String& s) {
      labeled->EditLabel()->SetCaption(s.empty() ? String(u" ") : s);
    });
    auto* bitbtn = Add<TBitBtn>(&form, 312, 8, 120, 25);
    Show("bitmap button", bitbtn, [bitbtn](const String& s) { bitbtn->SetCaption(s); });
    auto* speed = Add<TSpeedButton>(&form, 312, 40, 120, 25);
    Show("speed button", speed, [speed](const String& s) { speed->SetCaption(s); });
    auto* image = Add<TImage>(&form, 312, 72, 40, 40);
    TBitmap picture(20, 20);
    picture.Canvas()->Brush()->SetColor(clRed);
    picture.Canvas()->FillRect(TRect(0, 0, 20, 20));
    image->Picture()->Assign(&picture);
    auto* shape = Add<TShape>(&form, 360, 72, 40, 40);
    shape->SetShape(stCircle);
    auto* pages = Add<TPageControl>(&form, 312, 120, 200, 100);
    // The text goes on the first tab's caption, which is drawn by the page control, so the whole
    // page control is rendered; the second tab keeps a fixed caption.
    auto* sheet = new TTabSheet(&form);
    sheet->SetPageControl(pages);
    auto* sheet2 = new TTabSheet(&form);
    sheet2->SetPageControl(pages);
    sheet2->SetCaption(u"ID");
    Show("page control", pages, [sheet](const String& s) { sheet->SetCaption(s); });
    Add<TLabel>(sheet, 4, 4, 100, 16)->SetCaption(u"ﾍﾟｰｼﾞ");
    auto* toolbar = Add<TToolBar>(&form, 0, 0, 300, 40);
    // Alignment is cleared before SetBounds so that the toolbar keeps the bounds given next.
    toolbar->SetAlign(alNone);
    toolbar->SetBounds(312, 228, 300, 40);
    // Without ShowCaptions the tool button would not draw its caption.
    toolbar->SetShowCaptions(true);
    toolbar->SetButtonWidth(80);
    toolbar->SetButtonHeight(36);
    auto* tool = new TToolButton(&form);
    tool->SetParent(toolbar);
    Show("tool button", tool, [tool](const String& s) { tool->SetCaption(s); });
    Add<TTrackBar>(&form, 312, 276, 150, 30);
    Add<TProgressBar>(&form, 312, 312, 150, 16)->SetPosition(40);
    auto* status = Add<TStatusBar>(&form, 0, 0, 760, 19);
    // Only the first panel, 220 pixels wide, gets the text.
    status->Panels()->Add()->SetWidth(220);
    status->Panels()->Add();
    Show("status bar", status, [status](const String& s) { status->Panels()->Items(0)->SetText(s); });

    auto* menu = new TMainMenu(&form);
    auto* file = new TMenuItem(&form);
    menu->Items()->Add(file);
    auto* popup = new TPopupMenu(&form);
    popup->Items()->Add(new TMenuItem(&form));
    form.SetPopupMenu(popup);
    // The main menu's item is rendered through the form's menu bar; an empty caption becomes a
    // space.
    shown.push_back({"main menu", [file](const String& s) { file->SetCaption(s.empty() ? String(u" ") : s); },
                     [this] { return FormMenuBar(&form)->grab().toImage().convertToFormat(QImage::Format_RGB32); }});
    form.Show();
  }
};

TEST_F(DemoForm, EveryControlShowsHalfWidthKatakanaLegibly) {
  for (Shown& s : shown) {
    s.setText(kText);
    QImage text = s.render();
    // The blank render uses an empty String, so any pixels that differ from the text render belong
    // to the glyphs.
    s.setText(String());
    QImage blank = s.render();
    s.setText(kOther);
    QImage other = s.render();
    // At least 40 pixels must change when the text appears and 20 when other characters replace
    // it; glyphs that are all drawn as the same box or as nothing fail the second check.
    EXPECT_GT(DifferentPixels(text, blank), 40) << s.name << ": the text does not show";
    EXPECT_GT(DifferentPixels(text, other), 20) << s.name << ": different characters look the same";
    // Restores kText so that every control shows it once the loop ends.
    s.setText(kText);
  }
}

TEST_F(DemoForm, FontsHaveTheGlyphsAndTheWholeFormRenders) {
  // Each child widget's font must hold each character of kText, so no character falls back to a
  // missing glyph.
  for (QWidget* w : TControlHost::Widget(&form)->findChildren<QWidget*>()) {
    QFontMetrics fm(w->font());
    for (char16_t ch : kText) EXPECT_TRUE(fm.inFont(QChar(ch))) << w->metaObject()->className();
  }
  QImage all = Render(&form);
  ASSERT_FALSE(all.isNull());
  // The red-filled bitmap given to the image must appear within the image's bounds on the form
  // render.
  EXPECT_GT(CountColor(all, Bounds(312, 72, 40, 40), clRed, 0), 0);  // the image
  // Painted containers render on their own too (a group box with a native child inside).
  for (int i = 0; i < form.ControlCount(); ++i) {
    // Only windowed controls placed directly on the form are rendered on their own here; nested
    // ones such as the radio button are drawn with their container.
    if (auto* w = dynamic_cast<TWinControl*>(form.Controls(i))) {
      EXPECT_FALSE(Render(w).isNull());
    }
  }
}

}  // namespace demo_form_test
