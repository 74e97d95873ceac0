// The message dialog's window and its layout: the text label at (50, 15), the icon left
// of it, the optional check box, and the row of 70-pixel buttons centred at the bottom.
#include <algorithm>

#include "platform/ui/ExtCtrls.h"
#include "platform/win/Resources.h"
#include "skin/dialogs/SkinMessageDlg.h"

namespace {

constexpr Integer MsgButtonWidth = 70;
constexpr Integer MsgButtonGap = 10;
// Used whenever the skin offers no button picture to take a height from.
constexpr Integer MsgDefaultButtonHeight = 25;
// Leaves room for a 32-pixel icon at x 5: it ends at 37, 13 pixels short of the text.
constexpr Integer MsgLabelLeft = 50;
constexpr Integer MsgLabelTop = 15;
constexpr Integer MsgCheckBoxHeight = 30;
constexpr Integer MsgScreenMargin = 20;  // kept free around a box on the screen

// System icons by kind (none for mtCustom).
LPCSTR MessageTypeIcon(TMsgDlgType DlgType) {
  // A null result makes the layout leave the icon out.
  switch (DlgType) {
    case mtWarning: return IDI_EXCLAMATION;
    case mtError: return IDI_HAND;
    case mtInformation: return IDI_ASTERISK;
    case mtConfirmation: return IDI_QUESTION;
    default: return nullptr;
  }
}

// The height of the skin's button picture, or 25 without a usable button descriptor.
Integer MessageButtonHeight(const TspMessageSettings& S) {
  // The button's look comes from the control skin, not from the skin of the window frame.
  TspSkinData* D = S.CtrlSkinData;
  if (!D || D->Empty) return MsgDefaultButtonHeight;
  const Integer I = D->GetControlIndex(S.ButtonSkinDataName);
  if (I < 0) return MsgDefaultButtonHeight;
  // The list holds descriptors of different kinds, so the name may lead to one that is not a
  // button; the cast then gives null and the default height is used.
  auto* B = dynamic_cast<TspDataSkinButtonControl*>(D->CtrlList[static_cast<size_t>(I)]);
  return B ? RectHeight(B->SkinRect) : MsgDefaultButtonHeight;
}

// Where the icon comes from: a system icon, an image list's image, or none.
struct MessageIconSource {
  // The layout looks at SystemIcon first, so an image list counts only while this is null.
  LPCSTR SystemIcon = nullptr;
  TCustomImageList* Images = nullptr;
  Integer ImageIndex = -1;
};

// The order of the steps matters: the skin and window handle come first because the frame's size
// is needed to fit the text, then the text, icon and check box settle the client size, and the
// buttons come last because they are placed from the final size. The form is held by an owning
// pointer until the end, so an exception on the way frees it.
TspMessageForm* LayOutMessageForm(const TspMessageSettings& S, const String& Msg, const String& Caption,
                                  const MessageIconSource& Icon, TMsgDlgButtons Buttons, Boolean CheckBoxAllowed,
                                  Integer X, Integer Y) {
  TOwned<TspMessageForm> Form(TspMessageForm::Create(Application, X, Y));
  TspFormSkin* DSF = Form->DSF;
  DSF->SetSkinData(S.SkinData);
  DSF->SetMenusSkinData(S.CtrlSkinData);
  DSF->SetAlphaBlend(S.AlphaBlend);
  DSF->SetAlphaBlendAnimation(S.AlphaBlendAnimation);
  DSF->SetAlphaBlendValue(S.AlphaBlendValue);
  // The frame's borders are in place before the client area is sized.
  Form->HandleNeeded();

  const Integer ButtonHeight = MessageButtonHeight(S);
  Integer Count = 0;
  // Walks the same range as the loop that makes the buttons, so the width reckoned here matches
  // the row placed later.
  for (Integer B = mbYes; B <= mbClose; ++B) Count += Buttons.Contains(static_cast<TMsgDlgBtn>(B));
  // Three buttons take 3 * 70 + 2 * 10 = 230 pixels; without the test for none, an empty set would
  // give -10.
  const Integer ButtonsWidth = Count > 0 ? Count * MsgButtonWidth + (Count - 1) * MsgButtonGap : 0;
  Form->SetCaption(Caption);

  TspSkinStdLabel* Label = TspSkinStdLabel::Create(Form.get());
  Form->Message = Label;
  Label->SetName("Message");
  Label->Font()->Assign(S.DefaultFont);
  Label->SetDefaultFont(S.DefaultFont);
  Label->SetUseSkinFont(S.UseSkinFont);
  Label->SetSkinDataName(S.MessageLabelSkinDataName);
  Label->SetSkinData(S.CtrlSkinData);
  Label->SetParent(Form.get());
  Label->SetAutoSize(true);
  Label->SetShowAccelChar(false);  // a message quotes names as they are
  {
    // The label takes the text's own width and the box widens to it; only a line wider
    // than the screen leaves room for wraps, and a text taller than the screen is cut, so
    // the box never reaches past the screen's edges.
    Label->ApplyTextFont();
    // Measured on the label's own canvas after its text font is applied, so the wraps suit the
    // font it is drawn in.
    TCanvas* C = Label->Canvas();
    const Integer FrameW = Form->Width() - Form->ClientWidth(), FrameH = Form->Height() - Form->ClientHeight();
    // The 40 is the same right margin that ClientWidth adds below. A 1920-pixel screen and a
    // 16-pixel frame leave 1920 - 40 - 16 - 50 - 40 = 1774 for a line.
    const Integer Room = Screen->Width() - 2 * MsgScreenMargin - FrameW - MsgLabelLeft - 40;
    const Integer TextWidth = std::max(Room, 1);
    // All the client height except the text, so it must stay in step with the ClientHeight sums
    // below: 25 + 50 + 40 = 115 with default buttons and a check box.
    const Integer Below = ButtonHeight + 50 + (CheckBoxAllowed && S.ShowAgainFlag ? 40 : 0);
    // At least 1, because the next line divides by it.
    const Integer LineHeight = std::max(C->TextHeight("Wg"), 1);
    // With a screen height of 1080, a frame of 39, 115 below and lines of 16, 886 / 16 gives 55
    // lines. A result under 1 is raised to 1 by FitMessageText.
    const Integer Lines = (Screen->Height() - 2 * MsgScreenMargin - FrameH - Below) / LineHeight;
    Label->SetCaption(FitMessageText(Msg, C, TextWidth, Lines));
  }
  Label->SetLeft(MsgLabelLeft);
  Label->SetTop(MsgLabelTop);
  // Read only now, since the auto-sized label gets its width from the font and caption set above.
  const Integer TextRight = Label->Left() + Label->Width();

  // Puts the middle of a 32-pixel icon level with the middle of the text. A label 16 high gives 15
  // + 8 - 16 = 7, which the system icon's branch raises to 10.
  const Integer IconTop = Label->Top() + Label->Height() / 2 - 16;
  if (Icon.SystemIcon) {
    TImage* Image = TImage::Create(Form.get());
    Image->SetName("Image");
    Image->SetParent(Form.get());
    TOwned<TIcon> I = CreateOwned<TIcon>();
    I->SetHandle(LoadIcon(nullptr, Icon.SystemIcon));
    Image->Picture()->SetGraphic(I.get());
    Image->SetBounds(5, std::max(IconTop, 10), 32, 32);
  } else if (Icon.Images && Icon.ImageIndex >= 0 && Icon.ImageIndex < Icon.Images->Count()) {
    TImage* Image = TImage::Create(Form.get());
    Image->SetName("Image");
    Image->SetParent(Form.get());
    Image->SetTransparent(true);
    TOwned<TIcon> I = CreateOwned<TIcon>();
    Icon.Images->GetIcon(Icon.ImageIndex, I.get());
    Image->Picture()->SetGraphic(I.get());
    Image->SetBounds(5, IconTop, Icon.Images->Width(), Icon.Images->Height());
  }

  // The 50 is 15 above the text, 25 between text and buttons, and 10 below the buttons.
  Integer ClientHeight = ButtonHeight + Label->Height() + 50;
  // The wider of text and button row decides: text ending at 250 over a 230-pixel row gives a
  // width of 290.
  Integer ClientWidth = ButtonsWidth < TextRight ? TextRight + 40 : ButtonsWidth + 40;
  if (CheckBoxAllowed && S.ShowAgainFlag) {
    ClientHeight += 40;
    TspSkinCheckRadioBox* Box = TspSkinCheckRadioBox::Create(Form.get());
    // Run's guard tests this pointer to know whether there is an answer to keep.
    Form->DisplayCheckBox = Box;
    Box->SetName("checkbox");
    Box->SetDefaultHeight(MsgCheckBoxHeight);
    Box->SetChecked(!S.ShowAgainFlagValue);
    Box->SetDefaultFont(S.DefaultFont);
    Box->SetUseSkinFont(S.UseSkinFont);
    Box->SetSkinData(S.CtrlSkinData);
    // With the 40 added above, this is 25 pixels under the text, and a box 30 high ends 10 above
    // the buttons.
    const Integer BoxTop = ClientHeight - ButtonHeight - 50;
    const String BoxCaption = GetShowAgainCaption(S.CtrlSkinData);
    // Measured in the font the box will draw with.
    TOwned<TBitmap> Measure = CreateOwned<TBitmap>();
    TFont* F = Measure->Canvas()->Font();
    if (Box->FIndex != -1 && S.UseSkinFont) {
      F->SetName(Box->FontName);
      F->SetHeight(Box->FontHeight);
    } else {
      F->Assign(S.DefaultFont);
    }
    const Integer TW = Measure->Canvas()->TextWidth(BoxCaption);
    // The 60 is the box's left edge of 5 plus the 55 it is wider than its caption, so a 200-pixel
    // caption needs 260.
    ClientWidth = std::max(ClientWidth, TW + 60);
    Box->SetCaption(BoxCaption);
    Box->SetParent(Form.get());
    Box->SetBounds(5, BoxTop, TW + 55, Box->DefaultHeight());
  }
  Form->SetClientWidth(ClientWidth);
  Form->SetClientHeight(ClientHeight);

  const Integer MaxWidth = DSF->GetMaxWidth(), MinWidth = DSF->GetMinWidth();
  // These limits are for the whole window, frame included. The upper one is tested first, so it
  // wins if the two conflict.
  if (MaxWidth < Form->Width())
    Form->SetWidth(MaxWidth);
  else if (Form->Width() < MinWidth)
    Form->SetWidth(MinWidth);

  // A frame cannot be composed smaller than its skin's fixed parts: a box shorter than
  // that would keep an unpainted caption and border.
  if (const Integer MinHeight = DSF->GetMinHeight(); Form->Height() < MinHeight) {
    Form->SetHeight(MinHeight);
    // Read again so that the buttons follow the new bottom edge; the text, icon and check box keep
    // their places.
    ClientHeight = Form->ClientHeight();
  }

  // Yes and No alone make Yes the default and No the cancel button, while a lone OK is both. If
  // the fallback is not among the buttons shown, none gets the role.
  const TMsgDlgBtn DefaultButton = Buttons.Contains(mbOK) ? mbOK : Buttons.Contains(mbYes) ? mbYes : mbRetry;
  const TMsgDlgBtn CancelButton = Buttons.Contains(mbCancel) ? mbCancel : Buttons.Contains(mbNo) ? mbNo : mbOK;
  // Uses the form's real client width, as the limits above may have changed it. A 230-pixel row in
  // 290 starts at 30, with the next buttons at 110 and 190.
  Integer ButtonX = (Form->ClientWidth() - ButtonsWidth) / 2;
  // The enumeration's order is the order from left to right.
  for (Integer Ord = mbYes; Ord <= mbClose; ++Ord) {
    const auto B = static_cast<TMsgDlgBtn>(Ord);
    if (!Buttons.Contains(B)) continue;
    TspSkinButton* Button = TspSkinButton::Create(Form.get());
    Button->SetName(MessageButtonName(B));
    Button->SetParent(Form.get());
    Button->SetCanFocused(true);
    Button->SetCaption(GetButtonCaption(B, S.CtrlSkinData));
    Button->SetModalResult(MessageButtonResult(B));
    Button->SetDefault(B == DefaultButton);
    Button->SetCancel(B == CancelButton);
    Button->SetDefaultHeight(ButtonHeight);
    Button->SetBounds(ButtonX, ClientHeight - ButtonHeight - 10, MsgButtonWidth, ButtonHeight);
    Button->SetDefaultFont(S.DefaultButtonFont);
    Button->SetUseSkinFont(S.UseSkinFont);
    Button->SetSkinDataName(S.ButtonSkinDataName);
    Button->SetSkinData(S.CtrlSkinData);
    // Captures the plain pointer because the owning one is emptied on return; the button belongs
    // to the form, so the handler does not outlive it.
    if (B == mbHelp) Button->OnClick = [Raw = Form.get()](TObject* Sender) { Raw->HelpButtonClick(Sender); };
    ButtonX += MsgButtonWidth + MsgButtonGap;
  }
  // From here the caller must free the form, which Run does through its guard.
  return Form.release();
}

}  // namespace

TspMessageForm::TspMessageForm(TComponent* AOwner, Integer X, Integer Y) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetKeyPreview(true);
  // X alone chooses between centring and a fixed place; when it asks for centring, Y is ignored.
  // Run later turns the centring into actual coordinates.
  if (X < spMessageCentred) {
    SetPosition(poScreenCenter);
  } else {
    SetLeft(X);
    SetTop(Y);
  }
  DSF = TspFormSkin::Create(this);
  DSF->SetBorderIcons(TspBorderIcons{});
  DSF->SetSizeable(false);
}

void TspMessageForm::HelpButtonClick(TObject*) {
  // Uses the help context Run gave the form. The dialog stays open, as the Help button's result is
  // mrNone.
  if (Application) Application->HelpContext(HelpContext());
}

TspMessageForm* BuildTypedMessageForm(const TspMessageSettings& S, const String& Msg, TMsgDlgType DlgType,
                                      TMsgDlgButtons Buttons, Integer X, Integer Y) {
  // mtCustom has no caption of its own, so the application's title stands in, or an empty text
  // without an application.
  const String Caption =
      DlgType == mtCustom ? (Application ? Application->Title() : String()) : GetDialogTypeCaption(DlgType, S.CtrlSkinData);
  return LayOutMessageForm(S, Msg, Caption, {MessageTypeIcon(DlgType)}, Buttons, true, X, Y);
}

TspMessageForm* BuildCaptionedMessageForm(const TspMessageSettings& S, const String& Msg, const String& ACaption,
                                          TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer X, Integer Y) {
  return LayOutMessageForm(S, Msg, ACaption, {MessageTypeIcon(DlgType)}, Buttons, true, X, Y);
}

TspMessageForm* BuildCustomMessageForm(const TspMessageSettings& S, const String& Msg, const String& ACaption,
                                       TCustomImageList* AImages, Integer AImageIndex, TMsgDlgButtons Buttons,
                                       Integer X, Integer Y) {
  // The null system icon sends the layout on to the image list.
  return LayOutMessageForm(S, Msg, ACaption, {nullptr, AImages, AImageIndex}, Buttons, true, X, Y);
}

TspMessageForm* BuildWideMessageForm(const TspMessageSettings& S, const String& Msg, TMsgDlgType DlgType,
                                     TMsgDlgButtons Buttons, Integer X, Integer Y) {
  const String Caption =
      DlgType == mtCustom ? (Application ? Application->Title() : String()) : GetDialogTypeCaption(DlgType, S.CtrlSkinData);
  // The false rules out the check box whatever ShowAgainFlag says; the rest matches
  // BuildTypedMessageForm.
  return LayOutMessageForm(S, Msg, Caption, {MessageTypeIcon(DlgType)}, Buttons, false, X, Y);
}
