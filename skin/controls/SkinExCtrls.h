// The hover-aware windowless labels: a flat button drawn as glyph and caption, and a
// hyperlink that opens its address.
#pragma once

#include "skin/controls/SkinCtrls.h"
#include "skin/core/drawing/SPUtils.h"

using TspNumGlyphs = Integer;  // 1..4

// The mouse handlers record hover in FMouseIn and press in FDown, and DrawLabel turns that state
// into font, colour and picture at the next paint. The inherited FIndex decides between the skin's
// look and the default one, with -1 meaning that no skin entry applies.
class TspSkinButtonLabel : public TGraphicControl, public TspLabelSkinFont {
  VANTREL_CLASS(TspSkinButtonLabel)
  explicit TspSkinButtonLabel(TComponent* AOwner);

  Boolean UseCustomGlowColor() const { return FUseCustomGlowColor; }
  void SetUseCustomGlowColor(Boolean Value) { FUseCustomGlowColor = Value; }
  TColor CustomGlowColor() const { return FCustomGlowColor; }
  void SetCustomGlowColor(TColor Value) { FCustomGlowColor = Value; }
  Boolean GlowEffect() const { return FGlowEffect; }
  void SetGlowEffect(Boolean Value) { FGlowEffect = Value; }
  Integer GlowSize() const { return FGlowSize; }
  void SetGlowSize(Integer Value) { FGlowSize = Value; }
  Boolean DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(Boolean Value);
  Boolean WebStyle() const { return FWebStyle; }
  void SetWebStyle(Boolean Value);
  TspSkinData* SkinData() const { return FSD; }
  void SetSkinData(TspSkinData* Value);
  const String& SkinDataName() const { return FSkinDataName; }
  void SetSkinDataName(const String& Value) { FSkinDataName = Value; }
  TFont* DefaultFont() const { return FDefaultFont.get(); }
  void SetDefaultFont(TFont* Value);
  Boolean UseSkinFont() const { return FUseSkinFont; }
  void SetUseSkinFont(Boolean Value) { FUseSkinFont = Value; }
  TColor DefaultActiveFontColor() const { return FDefaultActiveFontColor; }
  void SetDefaultActiveFontColor(TColor Value) { FDefaultActiveFontColor = Value; }
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  TspNumGlyphs NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(TspNumGlyphs Value);
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer Value);
  Integer Spacing() const { return FSpacing; }
  void SetSpacing(Integer Value);
  TspButtonLayout Layout() const { return FLayout; }
  void SetLayout(TspButtonLayout Value);
  TCustomImageList* ImageList() const { return FImageList; }
  void SetImageList(TCustomImageList* Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  Integer ActiveImageIndex() const { return FActiveImageIndex; }
  // Unlike SetImageIndex, this asks for no repaint; the new index is read at the next paint under
  // the pointer.
  void SetActiveImageIndex(Integer Value) { FActiveImageIndex = Value; }

  void ChangeSkinData();
  // The picture of the glyph strip for the current state (1-based).
  Integer GlyphNumber() const;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void CMMouseEnter(TWMNoParams& Message) override;
  void CMMouseLeave(TWMNoParams& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DrawLabel(TCanvas* C);

  // Matters only with a skin entry: without one, DrawLabel glows in FCustomGlowColor whether this
  // is set or not.
  Boolean FUseCustomGlowColor = false;
  // TColor keeps blue in the highest of its three colour bytes, so 0x00FFFF00 is full blue plus
  // full green, which is aqua.
  TColor FCustomGlowColor = static_cast<TColor>(0x00FFFF00);
  Boolean FGlowEffect = false;
  Integer FGlowSize = 7;
  Boolean FDoubleBuffered = false;
  Boolean FWebStyle = false;
  // Becomes true only in CMMouseEnter, which ignores design time and a disabled label.
  Boolean FMouseIn = false;
  // Holds from MouseDown to MouseUp. DrawLabel passes it on as the pressed look only when
  // FWebStyle is off.
  Boolean FDown = false;
  TColor FDefaultActiveFontColor = static_cast<TColor>(0x00FF0000);
  // Owned by the label. SetGlyph copies into this bitmap with Assign and does not keep the
  // caller's pointer.
  std::unique_ptr<TBitmap> FGlyph;
  // Number of pictures in the glyph strip. GlyphNumber falls back to picture 1 for a state the
  // strip has no picture for.
  TspNumGlyphs FNumGlyphs = 1;
  Integer FMargin = -1;
  Integer FSpacing = 1;  // no form file stores it, so a spacing of 4 stays 4 like any other
  TspButtonLayout FLayout = blGlyphLeft;
  // Borrowed, not owned. SetImageList asks for a free notification, and Notification clears the
  // pointer when the list is removed.
  TCustomImageList* FImageList = nullptr;
  Integer FImageIndex = -1;
  Integer FActiveImageIndex = -1;
};

// Measuring and painting both go through DoDrawText, which repeats the font lookup on each call,
// so the measured size and the drawn text rest on the same font choice.
class TspSkinLinkLabel : public TCustomLabel, public TspLabelSkinFont {
  VANTREL_CLASS(TspSkinLinkLabel)
  explicit TspSkinLinkLabel(TComponent* AOwner);

  Boolean GlowEffect() const { return FGlowEffect; }
  void SetGlowEffect(Boolean Value) { FGlowEffect = Value; }
  Integer GlowSize() const { return FGlowSize; }
  void SetGlowSize(Integer Value) { FGlowSize = Value; }
  Boolean UseUnderLine() const { return FUseUnderLine; }
  void SetUseUnderLine(Boolean Value);
  Boolean UseSkinFont() const { return FUseSkinFont; }
  void SetUseSkinFont(Boolean Value) { FUseSkinFont = Value; }
  TColor DefaultActiveFontColor() const { return FDefaultActiveFontColor; }
  void SetDefaultActiveFontColor(TColor Value) { FDefaultActiveFontColor = Value; }
  const String& URL() const { return FURL; }
  // No repaint is needed, as the address itself is not drawn: DoDrawText takes its text from
  // GetLabelText.
  void SetURL(const String& Value) { FURL = Value; }
  TFont* DefaultFont() const { return FDefaultFont.get(); }
  // Copies the settings into the label's own font. DoDrawText draws with it only when no skin
  // entry applies and UseSkinFont is on; otherwise an unskinned label uses Font.
  void SetDefaultFont(TFont* Value) { FDefaultFont->Assign(Value); }
  TspSkinData* SkinData() const { return FSD; }
  void SetSkinData(TspSkinData* Value);
  const String& SkinDataName() const { return FSkinDataName; }
  void SetSkinDataName(const String& Value) { FSkinDataName = Value; }

  void ChangeSkinData();
  void Click() override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DoDrawText(TRect& Rect, Integer Flags) override;
  void CMMouseEnter(TWMNoParams& Message) override;
  void CMMouseLeave(TWMNoParams& Message) override;

  Boolean FGlowEffect = false;
  Integer FGlowSize = 7;
  Boolean FMouseIn = false;
  TColor FDefaultActiveFontColor = static_cast<TColor>(0x00FF0000);
  String FURL;
  Boolean FUseUnderLine = true;
};
