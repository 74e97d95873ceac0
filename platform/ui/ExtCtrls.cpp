// TBevel, TShape, TImage and TPanel: painting and the few rules of each.
#include "platform/ui/ExtCtrls.h"

#include <algorithm>

#include "platform/rtl/Format.h"
#include "platform/ui/Controls_WinApi.h"
#include "platform/ui/GraphUtil.h"
#include "platform/win/DrawText.h"
#include "platform/win/SysColors.h"

// --- TBevel --------------------------------------------------------------------------------

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  ControlStyle.Include(csReplicatable);
  SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape Value) {
  if (FShape == Value) return;
  FShape = Value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas* C = Canvas();
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetMode(pmCopy);
  C->Pen()->SetWidth(1);
  C->Brush()->SetStyle(bsSolid);
  TColor Color1 = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  TColor Color2 = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  // Color1 along the left and top edges, Color2 along the right and bottom ones; each
  // polyline leaves out its last point.
  const auto BevelRect = [&](const TRect& R) {
    // The colours are captured by reference, so bsFrame below can change them between two calls.
    C->Pen()->SetColor(Color1);
    C->Polyline({{R.Left, R.Bottom}, {R.Left, R.Top}, {R.Right, R.Top}});
    C->Pen()->SetColor(Color2);
    // Starts at the corner the first polyline left out and stops short of the one it began with,
    // so together they close the ring.
    C->Polyline({{R.Right, R.Top}, {R.Right, R.Bottom}, {R.Left, R.Bottom}});
  };
  const auto BevelLine = [&](TColor Color, Integer X1, Integer Y1, Integer X2, Integer Y2) {
    C->Pen()->SetColor(Color);
    C->MoveTo(X1, Y1);
    C->LineTo(X2, Y2);
  };
  const Integer W = Width();
  const Integer H = Height();
  switch (FShape) {
    case bsBox:
      BevelRect(Rect(0, 0, W - 1, H - 1));
      break;
    case bsFrame: {
      // Draws two single-coloured rings one pixel apart. For a lowered frame of width 50, a
      // highlight ring spans 1 to 49, then a shadow ring spans 0 to 48 on top of it, which looks
      // like a groove. The order matters where the rings cross.
      const TColor Temp = Color1;
      Color1 = Color2;
      BevelRect(Rect(1, 1, W - 1, H - 1));
      Color2 = Temp;
      Color1 = Temp;
      BevelRect(Rect(0, 0, W - 2, H - 2));
      break;
    }
    case bsTopLine:
      // LineTo leaves out its end point, so W as the end fills the columns 0 to W - 1.
      BevelLine(Color1, 0, 0, W, 0);
      BevelLine(Color2, 0, 1, W, 1);
      break;
    case bsBottomLine:
      BevelLine(Color1, 0, H - 2, W, H - 2);
      BevelLine(Color2, 0, H - 1, W, H - 1);
      break;
    case bsLeftLine:
      BevelLine(Color1, 0, 0, 0, H);
      BevelLine(Color2, 1, 0, 1, H);
      break;
    case bsRightLine:
      BevelLine(Color1, W - 2, 0, W - 2, H);
      BevelLine(Color2, W - 1, 0, W - 1, H);
      break;
    // Takes up room in the layout but paints nothing.
    case bsSpacer:
      break;
  }
}

// --- TShape --------------------------------------------------------------------------------

TShape::TShape(TComponent* AOwner)
    : TGraphicControl(AOwner), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {
  ControlStyle.Include(csReplicatable);
  SetBounds(0, 0, 65, 65);
  // Changes made directly to the pen or brush bypass the setters of the shape, so these handlers
  // are what triggers the repaint.
  FPen->OnChange = [this](TObject*) { Invalidate(); };
  FBrush->OnChange = [this](TObject*) { Invalidate(); };
}

void TShape::SetShape(TShapeType Value) {
  if (FShape == Value) return;
  FShape = Value;
  Invalidate();
}

void TShape::Paint() {
  TCanvas* C = Canvas();
  C->SetPen(FPen.get());
  C->SetBrush(FBrush.get());
  const Integer PenWidth = FPen->Width();
  // A pen is centred on the outline, so the figure moves in by half its width to keep the stroke
  // inside. With a width of 65 and a pen of 4, X is 2, W is 62 and the right edge passed on is 64.
  Integer X = PenWidth / 2;
  Integer Y = X;
  Integer W = Width() - PenWidth + 1;
  Integer H = Height() - PenWidth + 1;
  // A pen width of 0 still draws one pixel. Without this step the formula above would give 66 for
  // a control 65 wide.
  if (PenWidth == 0) {
    --W;
    --H;
  }
  const Integer S = std::min(W, H);
  // The equal-sided shapes use the shorter side and are centred along the longer one: 65 by 45
  // with a pen of 1 gives S = 45, X = 10 and Y = 0.
  if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
    X += (W - S) / 2;
    Y += (H - S) / 2;
    W = S;
    H = S;
  }
  switch (FShape) {
    case stRectangle:
    case stSquare: C->Rectangle(X, Y, X + W, Y + H); break;
    case stRoundRect:
    case stRoundSquare: C->RoundRect(X, Y, X + W, Y + H, S / 4, S / 4); break;
    case stEllipse:
    case stCircle: C->Ellipse(X, Y, X + W, Y + H); break;
  }
}

// --- TImage --------------------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  ControlStyle.Include(csReplicatable);
  FPicture->OnChange = [this](TObject* Sender) { PictureChanged(Sender); };
  SetBounds(0, 0, 105, 105);
}

// FPicture is destroyed after this body, and a change event at that point would call into a
// control already being torn down.
TImage::~TImage() { FPicture->OnChange = nullptr; }

TCanvas* TImage::Canvas() {
  // Drawing on an image without a picture starts a bitmap of the control's current size. This
  // canvas belongs to the picture; Paint uses the inherited one for the screen.
  if (!FPicture->Graphic()) {
    auto Bitmap = CreateOwned<TBitmap>();
    Bitmap->SetSize(Width(), Height());
    FPicture->SetGraphic(Bitmap.get());
  }
  // Asks the picture for its graphic again, so that drawing goes to the object it really holds.
  // Any graphic other than a bitmap raises the exception.
  auto* Bitmap = dynamic_cast<TBitmap*>(FPicture->Graphic());
  if (!Bitmap) throw EInvalidOperation("Can only modify an image if it contains a bitmap");
  return Bitmap->Canvas();
}

void TImage::SetCenter(Boolean Value) {
  if (FCenter == Value) return;
  FCenter = Value;
  // More than a repaint is needed, since the new position can change whether the picture covers
  // the control.
  PictureChanged(this);
}

void TImage::SetStretch(Boolean Value) {
  if (FStretch == Value) return;
  FStretch = Value;
  PictureChanged(this);
}

void TImage::SetTransparent(Boolean Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  PictureChanged(this);
}

TRect TImage::DestRect() {
  Integer W = FPicture->Width();
  Integer H = FPicture->Height();
  const TRect C = ClientRect();
  const Integer CW = C.Right - C.Left;
  const Integer CH = C.Bottom - C.Top;
  if (FStretch) {
    W = CW;
    H = CH;
  }
  TRect R = Rect(0, 0, W, H);
  // A 41 pixel picture in a 105 pixel client area moves by 32. A larger one gets a negative
  // offset, so 125 runs from -10 to 115 and is cut on both sides.
  if (FCenter) OffsetRect(&R, (CW - W) / 2, (CH - H) / 2);
  return R;
}

Boolean TImage::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  // An empty picture leaves the proposed size alone, so the control does not collapse to nothing.
  if (FPicture->Width() > 0 && FPicture->Height() > 0) {
    // Aligned left or right, the height is set by the alignment, so just the width follows the
    // picture; top and bottom work the other way round.
    if (Align() == alNone || Align() == alLeft || Align() == alRight) NewWidth = FPicture->Width();
    if (Align() == alNone || Align() == alTop || Align() == alBottom) NewHeight = FPicture->Height();
  }
  return true;
}

void TImage::PictureChanged(TObject*) {
  // Comes first, because the covering test below compares against the control's size.
  if (AutoSize()) AdjustSize();
  TGraphic* G = FPicture->Graphic();
  if (G) {
    // Icons carry their own transparency, so the property is not applied to them.
    if (!dynamic_cast<TIcon*>(G)) G->SetTransparent(FTransparent);
    const TRect D = DestRect();
    // An opaque picture that covers the whole control hides what lies behind it.
    if (!G->Transparent() && D.Left <= 0 && D.Top <= 0 && D.Right >= Width() && D.Bottom >= Height())
      ControlStyle.Include(csOpaque);
    else
      ControlStyle.Exclude(csOpaque);
  } else {
    ControlStyle.Exclude(csOpaque);
  }
  // Drawing can itself make the picture report a change; invalidating then would cause one repaint
  // after another.
  if (!FDrawing) Invalidate();
}

void TImage::Paint() {
  TGraphic* G = FPicture->Graphic();
  if (!G || G->Empty()) return;
  FDrawing = true;
  try {
    TGraphicControl::Canvas()->StretchDraw(DestRect(), G);
  } catch (...) {
    // Left set after an exception, the flag would stop later picture changes from repainting the
    // control.
    FDrawing = false;
    throw;
  }
  FDrawing = false;
}

// --- TCustomPanel --------------------------------------------------------------------------

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                  csOpaque,          csDoubleClicks, csReplicatable};
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomPanel::SetBorderWidth(Integer Value) {
  if (Value < 0) throw ERangeError(Format("Border width out of range (%d)", {Value}));
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  // The border reduces the area AdjustClientRect leaves for child controls, so they must be laid
  // out again as well as the panel repainted.
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TPanelBevel Value) { SetBevel(FBevelOuter, Value); }

void TCustomPanel::SetBevelInner(TPanelBevel Value) { SetBevel(FBevelInner, Value); }

// Field refers to FBevelOuter or FBevelInner, so both setters share the same steps.
void TCustomPanel::SetBevel(TPanelBevel& Field, TPanelBevel Value) {
  if (Field == Value) return;
  Field = Value;
  Realign();
  Invalidate();
}

Integer TCustomPanel::EdgeWidth() const {
  // Each visible bevel takes one pixel: a border of 2 with both bevels gives 4. This has to agree
  // with the rings and gap drawn in Paint, or children would overlap the edge.
  return FBorderWidth + (FBevelOuter != pbNone ? 1 : 0) + (FBevelInner != pbNone ? 1 : 0);
}

void TCustomPanel::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  InflateRect(&Rect, -EdgeWidth(), -EdgeWidth());
}

void TCustomPanel::Paint() {
  TCanvas* C = Canvas();
  TRect R = ClientRect();
  C->Brush()->SetColor(Color());
  C->Brush()->SetStyle(bsSolid);
  C->FillRect(R);
  // A ring: the light colour on the left and top edges of a raised one, the dark colour
  // on its right and bottom; a lowered one the other way round.
  const auto Ring = [&](TPanelBevel Bevel) {
    if (Bevel == pbNone) return;
    const bool Raised = Bevel == pbRaised;
    Frame3D(C, R, Raised ? clBtnHighlight : clBtnShadow, Raised ? clBtnShadow : clBtnHighlight, 1);
  };
  // R is worked inward from the outer ring over the border gap to the inner ring, and what is left
  // holds the caption.
  Ring(FBevelOuter);
  InflateRect(&R, -FBorderWidth, -FBorderWidth);
  Ring(FBevelInner);
  const String Text = Caption();
  if (Text.empty()) return;
  // A solid brush would fill a box behind the text.
  C->Brush()->SetStyle(bsClear);
  C->SetFont(Font());
  // Indexed by FAlignment, so the entries must stay in the order of TAlignment: left, right,
  // centre.
  constexpr UINT Alignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  // DT_VCENTER works just with DT_SINGLELINE, so a caption is never wrapped. An & in it underlines
  // the next character.
  DrawText(C->Handle(), Text, -1, &R,
           DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER | Alignments[FAlignment]);
}

void TCustomPanel::CMTextChanged(TWMNoParams& Message) {
  TCustomControl::CMTextChanged(Message);
  // The caption is drawn by Paint, so new text shows up after a repaint.
  Invalidate();
}
