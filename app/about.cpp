// The window of the "About" dialog: the product, its version and the maker's links
#include "app/about.h"

#include "app/FormShape.h"
#include "app/MakerService.h"
#include "platform/ui/StdCtrls.h"
#include "skin/controls/SkinCtrls.h"
#include "skin/controls/SkinExCtrls.h"
#include "skin/forms/FormSkin.h"

namespace vantrel::app {

namespace {

// Used twice: for the shape in the constructor and again at each show.
constexpr Integer AboutClientHeight = 260;

// The notice as designed; its last line gets the maker's name and a closing sentence.
constexpr const char* NoticeLines[] = {
    "This program is protected by copyright law.",
    "Copying or passing on the program or any part",
    "of it without permission is not allowed.",
    "Copyright (c)",
};

}  // namespace

// Builds the controls, all owned by the form, and ends by calling FormCreate itself, which fills
// in the texts and so needs every label to exist.
TAboutForm::TAboutForm(TComponent* AOwner) : TForm(AOwner) {
  spFormSkin1 = ShapeForm(*this, {"About", bsDialog, 334, AboutClientHeight, poMainFormCenter}, false);
  OnShow = [this](TObject* Sender) { FormShow(Sender); };

  LogoPanel = ::Create<TspSkinPanel>(this);
  LogoPanel->SetName("LogoPanel");
  LogoPanel->SetParent(this);
  LogoPanel->SetBounds(8, 8, 318, 64);
  lblProgramName = ::Create<TLabel>(this);
  lblProgramName->SetName("lblProgramName");
  lblProgramName->SetParent(LogoPanel);
  // A fixed box as wide as the panel lets the alignment centre the name; an auto-sized label would
  // shrink to its text.
  lblProgramName->SetAutoSize(false);
  lblProgramName->SetBounds(0, 18, 318, 28);
  lblProgramName->SetAlignment(taCenter);
  // A negative height measures the characters alone, without the internal leading.
  lblProgramName->Font()->SetHeight(-21);
  lblProgramName->Font()->SetStyle({fsBold});
  lblProgramName->SetTransparent(true);

  lblversion = ::Create<TLabel>(this);
  lblversion->SetName("lblversion");
  lblversion->SetParent(this);
  lblversion->SetAutoSize(false);
  // Ends at 176 + 150 = 326, the right edge of the panels (8 + 318) and of the button (251 + 75).
  lblversion->SetBounds(176, 76, 150, 16);
  lblversion->SetAlignment(taRightJustify);
  lblversion->SetTransparent(true);

  spSkinPanel2 = ::Create<TspSkinPanel>(this);
  spSkinPanel2->SetName("spSkinPanel2");
  spSkinPanel2->SetParent(this);
  spSkinPanel2->SetBounds(8, 96, 318, 122);
  lblWarning = ::Create<TspSkinTextLabel>(this);
  lblWarning->SetName("lblWarning");
  lblWarning->SetParent(spSkinPanel2);
  lblWarning->SetBounds(8, 6, 302, 66);
  // The lines get the indexes 0 to 3 in table order, and FormCreate extends the one at index 3: a
  // line added or removed before it moves that index.
  for (const char* Line : NoticeLines) lblWarning->Lines()->Add(Line);

  // Makes one row, a plain caption at 8 and its link at 80, and hands both back through the
  // reference parameters. The link stays empty until FormCreate gives it its text and address.
  auto MakeLink = [this](const char* Caption, const char* Name, Integer Top, TspSkinStdLabel*& CaptionLabel,
                         TspSkinLinkLabel*& Link) {
    CaptionLabel = ::Create<TspSkinStdLabel>(this);
    CaptionLabel->SetParent(spSkinPanel2);
    CaptionLabel->SetLeft(8);
    CaptionLabel->SetTop(Top);
    CaptionLabel->SetCaption(Caption);
    Link = ::Create<TspSkinLinkLabel>(this);
    Link->SetName(Name);
    Link->SetParent(spSkinPanel2);
    Link->SetLeft(80);
    Link->SetTop(Top);
  };
  MakeLink("Home page:", "lblHomePage", 78, lblHomePageCaption, lblHomePage);
  MakeLink("Support:", "lblSupport", 98, lblSupportCaption, lblSupport);

  PreviewButton = ::Create<TspSkinButton>(this);
  PreviewButton->SetName("PreviewButton");
  PreviewButton->SetParent(this);
  PreviewButton->SetBounds(251, 228, 75, 25);
  PreviewButton->SetCaption("OK");
  PreviewButton->OnClick = [this](TObject* Sender) { PreviewButtonClick(Sender); };

  FormCreate(this);
}

// Must run once only: a second call would append the maker's name and the closing sentence to the
// notice again.
void TAboutForm::FormCreate(TObject*) {
  lblversion->SetCaption("Version 1.0");
  TStrings* Notice = lblWarning->Lines();
  Notice->Put(3, Notice->Get(3) + " " + MakerName + ". All rights reserved.");
  lblHomePage->SetCaption(MakerSite);
  lblHomePage->SetURL(MakerSite);
  lblSupport->SetCaption(SupportMailbox);
  // Only the address carries the "mailto:" scheme; the caption shows the bare mailbox.
  lblSupport->SetURL(String("mailto:") + SupportMailbox);
  lblProgramName->SetCaption("Vantrel");
}

// Puts the client height back at each show, whatever changed it since the window was made.
void TAboutForm::FormShow(TObject*) { SetClientHeight(AboutClientHeight); }

void TAboutForm::PreviewButtonClick(TObject*) { Close(); }

// Passes the skin data on to the frame and the controls made in the constructor; it can be called
// again with other data.
void TAboutForm::BindSkin(TspSkinData* Data) {
  // The program's name, the version and the links' captions keep the plain look they are
  // laid out for: in the skin's wider font a caption runs into its link.
  spFormSkin1->SetSkinData(Data);
  LogoPanel->SetSkinData(Data);
  spSkinPanel2->SetSkinData(Data);
  lblWarning->SetSkinData(Data);
  lblHomePage->SetSkinData(Data);
  lblSupport->SetSkinData(Data);
  PreviewButton->SetSkinData(Data);
}

}  // namespace vantrel::app
