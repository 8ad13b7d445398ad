// Images of tagged text (IMG) from an image list, the shell's icons, a picture container or
// the picture cache, and the page background (BODY BACKGROUND).
#include <algorithm>
#include <utility>
#include <vector>

#include "controls/HtmlTextRender_p.h"
#include "controls/PictureContainer.h"
#include "controls/VevAzez.h"
#include "platform/ui/ImgList.h"
#include "platform/win/Shell.h"

namespace {

bool Contains(const String& Up, const char16_t* Part) { return Up.find(Part) != String::npos; }

// The picture a container name (no ':') or a URL ("://") names; a URL is loaded into the cache
// once and found there on later calls.
THTMLPicture* FindPicture(const String& Source, TPictureContainer* Container, THTMLPictureCache* Cache) {
  THTMLPicture* Picture = nullptr;
  if (Source.find(u':') == String::npos && Container) Picture = Container->FindPicture(Source);
  if (Source.find(u"://") != String::npos && Cache) {
    if (!Cache->FindPicture(Source)) {
      THTMLPicture* New = Cache->AddPicture();
      New->SetAsynch(false);
      New->LoadFromURL(Source);
      // A source that loads nothing stays in the cache as an empty picture, found next time.
      if (New->ID() != Source) New->SetID(Source);
    }
    Picture = Cache->FindPicture(Source);
  }
  return Picture;
}

int Scaled(int64_t V, int Dpi) { return MulDiv(static_cast<int32_t>(std::clamp<int64_t>(V, 0, MaxItemExtent)), Dpi, 96); }

// The block of tiles that is doubled grows to the area it covers, to at most this many pixels
// a side.
constexpr int kTileBlockSpan = 1024;

// Tiles Picture (PW x PH from X0, Y0 on) over Visible on DC: it is drawn once, and an opaque
// picture fills the area as a brush; one with clear pixels is doubled into a block, which is
// copied with a colour key that none of its other pixels has. False (and nothing drawn) for a
// picture that cannot be copied so: partly clear pixels, or a device that draws it at another
// size.
bool TileQuickly(HDC DC, THTMLPicture* Picture, int PW, int PH, int64_t X0, int64_t Y0, const TRect& Visible) {
  // Drawn over black and over white: an opaque pixel is the same in both, a clear one keeps
  // each ground.
  TBitmap over[2];
  for (int i = 0; i < 2; ++i) {
    over[i].SetSize(PW, PH);
    TCanvas* c = over[i].Canvas();
    c->Brush()->SetColor(i == 0 ? clBlack : clWhite);
    c->FillRect(TRect(0, 0, PW, PH));
    c->Draw(0, 0, Picture);
  }
  HDC TileDC = over[0].Canvas()->Handle();
  if (GetDeviceCaps(DC, LOGPIXELSX) != GetDeviceCaps(TileDC, LOGPIXELSX) ||
      GetDeviceCaps(DC, LOGPIXELSY) != GetDeviceCaps(TileDC, LOGPIXELSY))
    return false;
  std::vector<uint8_t> used(1 << 12, 0);  // opaque colours, by their top four bits a channel
  bool clear = false;
  std::vector<std::pair<int, int>> clearPixels;
  for (int y = 0; y < PH; ++y) {
    const auto* black = static_cast<const uint32_t*>(over[0].ScanLine(y));
    const auto* white = static_cast<const uint32_t*>(over[1].ScanLine(y));
    for (int x = 0; x < PW; ++x) {
      const uint32_t b = black[x] & 0xFFFFFF, w = white[x] & 0xFFFFFF;
      if (b == w) {
        used[((b >> 12) & 0xF00) | ((b >> 8) & 0xF0) | ((b >> 4) & 0xF)] = 1;
      } else if (b == 0 && w == 0xFFFFFF) {
        clear = true;
        clearPixels.emplace_back(x, y);
      } else {
        return false;
      }
    }
  }
  if (!clear) {
    // The brush's pattern starts at the first tile (the brush origin is a device point).
    POINT org{static_cast<int>(X0), static_cast<int>(Y0)}, old{};
    LPtoDP(DC, &org, 1);
    HBRUSH brush = CreatePatternBrush(over[0].Handle());
    SetBrushOrgEx(DC, org.X, org.Y, &old);
    const RECT area = Visible;
    FillRect(DC, &area, brush);
    SetBrushOrgEx(DC, old.X, old.Y, nullptr);
    DeleteObject(brush);
    return true;
  }
  // A key colour in a range of colours no opaque pixel falls in.
  uint32_t key = 0;
  {
    const auto free = std::find(used.begin(), used.end(), 0);
    if (free == used.end()) return false;
    const uint32_t k = static_cast<uint32_t>(free - used.begin());
    key = ((k & 0xF00) << 12) | ((k & 0xF0) << 8) | ((k & 0xF) << 4);  // 0x00RRGGBB
    for (const auto& [x, y] : clearPixels) static_cast<uint32_t*>(over[0].ScanLine(y))[x] = 0xFF000000 | key;
  }
  // The block: whole tiles, doubled across and then down until it covers the area or its span.
  const int64_t needW = std::min<int64_t>(Visible.Right - X0, kTileBlockSpan);
  const int64_t needH = std::min<int64_t>(Visible.Bottom - Y0, kTileBlockSpan);
  int BW = PW, BH = PH;
  while (BW < needW && BW <= kTileBlockSpan / 2) BW *= 2;
  while (BH < needH && BH <= kTileBlockSpan / 2) BH *= 2;
  TBitmap block(BW, BH);
  HDC BlockDC = block.Canvas()->Handle();
  BitBlt(BlockDC, 0, 0, PW, PH, over[0].Canvas()->Handle(), 0, 0, SRCCOPY);
  for (int w = PW; w < BW; w *= 2) BitBlt(BlockDC, w, 0, w, PH, BlockDC, 0, 0, SRCCOPY);
  for (int h = PH; h < BH; h *= 2) BitBlt(BlockDC, 0, h, BW, h, BlockDC, 0, 0, SRCCOPY);
  // The key colour in RGB order as a COLORREF (0x00BBGGRR).
  const UINT keyRef = ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
  for (int64_t Y = Y0; Y < Visible.Bottom; Y += BH)
    for (int64_t X = X0; X < Visible.Right; X += BW) {
      const int x = static_cast<int>(X), y = static_cast<int>(Y);
      TransparentBlt(DC, x, y, BW, BH, BlockDC, 0, 0, BW, BH, keyRef);
    }
  return true;
}

}  // namespace

void DrawShellIcon(TCanvas* Canvas, int32_t X, int32_t Y, TSize& Size, double Scale, bool Print, bool Draw, bool Large,
                   const String& Path) {
  Size = TSize(0, 0);
  int32_t Number = 0;
  // Icon numbers of another system's lists mean nothing here: no icon.
  if (TryStrToInt(Path, Number)) return;
  SHFILEINFOW Info;
  const DWORD Attributes = FILE_ATTRIBUTE_NORMAL;
  UINT Flags = SHGFI_SYSICONINDEX | (Large ? SHGFI_LARGEICON : SHGFI_SMALLICON);
  if (!FileExists(Path) && !DirectoryExists(Path)) Flags |= SHGFI_USEFILEATTRIBUTES;
  auto List = reinterpret_cast<HIMAGELIST>(SHGetFileInfo(Path.c_str(), Attributes, &Info, sizeof Info, Flags));
  int W = 0, H = 0;
  if (!ImageList_GetIconSize(List, &W, &H)) return;
  Size = TSize(W, H);
  if (!Draw || !Canvas) return;
  if (!Print) {
    ImageList_Draw(List, Info.iIcon, Canvas->Handle(), X, Y, ILD_TRANSPARENT);
    return;
  }
  TBitmap Bitmap(W, H);
  ImageList_Draw(List, Info.iIcon, Bitmap.Canvas()->Handle(), 0, 0, ILD_TRANSPARENT);
  Canvas->StretchDraw(TRect(X, Y, X + static_cast<int>(Round(W * Scale)), Y + static_cast<int>(Round(H * Scale))),
                      &Bitmap);
}

void THtmlRender::ImageTag(std::u16string_view Tag) {
  const int32_t Number = ++FImageCounter;
  // Sources keep their letter case: file names on this system depend on it.
  String Source = HtmlTagValue(Tag, u"SRC", true);
  if (UpperCase(String(Tag)).find(u"ALT") != String::npos && FHoveredImage == Number)
    Source = HtmlTagValue(Tag, u"ALT", true);
  const int32_t W = LeadingInt(HtmlTagValue(Tag, u"WIDTH", false));
  const int32_t H = LeadingInt(HtmlTagValue(Tag, u"HEIGHT", false));
  const String Up = UpperCase(Source);
  const int X = Coord(FX), Y = FLineRect.Top;
  HDC DC = C->Handle();
  const int DpiX = GetDeviceCaps(DC, LOGPIXELSX), DpiY = GetDeviceCaps(DC, LOGPIXELSY);
  TSize Size(0, 0);

  if (Contains(Up, u"IDX:") && A.Images) {
    const int32_t N = LeadingInt(Source.substr(std::min<size_t>(4, Source.size())));
    TCustomImageList* L = A.Images;
    if (N >= 0 && N < L->Count()) {
      Size = TSize(MulDiv(L->Width(), DpiX, 96), MulDiv(L->Height(), DpiY, 96));
      if (Painting() && !A.PrintMode) {
        L->Draw(C, X, Y, N, true);
      } else if (Painting()) {
        TBitmap Bitmap;
        L->GetBitmap(N, &Bitmap);
        C->StretchDraw(TRect(X, Y, X + static_cast<int>(Round(L->Width() * A.PrintScale)),
                             Y + static_cast<int>(Round(L->Height() * A.PrintScale))),
                       &Bitmap);
      }
    }
  }
  if (Contains(Up, u"SSYS:") || Contains(Up, u"LSYS:")) {
    TSize Icon;
    DrawShellIcon(C, X, Y, Icon, A.PrintScale, A.PrintMode, Painting(), Contains(Up, u"LSYS:"),
                  Source.substr(std::min<size_t>(5, Source.size())));
    Size = TSize(MulDiv(Icon.cx, DpiX, 96), MulDiv(Icon.cy, DpiY, 96));
  }

  THTMLPicture* Picture = FindPicture(Source, A.PicContainer, A.PictureCache);
  if (Picture && !Picture->Empty()) {
    const int PW = Picture->Width(), PH = Picture->Height();
    int64_t DW = PW, DH = PH;
    if (W > 0 && H > 0) {
      DW = W;
      DH = H;
    } else if (W > 0) {
      DW = W;
      DH = PW > 0 ? Round(static_cast<double>(PH) * W / PW) : 0;
    } else if (H > 0) {
      DH = H;
      DW = PH > 0 ? Round(static_cast<double>(PW) * H / PH) : 0;
    }
    DW = std::clamp<int64_t>(DW, 0, MaxItemExtent);
    DH = std::clamp<int64_t>(DH, 0, MaxItemExtent);
    const bool Sized = W > 0 || H > 0;
    if (Painting() && Sized) {
      Picture->SetStretch(true);
      C->StretchDraw(TRect(X, Y, X + static_cast<int>(DW), Y + static_cast<int>(DH)), Picture);
    } else if (Painting()) {
      if (Picture->FrameCount() > 1) {
        // The largest frame's area in the background colour, under the current frame.
        const TColor Pen = C->Pen()->Color();
        const TColor Brush = BrushColorOrNone();
        FillBand(TRect(X, Y, X + Picture->MaxWidth(), Y + Picture->MaxHeight()), FBrushColor);
        C->Pen()->SetColor(Pen);
        SetBrushColor(C, Brush);
      }
      C->Draw(X + Picture->FrameXPos(), Y + Picture->FrameYPos(), Picture);
    }
    Size = Sized ? TSize(Scaled(DW, DpiX), Scaled(DH, DpiY))
                 : TSize(Scaled(Picture->MaxWidth(), DpiX), Scaled(Picture->MaxHeight(), DpiY));
  }

  Size.cx = std::clamp(Size.cx, 0, MaxItemExtent);
  Size.cy = std::clamp(Size.cy, 0, MaxItemExtent);
  const int64_t Offset = FLineWidth;
  if (!FitItem(Size.cx, Size.cy)) {
    --FImageCounter;  // counted again on the next line
    return;
  }
  const int64_t X1 = OffsetX();
  if (Offset < X1 && X1 < Offset + Size.cx && FLineRect.Top < A.HitY && A.HitY < FLineRect.Top + Size.cy &&
      FAnchor.Open) {
    FItemHit = true;
    Out.HitHref = FAnchor.Href;
    Out.HitTitle = FAnchor.Title;
    FHoveredImage = Number;
  }

  const String Align = HtmlTagValue(Tag, u"ALIGN", false);
  if (Align.starts_with(u"TOP"))
    FBaseline = FLineHeight - FontHeight();
  else if (Align.starts_with(u"MIDDLE"))
    FBaseline = (FLineHeight - FontHeight()) / 2;
}

void THtmlRender::BodyBackground(const String& Source) {
  THTMLPicture* Picture = FindPicture(Source, A.PicContainer, A.PictureCache);
  if (!Picture || Picture->Empty()) return;
  const int PW = Picture->Width(), PH = Picture->Height();
  if (PW <= 0 || PH <= 0) return;
  HDC DC = C->Handle();
  // The caller's clipping comes back afterwards.
  HRGN Saved = CreateRectRgn(0, 0, 0, 0);
  const bool HadClip = GetClipRgn(DC, Saved) == 1;
  // A clipping region is in device points: the rectangle's corners are taken there.
  POINT Corners[2] = {{A.Rect.Left, A.Rect.Top}, {A.Rect.Right, A.Rect.Bottom}};
  LPtoDP(DC, Corners, 2);
  HRGN Clip = CreateRectRgn(std::min(Corners[0].X, Corners[1].X), std::min(Corners[0].Y, Corners[1].Y),
                            std::max(Corners[0].X, Corners[1].X), std::max(Corners[0].Y, Corners[1].Y));
  // Inside the caller's clipping too: a cell's painter clips to its cell.
  if (HadClip) CombineRgn(Clip, Clip, Saved, RGN_AND);
  SelectClipRgn(DC, Clip);
  // Only the tiles that show are drawn.
  TRect Visible;
  if (IntersectRect(&Visible, &A.Rect, &FClip)) {
    const int64_t I0 = (static_cast<int64_t>(Visible.Left) - A.Rect.Left) / PW;
    const int64_t J0 = (static_cast<int64_t>(Visible.Top) - A.Rect.Top) / PH;
    const int64_t X0 = A.Rect.Left + I0 * PW, Y0 = A.Rect.Top + J0 * PH;
    // A few tiles are drawn one by one; many fill the area as a brush or from a doubled block.
    const int64_t Tiles = ((Visible.Right - X0 + PW - 1) / PW) * ((Visible.Bottom - Y0 + PH - 1) / PH);
    if (Tiles <= 4 || !TileQuickly(DC, Picture, PW, PH, X0, Y0, Visible))
      for (int64_t Y = Y0; Y < Visible.Bottom; Y += PH)
        for (int64_t X = X0; X < Visible.Right; X += PW) C->Draw(static_cast<int>(X), static_cast<int>(Y), Picture);
  }
  SelectClipRgn(DC, HadClip ? Saved : nullptr);
  DeleteObject(Clip);
  DeleteObject(Saved);
}
