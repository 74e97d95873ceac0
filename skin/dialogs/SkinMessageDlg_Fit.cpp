// A message's text fitted to the room a box has on the screen: wrapped at blanks, a word
// wider than a line cut with "...", and a text with more lines than fit ending in "...".
#include <string_view>
#include <vector>

#include "skin/dialogs/SkinMessageDlg.h"

namespace {

constexpr std::string_view FitEllipsis = "...";

// The longest start of Line (whole UTF-8 characters) that fits in Width together with the
// dots after it, with the dots.
String CutWithEllipsis(const String& Line, TCanvas* Canvas, Integer Width) {
  std::vector<size_t> Ends;  // the byte length after each character
  for (size_t I = 1; I <= Line.size(); ++I)
    if (I == Line.size() || (static_cast<unsigned char>(Line[I]) & 0xC0) != 0x80) Ends.push_back(I);
  size_t Lo = 0, Hi = Ends.size();  // characters kept
  while (Lo < Hi) {
    const size_t Mid = (Lo + Hi + 1) / 2;
    if (Canvas->TextWidth(Line.substr(0, Ends[Mid - 1]) + String(FitEllipsis)) <= Width)
      Lo = Mid;
    else
      Hi = Mid - 1;
  }
  return Line.substr(0, Lo > 0 ? Ends[Lo - 1] : 0) + String(FitEllipsis);
}

// The lines of one paragraph, wrapped greedily at blanks.
void WrapParagraph(const String& Paragraph, TCanvas* Canvas, Integer Width, std::vector<String>& Lines) {
  const size_t Before = Lines.size();
  String Line;
  size_t At = 0;
  while (At <= Paragraph.size()) {
    size_t End = Paragraph.find(' ', At);
    if (End == String::npos) End = Paragraph.size();
    const String Word = Paragraph.substr(At, End - At);
    At = End + 1;
    const String Joined = Line.empty() ? Word : Line + " " + Word;
    if (Canvas->TextWidth(Joined) <= Width) {
      Line = Joined;
      continue;
    }
    if (!Line.empty()) Lines.push_back(Line);
    if (Canvas->TextWidth(Word) <= Width) {
      Line = Word;
    } else {
      Lines.push_back(CutWithEllipsis(Word, Canvas, Width));
      Line.clear();
    }
  }
  if (!Line.empty() || Lines.size() == Before) Lines.push_back(Line);
}

}  // namespace

String FitMessageText(const String& Text, TCanvas* Canvas, Integer MaxWidth, Integer MaxLines) {
  std::vector<String> Lines;
  size_t At = 0;
  while (At <= Text.size()) {
    size_t End = Text.find('\n', At);
    if (End == String::npos) End = Text.size();
    String Paragraph = Text.substr(At, End - At);
    if (!Paragraph.empty() && Paragraph.back() == '\r') Paragraph.pop_back();
    WrapParagraph(Paragraph, Canvas, MaxWidth, Lines);
    At = End + 1;
  }
  if (MaxLines < 1) MaxLines = 1;
  if (static_cast<Integer>(Lines.size()) > MaxLines) {
    Lines.resize(static_cast<size_t>(MaxLines));
    String& Last = Lines.back();
    Last = Canvas->TextWidth(Last + String(FitEllipsis)) <= MaxWidth ? Last + String(FitEllipsis)
                                                                      : CutWithEllipsis(Last, Canvas, MaxWidth);
  }
  String Fitted;
  for (size_t I = 0; I < Lines.size(); ++I) {
    if (I > 0) Fitted += '\n';
    Fitted += Lines[I];
  }
  return Fitted;
}
