// The user-interface texts of the skinned elements, with the built-in English defaults.
#include <array>

#include "platform/rtl/Utf8.h"
#include "skin/core/data/SkinData.h"

namespace {

// Name=text, in the order a new table lists them. A text runs to the end of its line.
const std::array<const char*, 131>& DefaultStrings() {
  // Built once, on the first call, and shared by all later calls. The array size is part of the
  // type, so a new text needs the count raised in both places. Too small a count does not compile,
  // and too large a count leaves null pointers at the end, which the constructor would pass on to
  // its list.
  static const std::array<const char*, 131> Lines = {
      "MI_MINCAPTION=Mi&nimize",
      "MI_MAXCAPTION=Ma&ximize",
      "MI_CLOSECAPTION=&Close",
      "MI_RESTORECAPTION=&Restore",
      "MI_MINTOTRAYCAPTION=Minimize to &Tray",
      "MI_ROLLUPCAPTION=Ro&llUp",
      "MINBUTTON_HINT=Minimize",
      "MAXBUTTON_HINT=Maximize",
      "CLOSEBUTTON_HINT=Close",
      "TRAYBUTTON_HINT=Minimize to Tray",
      "ROLLUPBUTTON_HINT=Roll Up",
      "MENUBUTTON_HINT=System menu",
      "RESTORE_HINT=Restore",
      "EDIT_UNDO=Undo",
      "EDIT_COPY=Copy",
      "EDIT_CUT=Cut",
      "EDIT_PASTE=Paste",
      "EDIT_DELETE=Delete",
      "EDIT_SELECTALL=Select All",
      "MSG_BTN_YES=&Yes",
      "MSG_BTN_NO=&No",
      "MSG_BTN_OK=OK",
      "MSG_BTN_CANCEL=Cancel",
      "MSG_BTN_ABORT=&Abort",
      "MSG_BTN_RETRY=&Retry",
      "MSG_BTN_IGNORE=&Ignore",
      "MSG_BTN_ALL=&All",
      "MSG_BTN_NOTOALL=N&oToAll",
      "MSG_BTN_YESTOALL=&YesToAll",
      "MSG_BTN_HELP=&Help",
      "MSG_BTN_OPEN=&Open",
      "MSG_BTN_SAVE=&Save",
      "MSG_BTN_CLOSE=Close",
      "MSG_BTN_BACK_HINT=Go To Last Folder Visited",
      "MSG_BTN_UP_HINT=Up One Level",
      "MSG_BTN_NEWFOLDER_HINT=Create New Folder",
      "MSG_BTN_VIEWMENU_HINT=View Menu",
      "MSG_BTN_STRETCH_HINT=Stretch Picture",
      "MSG_FILENAME=File name:",
      "MSG_FILETYPE=File type:",
      "MSG_NEWFOLDER=New Folder",
      "MSG_LV_DETAILS=Details",
      "MSG_LV_ICON=Large icons",
      "MSG_LV_SMALLICON=Small icons",
      "MSG_LV_LIST=List",
      "MSG_PREVIEWSKIN=Preview",
      "MSG_PREVIEWBUTTON=Button",
      "MSG_OVERWRITE=Do you want to overwrite old file?",
      "MSG_CAP_WARNING=Warning",
      "MSG_CAP_ERROR=Error",
      "MSG_CAP_INFORMATION=Information",
      "MSG_CAP_CONFIRM=Confirm",
      "MSG_CAP_SHOWFLAG=Do not display this message again",
      "CALC_CAP=Calculator",
      "ERROR=Error",
      "COLORGRID_CAP=Basic colors",
      "CUSTOMCOLORGRID_CAP=Custom colors",
      "ADDCUSTOMCOLORBUTTON_CAP=Add to Custom Colors",
      "FONTDLG_COLOR=Color:",
      "FONTDLG_NAME=Name:",
      "FONTDLG_SIZE=Size:",
      "FONTDLG_HEIGHT=Height:",
      "FONTDLG_EXAMPLE=Example:",
      "FONTDLG_STYLE=Style:",
      "FONTDLG_SCRIPT=Script:",
      "DB_DELETE_QUESTION=Delete record?",
      "DB_MULTIPLEDELETE_QUESTION=Delete all selected records?",
      "NODISKINDRIVE=There is no disk in Drive or Drive is not ready",
      "NOVALIDDRIVEID=Not a valid Drive ID",
      "FLV_NAME=Name",
      "FLV_SIZE=Size",
      "FLV_TYPE=Type",
      "FLV_LOOKIN=Look in: ",
      "FLV_MODIFIED=Modified",
      "FLV_ATTRIBUTES=Attributes",
      "FLV_DISKSIZE=Disk Size",
      "FLV_FREESPACE=Free Space",
      "PRNDLG_NAME=Name:",
      "PRNDLG_PRINTER=Printer",
      "PRNDLG_PROPERTIES=Properties...",
      "PRNDLG_TYPE=Type:",
      "PRNDLG_STATUS=Status:",
      "PRNDLG_WHERE=Where:",
      "PRNDLG_COMMENT=Comment:",
      "PRNDLG_PRINTRANGE=Print range",
      "PRNDLG_COPIES=Copies",
      "PRNDLG_NUMCOPIES=Number of copies:",
      "PRNDLG_COLLATE=Collate",
      "PRNDLG_ALL=All",
      "PRNDLG_PAGES=Pages",
      "PRNDLG_SELECTION=Selection",
      "PRNDLG_PRINTTOFILE=Print to file",
      "PRNDLG_FROM=from:",
      "PRNDLG_TO=to:",
      "PRNDLG_ORIENTATION=Orientation",
      "PRNDLG_PAPER=Paper",
      "PRNDLG_PORTRAIT=Portrait",
      "PRNDLG_LANDSCAPE=Landscape",
      "PRNDLG_SOURCE=Source:",
      "PRNDLG_SIZE=Size:",
      "PRNDLG_MARGINS=Margins (millimeters)",
      "PRNDLG_MARGINS_INCHES=Margins (inches)",
      "PRNDLG_LEFT=Left:",
      "PRNDLG_RIGHT=Right:",
      "PRNDLG_TOP=Top:",
      "PRNDLG_BOTTOM=Bottom:",
      "PRNDLG_WARNING=There are no printers in your system!",
      "FIND_NEXT=Find next",
      "FIND_WHAT=Find what:",
      "FIND_DIRECTION=Direction",
      "FIND_DIRECTIONUP=Up",
      "FIND_DIRECTIONDOWN=Down",
      "FIND_MATCH_CASE=Match case",
      "FIND_MATCH_WHOLE_WORD_ONLY=Match whole word only",
      "FIND_REPLACE_WITH=Replace with:",
      "FIND_REPLACE=Replace",
      "FIND_REPLACE_All=Replace All",
      "FIND_REPLACE_CLOSE=Close",
      "MORECOLORS=More colors...",
      "AUTOCOLOR=Automatic",
      "CUSTOMCOLOR=Custom...",
      "DBNAV_FIRST=FIRST",
      "DBNAV_PRIOR=PRIOR",
      "DBNAV_NEXT=NEXT",
      "DBNAV_LAST=LAST",
      "DBNAV_INSERT=INSERT",
      "DBNAV_DELETE=DELETE",
      "DBNAV_EDIT=EDIT",
      "DBNAV_POST=POST",
      "DBNAV_CANCEL=CANCEL",
      "DBNAV_REFRESH=REFRESH",
  };
  // The caller gets a reference to the static array, which stays valid until the program ends.
  return Lines;
}

}  // namespace

// Every table starts with a full set of defaults, so GetResStr works before the application has
// assigned any texts of its own.
TspResourceStrData::TspResourceStrData(TComponent* AOwner)
    : TComponent(AOwner), FResStrs(CreateOwned<TStringList>()) {
  // The lines go into this object's own list, so changing the texts of one table leaves the shared
  // defaults and other tables as they are.
  for (const char* Line : DefaultStrings()) FResStrs->Add(Line);
}

// Replaces the whole table rather than merging into it. A name that the new lines leave out does
// not fall back to its English default: GetResStr then returns an empty text for it. Nothing is
// sent to the forms from here; the store sends its strings message when a table is assigned to it.
void TspResourceStrData::SetResStrings(TStrings* Value) {
  if (Value) {
    // The lines are copied, so the caller keeps its own list and may change or free it afterwards.
    FResStrs->Assign(*Value);
  } else {
    // Null means an empty table, not a return to the defaults.
    FResStrs->Clear();
  }
}

// Walks the lines from the top and returns the first match, so with a duplicated name the earlier
// line wins. Letter case is ignored, which lets FIND_REPLACE_ALL find the entry spelled
// FIND_REPLACE_All.
String TspResourceStrData::GetResStr(const String& ResName) const {
  for (Integer i = 0; i < FResStrs->Count(); ++i) {
    const String Line = FResStrs->Get(i);
    // The first "=" ends the name, so a text may contain further ones: "A=b=c" has the name "A"
    // and the text "b=c".
    const size_t Eq = Line.find('=');
    if (Eq == String::npos) continue;  // a line without "=" has no name
    // For "EDIT_COPY=Copy" the "=" is at position 9: the nine characters before it are the name
    // and the text starts at 10. Nothing is trimmed, so the space at the end of the FLV_LOOKIN
    // text is kept.
    if (AnsiSameText(Line.substr(0, Eq), ResName)) return Line.substr(Eq + 1);
  }
  // An unknown name and a name with an empty text give the same result, so a caller cannot tell
  // them apart.
  return String();
}
