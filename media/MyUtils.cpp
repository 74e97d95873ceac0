// Small helpers of the media engine and the application.
#include "media/MyUtils.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/win/MessageQueue.h"

namespace vantrel::media {

Int64 GetFileSizeByName(const String& AFileName) {
  if (AFileName.empty()) return -1;
  return FileSize(ExpandFileName(AFileName));
}

String FetchString(String& AInput, const String& ADelimiter, bool ADelete) {
  const size_t P = ADelimiter.empty() ? String::npos : AInput.find(ADelimiter);
  if (P == String::npos) {
    String Result = AInput;
    if (ADelete) AInput.clear();
    return Result;
  }
  String Result = AInput.substr(0, P);
  if (ADelete) AInput.erase(0, P + ADelimiter.size());
  return Result;
}

String FormatByteSize(Int64 ASize) {
  constexpr Int64 KiB = 1024;
  constexpr Int64 MiB = KiB * 1024;
  constexpr Int64 GiB = MiB * 1024;
  if (ASize <= KiB) return Format("%d Byte", {ASize});
  if (ASize <= MiB) return Format("%.2f KB", {static_cast<double>(ASize) / KiB});
  if (ASize <= GiB) return Format("%.2f MB", {static_cast<double>(ASize) / MiB});
  return Format("%.2f GB", {static_cast<double>(ASize) / GiB});
}

String DateTimeToText(const String& AFormat, TDateTime ADateTime) {
  return FormatDateTime(AFormat, ADateTime);
}

void ProcessPendingMessages() {
  if (!IsMainThread()) return;
  // Every window takes Unicode messages here: one way to remove and dispatch them.
  MSG Msg;
  bool Quit = false;
  WPARAM QuitCode = 0;
  while (PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE)) {
    if (Msg.message == WM_QUIT) {
      // Taken out so pumping goes on, and posted again at the end: swallowed, it would
      // leave the program unable to close.
      Quit = true;
      QuitCode = Msg.wParam;
      continue;
    }
    TranslateMessage(&Msg);
    DispatchMessage(&Msg);
  }
  // Without a window system the queued calls are all there is.
  while (CheckSynchronize(0)) {
  }
  if (Quit) PostQuitMessage(static_cast<int>(QuitCode));
}

}  // namespace vantrel::media
