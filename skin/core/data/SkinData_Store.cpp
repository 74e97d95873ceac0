// The skin data store: construction, lookups by name, clearing, the picture list, font
// rewriting, the settings that tell the forms, and the broadcast of skin messages.
#include <algorithm>

#include "platform/rtl/Format.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/SysColors.h"
#include "platform/win/WindowManager.h"
#include "skin/core/data/SkinData.h"
#include "skin/core/data/spCompressedSkin.h"

namespace vantrel::skin {

// Does not return. The bad index goes into the text, so -1 gives "List index out of bounds (-1)".
void RaiseListIndexError(Integer Index) {
  throw EListError(Format("List index out of bounds (%d)", {Index}));
}

}  // namespace vantrel::skin

namespace {

// A descriptor the skin lists without describing it is not found.
template <class List>
Integer IndexOfName(const List& Items, const String& AIDName) {
  // The comparison is exact, letter case included, and the first usable match in list order wins.
  for (Integer i = 0; i < Items.Count(); ++i) {
    if (Items[i]->IDName != AIDName) continue;
    // Tested at compile time, so the same search also works for item types that have no Described
    // member.
    if constexpr (requires { Items[i]->Described; })
      if (!Items[i]->Described) continue;
    return i;
  }
  return -1;
}

// Font name and height of descriptor D when it is of class T (or derives from it).
template <class T, class D>
bool ChangeFontOf(D* Descriptor, const String& Name, Integer Correction) {
  // The result tells the caller whether the class matched, which lets GlobalChangeFont chain these
  // calls with || and stop at the first match.
  auto* Item = dynamic_cast<T*>(Descriptor);
  if (!Item) return false;
  Item->FontName = Name;
  // The correction is added to the signed height: 2 turns 14 into 16 and -13 into -11. Repeated
  // calls add up.
  Item->FontHeight += Correction;
  return true;
}

// The file name without its folder: the text after the last path separator or drive colon.
String PictureFileName(const String& FileName) {
  // "C:\skins\a.bmp" and "C:a.bmp" both give "a.bmp"; a path ending in a separator gives an empty
  // name.
  const size_t Cut = FileName.find_last_of("/\\:");
  return Cut == String::npos ? FileName : FileName.substr(Cut + 1);
}

}  // namespace

// ---- TspSkinColors ------------------------------------------------------------------------

void TspSkinColors::SetColorsToDefault() {
  // ClearObjects calls this, so a store without a skin uses the system colours. A load clears
  // first and reads [SKINCOLORS] afterwards.
  FcBtnFace = clBtnFace;
  FcBtnText = clBtnText;
  FcWindow = clWindow;
  FcWindowText = clWindowText;
  FcHighLight = clHighlight;
  FcHighLightText = clHighlightText;
  FcBtnHighLight = clBtnHighlight;
  FcBtnShadow = clBtnShadow;
  Fc3DLight = cl3DLight;
  Fc3DDkShadow = cl3DDkShadow;
}

// ---- TspSkinData --------------------------------------------------------------------------

TspSkinData::TspSkinData(TComponent* AOwner)
    : TComponent(AOwner),
      PopupWindow(CreateOwned<TspDataSkinPopupWindow>()),
      LayerFrame(CreateOwned<TspDataSkinLayerFrame>()),
      HintWindow(CreateOwned<TspDataSkinHintWindow>()),
      FPicture(CreateOwned<TBitmap>()),
      FInActivePicture(CreateOwned<TBitmap>()),
      FMask(CreateOwned<TBitmap>()),
      FRollUpPicture(CreateOwned<TBitmap>()),
      FRollUpMask(CreateOwned<TBitmap>()),
      FActivePicturesNames(CreateOwned<TStringList>()),
      FCursorsNames(CreateOwned<TStringList>()),
      FSkinColors(CreateOwned<TspSkinColors>()) {}

// Clears without sending any message. The window descriptors that ClearObjects touches are members
// and still exist while this body runs.
TspSkinData::~TspSkinData() {
  Empty = true;
  ClearObjects();
}

// Drops a reference when its component is freed, so no dangling pointer stays behind. For
// components with another owner this relies on WatchReference having registered the store.
void TspSkinData::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FResourceStrData) FResourceStrData = nullptr;
  if (AComponent == FCompressedStoredSkin) FCompressedStoredSkin = nullptr;
  if (AComponent == FSkinList) FSkinList = nullptr;
}

// Has to run before the setter overwrites its field, since it needs the old component to
// unregister from. Either side may be null.
void TspSkinData::WatchReference(TComponent* Old, TComponent* New) {
  if (Old == New) return;
  // A component with another owner is freed without this store hearing of it unless it
  // asks to be told.
  if (Old) Old->RemoveFreeNotification(this);
  if (New) New->FreeNotification(this);
}

// The setters store the new value before calling this, because the receivers are called during the
// send and may read it back.
void TspSkinData::SettingChanged(UINT M, bool SkipWhileLoading) {
  const TComponentState State = ComponentState();
  if (State.Contains(csDesigning) || (SkipWhileLoading && State.Contains(csLoading))) return;
  SendSkinDataMessage(M);
}

void TspSkinData::SetShowLayeredBorders(bool Value) {
  if (FShowLayeredBorders == Value) return;
  // SendSkinDataMessage reads this flag too, so the message about the change already goes out in
  // the order of the new setting.
  FShowLayeredBorders = Value;
  SettingChanged(WM_SKIN_LAYERED_BORDERS_CHANGED, true);
}

void TspSkinData::SetSkinnableForm(bool Value) {
  if (FSkinnableForm == Value) return;
  FSkinnableForm = Value;
  SettingChanged(WM_SKIN_FORMSKINNABLE_CHANGED, true);
}

void TspSkinData::SetAeroBlurEnabled(bool Value) {
  if (FAeroBlurEnabled == Value) return;
  FAeroBlurEnabled = Value;
  SettingChanged(WM_SKIN_AEROBLUR_CHANGED, true);
}

// There is no test for an equal value, so assigning the same table again tells the forms to fetch
// their texts anew.
void TspSkinData::SetResourceStrData(TspResourceStrData* Value) {
  WatchReference(FResourceStrData, Value);
  FResourceStrData = Value;
  SettingChanged(WM_SKIN_STRINGS_CHANGED, false);
}

// Assigning null only drops the reference; the skin already loaded stays in the store.
void TspSkinData::SetCompressedStoredSkin(TspCompressedStoredSkin* Value) {
  WatchReference(FCompressedStoredSkin, Value);
  FCompressedStoredSkin = Value;
  if (Value && !ComponentState().Contains(csDesigning)) LoadCompressedStoredSkin(Value);
}

void TspSkinData::SetSkinList(TspCompressedSkinList* Value) {
  WatchReference(FSkinList, Value);
  FSkinList = Value;
  if (!ComponentState().Contains(csDesigning)) LoadSkinListItem();
}

void TspSkinData::SetSkinIndex(Integer Value) {
  if (FSkinIndex == Value) return;
  // With a list of 3 skins, 0 to 2 are accepted and anything else leaves the index alone. Without
  // a list any index is kept, and LoadSkinListItem checks it once a list is there.
  if (FSkinList && (Value < 0 || Value >= FSkinList->Skins()->Count())) return;
  FSkinIndex = Value;
  if (!ComponentState().Contains(csDesigning)) LoadSkinListItem();
}

void TspSkinData::LoadSkinListItem() {
  if (!FSkinList || FSkinIndex < 0 || FSkinIndex >= FSkinList->Skins()->Count()) return;
  LoadCompressedStoredSkin(FSkinList->Skins()->GetItem(FSkinIndex)->Skin());
}

Integer TspSkinData::GetControlIndex(const String& AIDName) const {
  return IndexOfName(CtrlList, AIDName);
}

Integer TspSkinData::GetIndex(const String& AIDName) const {
  return IndexOfName(ObjectList, AIDName);
}

Integer TspSkinData::GetAreaIndex(const String& AIDName) const {
  return IndexOfName(AreaList, AIDName);
}

// SendMessage returns only after the receiver has handled the message, so forms are served one
// after another. The store's address travels along as the first parameter.
void TspSkinData::SendSkinDataMessage(UINT M) {
  const WPARAM WParam = reinterpret_cast<WPARAM>(this);
  HWND Served = nullptr;
  // Without layered borders the owner's form is served before the others and then left out of the
  // list below, so it gets the message once.
  if (!FShowLayeredBorders) Served = vantrel::skin::SkinOwnerFormWindow(Owner());
  if (Served) SendMessage(Served, M, WParam, SKIN_MESSAGE_LPARAM);

  std::vector<HWND> Forms;
  for (HWND Wnd : vantrel::skin::SkinApplicationFormWindows())
    if (Wnd != Served && GetClassName(Wnd) != SkinLayerWindowClassName) Forms.push_back(Wnd);
  // Windows A, B, C are then served as C, B, A. Clearing resets PictureIndex to -1, so within one
  // load the order can differ between messages.
  if (FShowLayeredBorders && LayerFrame->PictureIndex != -1)
    std::reverse(Forms.begin(), Forms.end());
  // A receiver may destroy windows further down the list; a message to a window that is
  // gone is dropped.
  for (HWND Wnd : Forms)
    if (IsWindow(Wnd)) SendMessage(Wnd, M, WParam, SKIN_MESSAGE_LPARAM);
}

// Leaves the frame pictures and the [FORMINFO] values alone. Active pictures and their names are
// cleared together, as the two lists are paired by index.
void TspSkinData::ClearObjects() {
  AreaList.Clear();
  ObjectList.Clear();
  CtrlList.Clear();
  FActivePictures.Clear();
  PopupWindow->WindowPictureIndex = -1;
  HintWindow->WindowPictureIndex = -1;
  LayerFrame->PictureIndex = -1;
  FCursorsNames->Clear();
  FActivePicturesNames->Clear();
  FSkinColors->SetColorsToDefault();
}

// Sends nothing itself, so RunSkinChange can use it both before a load and after a failed one.
void TspSkinData::ClearAll() {
  ClearObjects();
  for (const FramePicture& P : FramePictures()) {
    P.Bitmap->SetSize(0, 0);
    P.Name->clear();
  }
  Empty = true;
}

void TspSkinData::ClearSkin() {
  // The receivers find the store already empty at the first message. All three are sent, as forms
  // stop painting at the first and resume with the later ones.
  ClearAll();
  SendSkinDataMessage(WM_SKIN_BEFORE_CHANGE);
  SendSkinDataMessage(WM_SKIN_CHANGED);
  SendSkinDataMessage(WM_SKIN_AFTER_CHANGE);
}

void TspSkinData::AddSkinArea(const String& AName, const TRect& ARect) {
  AreaList.Add(CreateOwned<TspDataSkinArea>(AName, ARect));
}

void TspSkinData::AddBitMap(const String& FileName) {
  const String Name = PictureFileName(FileName);
  // The name and its bitmap are both added before the file is read, so the lists stay the same
  // length when reading throws.
  FActivePicturesNames->Add(Name);
  TBitmap* Bitmap = FActivePictures[FActivePictures.Add(CreateOwned<TBitmap>())];
  if (IsJpegFileName(Name))
    LoadJpegToBitmap(Bitmap, FileName);
  else
    Bitmap->LoadFromFile(FileName);
}

void TspSkinData::DeleteBitMap(Integer Index) {
  // Later pictures move down by one: after deleting index 1, the former index 2 is 1.
  FActivePicturesNames->Delete(Index);  // raises for a bad index before anything changes
  FActivePictures.Delete(Index);
}

void TspSkinData::GlobalChangeFont(const String& ANewFontName, Integer AFontHeightCorrection) {
  const String& N = ANewFontName;
  const Integer C = AFontHeightCorrection;
  HintWindow->FontName = N;
  HintWindow->FontHeight += C;

  // A main menu item that is not a menu-bar item keeps its font.
  for (TspDataSkinObject* O : ObjectList) {
    (void)(ChangeFontOf<TspDataSkinLabel>(O, N, C) || ChangeFontOf<TspDataSkinMenuItem>(O, N, C) ||
           ChangeFontOf<TspDataSkinMainMenuBarItem>(O, N, C) ||
           ChangeFontOf<TspDataSkinCaption>(O, N, C));
  }

  for (TspDataSkinControl* D : CtrlList) {
    // Grids and list boxes carry a second font, which is changed here, outside the chain below;
    // that chain handles the main font and applies the correction at most once.
    if (auto* Grid = dynamic_cast<TspDataSkinGridControl*>(D)) {
      Grid->FixedFontName = N;
      Grid->FixedFontHeight += C;
    }
    if (auto* List = dynamic_cast<TspDataSkinListBox*>(D)) {
      List->CaptionFontName = N;
      List->CaptionFontHeight += C;
    }
    (void)(ChangeFontOf<TspDataSkinTreeView>(D, N, C) ||
           ChangeFontOf<TspDataSkinListView>(D, N, C) ||
           ChangeFontOf<TspDataSkinRichEdit>(D, N, C) ||
           ChangeFontOf<TspDataSkinTabControl>(D, N, C) ||
           ChangeFontOf<TspDataSkinGridControl>(D, N, C) ||
           ChangeFontOf<TspDataSkinComboBox>(D, N, C) ||
           ChangeFontOf<TspDataSkinListBox>(D, N, C) ||
           ChangeFontOf<TspDataSkinSpinEditControl>(D, N, C) ||
           ChangeFontOf<TspDataSkinEditControl>(D, N, C) ||
           ChangeFontOf<TspDataSkinStdLabelControl>(D, N, C) ||
           ChangeFontOf<TspDataSkinLabelControl>(D, N, C) ||
           ChangeFontOf<TspDataSkinGaugeControl>(D, N, C) ||
           ChangeFontOf<TspDataSkinButtonControl>(D, N, C) ||
           ChangeFontOf<TspDataSkinCheckRadioControl>(D, N, C) ||
           ChangeFontOf<TspDataSkinPanelControl>(D, N, C) ||
           ChangeFontOf<TspDataSkinExPanelControl>(D, N, C));
  }
}
