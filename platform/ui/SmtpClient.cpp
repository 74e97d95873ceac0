// The SMTP client over libcurl and the plain-text message format.
#include "platform/ui/SmtpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <type_traits>

#include "platform/rtl/DynLibs.h"

namespace {

// libcurl's entry points, opened with the library when the first mail goes: the program
// starts without the many libraries libcurl brings along.
struct TSmtpCurl {
  decltype(&curl_global_init) GlobalInit = nullptr;
  decltype(&curl_easy_init) EasyInit = nullptr;
  CURLcode (*EasySetopt)(CURL*, CURLoption, ...) = nullptr;
  decltype(&curl_easy_perform) EasyPerform = nullptr;
  decltype(&curl_easy_cleanup) EasyCleanup = nullptr;
  decltype(&curl_easy_strerror) EasyStrerror = nullptr;
  decltype(&curl_slist_append) SlistAppend = nullptr;
  decltype(&curl_slist_free_all) SlistFreeAll = nullptr;
  String Error;  // why it could not be opened; empty when it was
};

// Loads the library once, on the first call; the static's initialiser runs under the language's
// one-time guard. A failure is kept as well: Error stays set for the life of the process, and
// later calls do not try to load again.
const TSmtpCurl& SmtpCurlLoaded() {
  static const TSmtpCurl Api = [] {
    TSmtpCurl A;
    TLibHandle Lib = LoadDynLibrary("libcurl.so.4", DL_NOW | DL_LOCAL | DL_NODELETE);
    if (!Lib) {
      A.Error = "The mail library cannot be loaded: " + DynLibError();
      return A;
    }
    // Looks up one entry and casts it to the type of the field it fills. Only the first failure is
    // recorded, so Error names the first missing function and not the last.
    const auto Proc = [&](auto& Entry, const char* Name) {
      Entry = reinterpret_cast<std::remove_reference_t<decltype(Entry)>>(GetDynProc(Lib, Name));
      if (!Entry && A.Error.empty()) A.Error = "The mail library cannot be loaded: " + DynLibError();
    };
    Proc(A.GlobalInit, "curl_global_init");
    Proc(A.EasyInit, "curl_easy_init");
    Proc(A.EasySetopt, "curl_easy_setopt");
    Proc(A.EasyPerform, "curl_easy_perform");
    Proc(A.EasyCleanup, "curl_easy_cleanup");
    Proc(A.EasyStrerror, "curl_easy_strerror");
    Proc(A.SlistAppend, "curl_slist_append");
    Proc(A.SlistFreeAll, "curl_slist_free_all");
    // Once per process, before the first handle.
    if (A.Error.empty()) A.GlobalInit(CURL_GLOBAL_DEFAULT);
    return A;
  }();
  return Api;
}

// The entry points; ESmtpError when the library is not there.
const TSmtpCurl& SmtpCurl() {
  const TSmtpCurl& Api = SmtpCurlLoaded();
  if (!Api.Error.empty()) throw ESmtpError(Api.Error);
  return Api;
}

// Header values never carry line breaks (no header can be smuggled in).
String SmtpOneLine(const String& S) {
  String Out;
  for (char C : S) Out += (C == '\r' || C == '\n') ? ' ' : C;
  return Out;
}

// Tells whether a header value can go out as it stands. Control characters other than tab count as
// not plain, so EncodeMailHeader wraps them in an encoded word too.
bool SmtpIsAscii(const String& S) {
  for (unsigned char C : S)
    if (C >= 0x80 || (C < 0x20 && C != '\t')) return false;
  return true;
}

String SmtpBase64(const String& In) {
  static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  String Out;
  size_t I = 0;
  // Written as I + 2 < size because size - 2 would wrap around for inputs shorter than two bytes.
  // Each round turns three bytes into one 24-bit number and then four 6-bit digits.
  for (; I + 2 < In.size(); I += 3) {
    const unsigned V = (static_cast<unsigned char>(In[I]) << 16) | (static_cast<unsigned char>(In[I + 1]) << 8) |
                       static_cast<unsigned char>(In[I + 2]);
    Out += Alphabet[V >> 18];
    Out += Alphabet[(V >> 12) & 63];
    Out += Alphabet[(V >> 6) & 63];
    Out += Alphabet[V & 63];
  }
  // One or two bytes are left and are padded to a full group of four: "M" gives "TQ==" and "Ma"
  // gives "TWE=".
  if (I < In.size()) {
    unsigned V = static_cast<unsigned char>(In[I]) << 16;
    if (I + 1 < In.size()) V |= static_cast<unsigned char>(In[I + 1]) << 8;
    Out += Alphabet[V >> 18];
    Out += Alphabet[(V >> 12) & 63];
    Out += I + 1 < In.size() ? Alphabet[(V >> 6) & 63] : '=';
    Out += '=';
  }
  return Out;
}

// The day and month names come from fixed English tables, since mail dates must not follow the
// program's locale. The time is taken in UTC, which is why the zone can be the constant +0000.
String SmtpDateNow() {
  static const char* Days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t Now = std::time(nullptr);
  std::tm T{};
  gmtime_r(&Now, &T);
  char Buf[64];
  std::snprintf(Buf, sizeof Buf, "%s, %d %s %d %02d:%02d:%02d +0000", Days[T.tm_wday], T.tm_mday, Months[T.tm_mon],
                T.tm_year + 1900, T.tm_hour, T.tm_min, T.tm_sec);
  return Buf;
}

String SmtpNewMessageId(const String& From) {
  const String Address = vantrel::ui::MailAddressOf(From);
  const size_t At = Address.rfind('@');
  // The part after the last @ becomes the right side of the id. Without an @, or with nothing
  // after it, "localhost" stands in so that the id keeps its form.
  const String Domain = At == String::npos || At + 1 >= Address.size() ? "localhost" : Address.substr(At + 1);
  std::random_device Rd;
  char Buf[64];
  std::snprintf(Buf, sizeof Buf, "%08x%08x.%lld", Rd(), Rd(), static_cast<long long>(std::time(nullptr)));
  return "<" + String(Buf) + "@" + Domain + ">";
}

// The read position in a message being sent. Text is borrowed: the string must stay alive and
// unchanged until the transfer ends.
struct SmtpUpload {
  const String* Text;
  size_t Pos = 0;
};

// libcurl calls this repeatedly for the next piece of the message. Pos never passes the end of the
// text, so once everything is handed over N is 0, which libcurl takes as the end of the upload.
size_t SmtpRead(char* Buffer, size_t Size, size_t Count, void* User) {
  auto* U = static_cast<SmtpUpload*>(User);
  const size_t N = std::min(Size * Count, U->Text->size() - U->Pos);
  std::memcpy(Buffer, U->Text->data() + U->Pos, N);
  U->Pos += N;
  return N;
}

// Frees a recipient list when it goes.
struct SmtpSlist {
  curl_slist* List = nullptr;
  ~SmtpSlist() {
    if (List) SmtpCurl().SlistFreeAll(List);
  }
};

// Prefers the detailed text libcurl wrote into the error buffer; when that is empty, the general
// text for the code is used.
[[noreturn]] void SmtpFail(CURLcode Code, const char* ErrorBuffer) {
  throw ESmtpError(ErrorBuffer && *ErrorBuffer ? String(ErrorBuffer) : String(SmtpCurl().EasyStrerror(Code)));
}

}  // namespace

namespace vantrel::ui {

// Takes what stands between the last < and the last > after it, or the whole string if there is no
// such pair, and trims blanks. "Name <>" gives an empty string, which Send treats as no address.
String MailAddressOf(const String& Mailbox) {
  const size_t Open = Mailbox.rfind('<');
  const size_t Close = Mailbox.rfind('>');
  String A = (Open != String::npos && Close != String::npos && Close > Open) ? Mailbox.substr(Open + 1, Close - Open - 1)
                                                                            : Mailbox;
  while (!A.empty() && (A.front() == ' ' || A.front() == '\t')) A.erase(0, 1);
  while (!A.empty() && (A.back() == ' ' || A.back() == '\t' || A.back() == '\r' || A.back() == '\n')) A.pop_back();
  return A;
}

String EncodeMailHeader(const String& Text) {
  const String Line = SmtpOneLine(Text);
  if (SmtpIsAscii(Line)) return Line;
  // Encoded words of whole characters, each short enough for a header line.
  String Out, Chunk;
  // Writes the collected bytes as one encoded word. Words are joined by CR LF and a blank, which
  // folds the header; a reader drops that white space between neighbouring encoded words, so the
  // text joins up again.
  auto Flush = [&] {
    if (Chunk.empty()) return;
    if (!Out.empty()) Out += "\r\n ";
    Out += "=?UTF-8?B?" + SmtpBase64(Chunk) + "?=";
    Chunk.clear();
  };
  for (size_t I = 0; I < Line.size();) {
    size_t Len = 1;
    // The lead byte of a UTF-8 character tells its length, so a character is never split between
    // two encoded words. A sequence cut off at the end of the text is clamped to the bytes that
    // are there.
    const unsigned char C = static_cast<unsigned char>(Line[I]);
    if (C >= 0xF0) Len = 4;
    else if (C >= 0xE0) Len = 3;
    else if (C >= 0xC0) Len = 2;
    Len = std::min(Len, Line.size() - I);
    // 45 bytes become 60 base64 characters, and with the 12 characters of framing the word has 72,
    // under the limit of 75. With 44 bytes collected, a two-byte character starts a new word.
    if (Chunk.size() + Len > 45) Flush();
    Chunk.append(Line, I, Len);
    I += Len;
  }
  Flush();
  return Out;
}

String EncodeQuotedPrintable(const TStrings& Lines) {
  static const char Hex[] = "0123456789ABCDEF";
  String Out;
  for (Integer L = 0; L < Lines.Count(); ++L) {
    // A line of the list may itself hold line breaks: each becomes a line.
    const String Text = Lines.Get(L);
    size_t Start = 0;
    for (;;) {
      size_t End = Text.find_first_of("\r\n", Start);
      const String Line = Text.substr(Start, End == String::npos ? String::npos : End - Start);
      String Encoded;
      // Characters written since the last break, counted after encoding: an escaped byte counts as
      // three.
      size_t Width = 0;
      for (size_t I = 0; I < Line.size(); ++I) {
        const unsigned char C = static_cast<unsigned char>(Line[I]);
        const bool Last = I + 1 == Line.size();
        String Piece;
        if ((C == ' ' || C == '\t') && Last)
          Piece = {'=', Hex[C >> 4], Hex[C & 15]};  // trailing blanks would be lost on the way
        else if (C == '=' || C >= 0x7F || (C < 0x20 && C != '\t') || (C == '.' && Width == 0))
          Piece = {'=', Hex[C >> 4], Hex[C & 15]};
        else
          Piece = String(1, static_cast<char>(C));
        // Room is kept for the "=" of the soft break, so a line has at most 76 characters. At
        // Width 73 a three-character escape would make 76, so the break comes first and the escape
        // stays whole.
        if (Width + Piece.size() > 75) {
          Encoded += "=\r\n";
          Width = 0;
        }
        Encoded += Piece;
        Width += Piece.size();
      }
      Out += Encoded + "\r\n";
      if (End == String::npos) break;
      // CR LF counts as one break, a lone CR or LF as one each. In "a\r\nb" End is 1 and the next
      // line starts at 3.
      Start = End + ((Text[End] == '\r' && End + 1 < Text.size() && Text[End + 1] == '\n') ? 2 : 1);
    }
  }
  return Out;
}

// Puts the headers and the encoded body together. Date and id are passed in, so the same arguments
// give the same text.
String BuildMailText(const TMailMessage& Message, const String& Date, const String& MessageId) {
  String To;
  for (Integer I = 0; I < Message.Recipients()->Count(); ++I) {
    const String R = SmtpOneLine(Message.Recipients()->Get(I));
    if (R.empty()) continue;
    if (!To.empty()) To += ", ";
    To += R;
  }
  String Text = "Date: " + Date + "\r\n";
  Text += "From: " + SmtpOneLine(Message.From) + "\r\n";
  if (!Message.ReplyTo.empty()) Text += "Reply-To: " + SmtpOneLine(Message.ReplyTo) + "\r\n";
  Text += "To: " + To + "\r\n";
  Text += "Subject: " + EncodeMailHeader(Message.Subject) + "\r\n";
  Text += "Message-ID: " + SmtpOneLine(MessageId) + "\r\n";
  Text += "MIME-Version: 1.0\r\n";
  Text += "Content-Type: text/plain; charset=UTF-8\r\n";
  // The second CR LF makes the empty line that ends the headers; everything after it is body.
  Text += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
  Text += EncodeQuotedPrintable(*Message.Body());
  return Text;
}

SmtpSecurity PlanSmtpSecurity(const String& Url, bool HasCredentials) {
  String Scheme = Url.substr(0, Url.find("://"));
  for (char& C : Scheme) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  if (Url.find("://") == String::npos || (Scheme != "smtp" && Scheme != "smtps")) return {CURLUSESSL_NONE, false, false};
  if (Scheme == "smtps") return {CURLUSESSL_ALL, HasCredentials, true};
  // Plain SMTP: STARTTLS when offered; demanded when a login is to be sent.
  return {HasCredentials ? CURLUSESSL_ALL : CURLUSESSL_TRY, HasCredentials, true};
}

}  // namespace vantrel::ui

TMailMessage::TMailMessage() : FRecipients(std::make_unique<TStringList>()), FBody(std::make_unique<TStringList>()) {}
TMailMessage::~TMailMessage() = default;

TSmtpClient::TSmtpClient() {}
TSmtpClient::~TSmtpClient() { Disconnect(); }

void TSmtpClient::Connect() {
  // An existing handle keeps the Url, login and timeouts it was made with. Changes to those fields
  // take effect only after Disconnect.
  if (FCurl) return;
  const bool HasCredentials = !Username.empty() || !Password.empty();
  const vantrel::ui::SmtpSecurity Plan = vantrel::ui::PlanSmtpSecurity(Url, HasCredentials);
  if (!Plan.Supported) throw ESmtpError("Not an SMTP address: " + Url);
  const TSmtpCurl& Curl = SmtpCurl();
  // Makes a handle with the settings that the probe and the sending handle share. Numeric options
  // are passed as long because a variadic call does not convert them.
  auto NewHandle = [&] {
    CURL* H = Curl.EasyInit();
    if (!H) throw ESmtpError("Out of memory");
    Curl.EasySetopt(H, CURLOPT_URL, Url.c_str());
    Curl.EasySetopt(H, CURLOPT_NOSIGNAL, 1L);
    Curl.EasySetopt(H, CURLOPT_USE_SSL, Plan.UseSsl);
    // At least 1 ms, since libcurl reads 0 as its default for connecting and as no limit at all
    // for the whole transfer.
    Curl.EasySetopt(H, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(ConnectTimeout, 1)));
    Curl.EasySetopt(H, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(Timeout, 1)));
    if (Plan.Login) {
      Curl.EasySetopt(H, CURLOPT_USERNAME, Username.c_str());
      Curl.EasySetopt(H, CURLOPT_PASSWORD, Password.c_str());
    }
    return H;
  };
  // Reach the server now (greeting, STARTTLS, login) so that a wrong address or a
  // refused login shows at once.
  CURL* Probe = NewHandle();
  char Error[CURL_ERROR_SIZE] = {};
  Curl.EasySetopt(Probe, CURLOPT_ERRORBUFFER, Error);
  Curl.EasySetopt(Probe, CURLOPT_CONNECT_ONLY, 1L);
  const CURLcode Rc = Curl.EasyPerform(Probe);
  // Freed before the check so that the exception does not leak it. The error text is in the local
  // buffer and outlives the handle.
  Curl.EasyCleanup(Probe);
  if (Rc != CURLE_OK) SmtpFail(Rc, Error);
  // A separate handle, because one set to connect only carries no mail. FCurl is set last, so
  // after a failed probe Connected stays false.
  CURL* C = NewHandle();
  FCurl = C;
}

void TSmtpClient::Send(const TMailMessage& Message) {
  Connect();
  const TSmtpCurl& Curl = SmtpCurl();
  CURL* C = static_cast<CURL*>(FCurl);
  const String From = vantrel::ui::MailAddressOf(Message.From);
  if (From.empty()) throw ESmtpError("The message has no sender");
  // Owns the list on every way out, exceptions included. libcurl does not copy the list, so it has
  // to live until the transfer is over.
  SmtpSlist Rcpt;
  for (Integer I = 0; I < Message.Recipients()->Count(); ++I) {
    const String A = vantrel::ui::MailAddressOf(Message.Recipients()->Get(I));
    if (A.empty()) continue;
    // On failure the append returns null and leaves the old list intact; going through Next keeps
    // that list in Rcpt to be freed.
    curl_slist* Next = Curl.SlistAppend(Rcpt.List, ("<" + A + ">").c_str());
    if (!Next) throw ESmtpError("Out of memory");
    Rcpt.List = Next;
  }
  if (!Rcpt.List) throw ESmtpError("The message has no recipient");
  const String Text = vantrel::ui::BuildMailText(Message, SmtpDateNow(), SmtpNewMessageId(Message.From));
  SmtpUpload Upload{&Text};
  char Error[CURL_ERROR_SIZE] = {};
  const String MailFrom = "<" + From + ">";
  Curl.EasySetopt(C, CURLOPT_MAIL_FROM, MailFrom.c_str());
  Curl.EasySetopt(C, CURLOPT_MAIL_RCPT, Rcpt.List);
  Curl.EasySetopt(C, CURLOPT_READFUNCTION, SmtpRead);
  Curl.EasySetopt(C, CURLOPT_READDATA, &Upload);
  Curl.EasySetopt(C, CURLOPT_UPLOAD, 1L);
  Curl.EasySetopt(C, CURLOPT_ERRORBUFFER, Error);
  const CURLcode Rc = Curl.EasyPerform(C);
  // Nothing of this message stays with the handle.
  Curl.EasySetopt(C, CURLOPT_MAIL_RCPT, nullptr);
  // Upload and Error are locals of this call while the handle lives on, so its pointers to them
  // are cleared before any throw or return.
  Curl.EasySetopt(C, CURLOPT_READDATA, nullptr);
  Curl.EasySetopt(C, CURLOPT_ERRORBUFFER, nullptr);
  // A failed send keeps the handle, so the next Send uses it again without a new probe.
  if (Rc != CURLE_OK) SmtpFail(Rc, Error);
}

void TSmtpClient::Disconnect() {
  if (!FCurl) return;
  SmtpCurl().EasyCleanup(static_cast<CURL*>(FCurl));
  FCurl = nullptr;
}
