// The settings store: one file of sections named by key path ("HKEY_CURRENT_USER\Software\..")
// holding lines name=type:data. Names and string data are percent-encoded where a character
// would break the line format. Every operation reads the file afresh; changes are made under
// an advisory lock and written atomically.
#include "platform/rtl/Registry.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileKind.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysEnv.h"
#include "platform/rtl/Utf8.h"

namespace {

// Keeps a tree of keys and typed values in one text file and offers it through a registry-like
// object. RegStore is the file in memory: Load parses it and Text writes it out. TRegistry itself
// holds a root, the path of the open key and flags, so an open key is a remembered path and not a
// handle. Reads load a fresh RegStore; changes go through Modify, which locks, loads, runs a
// callback and saves only if the callback returns true. Values can be read or written only after a
// key has been opened.
constexpr const char* SInvalidRegType = "Invalid data type for '%s'";
constexpr const char* SRegGetDataFailed = "Failed to get data for '%s'";
constexpr const char* SRegSetDataFailed = "Failed to set data for '%s'";
constexpr const char* SRegCreateFailed = "Failed to create key %s";

struct RegValue {
  String Name;
  TRegDataType Type = rdUnknown;
  String Data;  // text for strings, the bytes for binary, decimal text for integers
};

struct RegKey {
  String Path;  // root name and key names joined by '\'
  std::vector<RegValue> Values;

  // The pointer leads into Values and holds only until an element is added or removed.
  RegValue* Find(const String& Name) {
    for (auto& V : Values)
      if (SameText(V.Name, Name)) return &V;
    return nullptr;
  }
};

// These are the characters Load gives a meaning to, and '%' itself: a literal "%41" is stored as
// "%2541", so it does not come back as "A".
bool Special(char C) {
  return C == '%' || C == '=' || C == '[' || C == ']' || C == ';' || C == '\r' || C == '\n' ||
         C == '\0';
}

String Encode(const String& S) {
  String R;
  for (char C : S) {
    if (Special(C)) R += "%" + IntToHex(static_cast<unsigned char>(C), 2);
    else R += C;
  }
  return R;
}

String Decode(const String& S) {
  String R;
  for (size_t i = 0; i < S.size(); ++i) {
    Integer V;
    // A '%' without two hex digits behind it is kept as an ordinary character, so hand-written
    // text such as "100%" survives.
    if (S[i] == '%' && i + 2 < S.size() && TryStrToInt("$" + S.substr(i + 1, 2), V)) {
      R += static_cast<char>(V);
      i += 2;
    } else {
      R += S[i];
    }
  }
  return R;
}

String HexBytes(const String& Bytes) {
  String R;
  // The cast keeps bytes above 127 from widening to negative numbers where char is signed.
  for (char C : Bytes) R += IntToHex(static_cast<unsigned char>(C), 2);
  return R;
}

// Stops at the first pair that is not hexadecimal and ignores an odd digit at the end: "0A1"
// yields the single byte 0A.
String UnhexBytes(const String& Hex) {
  String R;
  for (size_t i = 0; i + 1 < Hex.size(); i += 2) {
    Integer V;
    if (!TryStrToInt("$" + Hex.substr(i, 2), V)) break;
    R += static_cast<char>(V);
  }
  return R;
}

}  // namespace

namespace vantrel::rtl::detail {

class RegStore {
 public:
  // Reads the file; a missing file is an empty store, while a folder or a pipe in its place
  // cannot be read.
  void Load(const String& FileName) {
    FKeys.clear();
    if (!vantrel::rtl::PathExists(FileName)) return;
    TStringList Lines;
    try {
      Lines.LoadFromFile(FileName);
    } catch (const EStreamError& E) {
      throw ERegistryException(E.Message());
    }
    RegKey* Cur = nullptr;
    for (Integer i = 0; i < Lines.Count(); ++i) {
      const String L = Lines[i];
      if (L.empty() || L[0] == ';') continue;
      if (L.size() >= 2 && L.front() == '[' && L.back() == ']') {
        // Create may reallocate FKeys, so Cur is taken afresh at each section and must not be kept
        // across another Create. A section that appears twice yields the same key, and its values
        // are merged.
        Cur = Create(Decode(L.substr(1, L.size() - 2)));
        continue;
      }
      const size_t Eq = L.find('=');
      // Lines before the first section and lines without '=' are skipped. Splitting at the first
      // '=' works because Encode escapes that character in names.
      if (!Cur || Eq == String::npos) continue;
      RegValue V;
      V.Name = Decode(L.substr(0, Eq));
      const String Typed = L.substr(Eq + 1);
      // The first colon ends the type word; later ones belong to the data, as in "sz:C:\Temp".
      const size_t Colon = Typed.find(':');
      const String Type = Colon == String::npos ? String() : Typed.substr(0, Colon);
      const String Data = Colon == String::npos ? Typed : Typed.substr(Colon + 1);
      if (Type == "sz") {
        V.Type = rdString;
        V.Data = Decode(Data);
      } else if (Type == "expand_sz") {
        V.Type = rdExpandString;
        V.Data = Decode(Data);
      } else if (Type == "dword") {
        V.Type = rdInteger;
        V.Data = Data;
      } else if (Type == "hex") {
        V.Type = rdBinary;
        V.Data = UnhexBytes(Data);
      } else {
        V.Type = rdUnknown;
        // The whole text after '=' is kept, type word included, so that Text can write a value of
        // an unfamiliar type back unchanged.
        V.Data = Typed;
      }
      // Of several lines with the same name in a key, the first one wins.
      if (!Cur->Find(V.Name)) Cur->Values.push_back(std::move(V));
    }
  }

  // The inverse of Load. It writes only what Load has put into FKeys, so comment lines do not
  // survive a save. Integers need no encoding because they are held as decimal text.
  String Text() const {
    String R;
    for (const auto& K : FKeys) {
      R += "[" + Encode(K.Path) + "]\n";
      for (const auto& V : K.Values) {
        R += Encode(V.Name) + "=";
        switch (V.Type) {
          case rdString: R += "sz:" + Encode(V.Data); break;
          case rdExpandString: R += "expand_sz:" + Encode(V.Data); break;
          case rdInteger: R += "dword:" + V.Data; break;
          case rdBinary: R += "hex:" + HexBytes(V.Data); break;
          default: R += V.Data; break;
        }
        R += "\n";
      }
      R += "\n";
    }
    return R;
  }

  // The pointer leads into FKeys; a later Create or Delete can make it invalid.
  RegKey* Find(const String& Path) {
    for (auto& K : FKeys)
      if (SameText(K.Path, Path)) return &K;
    return nullptr;
  }

  // A key exists when it was created or a key below it exists.
  bool Exists(const String& Path) {
    if (Path.find('\\') == String::npos) return true;  // a root key
    // The trailing backslash limits the match to real descendants: "Software\App" must not be
    // found through "Software\Apple".
    const String Prefix = Path + "\\";
    for (const auto& K : FKeys)
      if (SameText(K.Path, Path) || StartsText(Prefix, K.Path)) return true;
    return false;
  }

  // Creates the key and every key above it.
  RegKey* Create(const String& Path) {
    // Walks the path one backslash at a time. For "HKEY_CURRENT_USER\Software\App" it adds
    // "HKEY_CURRENT_USER" and "HKEY_CURRENT_USER\Software" where they are missing, and then the
    // full path.
    size_t P = Path.find('\\');
    while (P != String::npos) {
      if (!Find(Path.substr(0, P))) FKeys.push_back(RegKey{Path.substr(0, P), {}});
      P = Path.find('\\', P + 1);
    }
    if (RegKey* K = Find(Path)) return K;
    FKeys.push_back(RegKey{Path, {}});
    return &FKeys.back();
  }

  bool Delete(const String& Path) {
    // Removes the key together with its whole subtree. The result tells whether anything went, and
    // DeleteKey uses it to decide whether the file must be rewritten.
    const String Prefix = Path + "\\";
    const size_t Before = FKeys.size();
    std::erase_if(FKeys, [&](const RegKey& K) { return SameText(K.Path, Path) || StartsText(Prefix, K.Path); });
    return FKeys.size() != Before;
  }

  std::vector<String> SubKeyNames(const String& Path) {
    std::vector<String> R;
    const String Prefix = Path + "\\";
    for (const auto& K : FKeys) {
      if (!StartsText(Prefix, K.Path)) continue;
      const String Rest = K.Path.substr(Prefix.size());
      // Only the first name below Path counts: "App\Ui" and "App" both yield "App", which is why
      // names already collected are filtered out.
      const String Name = Rest.substr(0, Rest.find('\\'));
      if (std::none_of(R.begin(), R.end(), [&](const String& N) { return SameText(N, Name); }))
        R.push_back(Name);
    }
    return R;
  }

 private:
  std::vector<RegKey> FKeys;  // in file order; few keys, so lookups are linear
};

}  // namespace vantrel::rtl::detail

namespace {

using vantrel::rtl::detail::RegStore;

// Holds an exclusive advisory lock next to the store while a change is read, made and written.
class StoreLock {
 public:
  explicit StoreLock(const String& FileName) {
    // The lock is taken on a file of its own, so it does not depend on which file currently
    // carries the store's name. O_CLOEXEC keeps a program started meanwhile from inheriting the
    // descriptor and holding the lock on.
    FFd = ::open((FileName + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (FFd >= 0)
      while (::flock(FFd, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~StoreLock() {
    // Closing the descriptor gives up the lock, so no separate unlock call is needed.
    if (FFd >= 0) ::close(FFd);
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

 private:
  int FFd = -1;
};

String RootName(HKEY Root) {
  switch (Root) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS: return "HKEY_USERS";
    default: return "HKEY_" + IntToHex(static_cast<UInt64>(Root), 8);
  }
}

// Key names joined by '\', empty names dropped.
String NormalizePath(const String& Path) {
  // "\Software\\App\" becomes "Software\App". Stored paths have this one form, which the
  // comparisons and prefix tests in RegStore rely on.
  String R;
  size_t i = 0;
  while (i <= Path.size()) {
    size_t j = Path.find('\\', i);
    if (j == String::npos) j = Path.size();
    if (j > i) {
      if (!R.empty()) R += '\\';
      R += Path.substr(i, j - i);
    }
    // Steps past the separator. After the last name j equals the length, so i exceeds it and the
    // loop ends.
    i = j + 1;
  }
  return R;
}

}  // namespace

TRegistry::TRegistry() = default;

// Only clears the remembered path; there is nothing to flush, as each change is saved when it is
// made.
TRegistry::~TRegistry() { CloseKey(); }

String TRegistry::StoreFileName() {
  String Config = GetEnvironmentVariable("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored as if unset, and ".config" below HOME is used. With HOME
  // empty too the result is empty, and Modify then refuses to write.
  if (Config.empty() || Config[0] != '/') {
    const String Home = GetEnvironmentVariable("HOME");
    if (Home.empty()) return String();
    Config = IncludeTrailingPathDelimiter(Home) + ".config";
  }
  return IncludeTrailingPathDelimiter(Config) + "vantrel/registry.ini";
}

void TRegistry::SetRootKey(HKEY Value) {
  if (Value == FRootKey) return;
  // The open path belongs to the old root and would name a different key under the new one.
  CloseKey();
  FRootKey = Value;
}

// The store path of Key: from the root when Key starts with '\' or no key is open, else
// below the open key. "" means the root itself.
String TRegistry::FullPath(const String& Key) const {
  const bool Relative = Key.empty() || Key[0] != '\\';
  String Rel = NormalizePath(Key);
  // With "Software\App" open, "Ui" gives "Software\App\Ui" and "\Ui" gives "Ui". An empty Key
  // gives the open key itself.
  if (Relative && FKeyOpen && !FCurrentPath.empty()) Rel = Rel.empty() ? FCurrentPath : FCurrentPath + "\\" + Rel;
  return Rel;
}

namespace {
String StorePath(HKEY Root, const String& Rel) {
  return Rel.empty() ? RootName(Root) : RootName(Root) + "\\" + Rel;
}
}  // namespace

// The path is resolved while the old key is still open, because Key may be relative to it. On
// failure the old key stays open.
bool TRegistry::OpenKey(const String& Key, bool CanCreate) {
  const String Rel = FullPath(Key);
  if (CanCreate && !Rel.empty()) {
    try {
      // Rel is already complete. The leading backslash stops FullPath from putting the open key in
      // front of it a second time.
      CreateKey("\\" + Rel);
    } catch (const ERegistryException&) {
      return false;
    }
  } else if (!KeyExists("\\" + Rel)) {
    return false;
  }
  CloseKey();
  FCurrentPath = Rel;
  FKeyOpen = true;
  FReadOnly = false;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const String& Key) {
  if (!OpenKey(Key, false)) return false;
  // Must follow OpenKey, which resets the flag. CheckWritable then rejects value writes and
  // deletions until another key is opened or this one is closed.
  FReadOnly = true;
  return true;
}

void TRegistry::CloseKey() {
  FKeyOpen = false;
  FReadOnly = false;
  FCurrentPath.clear();
}

bool TRegistry::KeyExists(const String& Key) {
  RegStore Store;
  Load(Store);
  return Store.Exists(StorePath(FRootKey, FullPath(Key)));
}


String TRegistry::OpenPath() const { return StorePath(FRootKey, FCurrentPath); }

// Reading takes no lock and relies on a save replacing the file as a whole.
void TRegistry::Load(RegStore& Store) const { Store.Load(StoreFileName()); }

void TRegistry::Modify(const String& Name, const std::function<bool(RegStore&)>& Change) {
  const String File = StoreFileName();
  // The folder has to exist before StoreLock can create its lock file there.
  if (File.empty() || !ForceDirectories(ExtractFileDir(File)))
    throw ERegistryException(Format(SRegSetDataFailed, {Name}));
  // The lock comes before the load, so that two processes cannot both start from the same contents
  // and the later save undo the earlier one. It is held until the function returns, past the save.
  StoreLock Lock(File);
  RegStore Store;
  Store.Load(File);
  // A false result means nothing changed; the file is then left alone.
  if (!Change(Store)) return;
  try {
    vantrel::rtl::SaveFileAtomically(File, Store.Text(), BeforeCommitHook);
  } catch (const EStreamError&) {
    throw ERegistryException(Format(SRegSetDataFailed, {Name}));
  }
}

bool TRegistry::CreateKey(const String& Key) {
  const String Path = StorePath(FRootKey, FullPath(Key));
  try {
    Modify(Key, [&](RegStore& Store) {
      // Looks for the key's own entry and not with Exists. An existing key is no error: CreateKey
      // still returns true, without a rewrite.
      if (Store.Find(Path)) return false;
      Store.Create(Path);
      return true;
    });
  } catch (const ERegistryException&) {
    // Modify reports failures as failed data writes, so the text is replaced by the one for
    // creating a key.
    throw ERegistryException(Format(SRegCreateFailed, {Key}));
  }
  return true;
}

bool TRegistry::DeleteKey(const String& Key) {
  const String Rel = FullPath(Key);
  if (Rel.empty()) return false;  // a root key cannot go
  const String Path = StorePath(FRootKey, Rel);
  bool Deleted = false;
  Modify(Key, [&](RegStore& Store) { return Deleted = Store.Delete(Path); });
  // Closes the open key if it was the deleted one or lay below it; otherwise a later WriteValue
  // would bring the path back through Create.
  if (Deleted && FKeyOpen && (SameText(FCurrentPath, Rel) || StartsText(Rel + "\\", FCurrentPath)))
    CloseKey();
  return Deleted;
}

bool TRegistry::HasSubKeys() {
  RegStore Store;
  Load(Store);
  return !Store.SubKeyNames(OpenPath()).empty();
}

void TRegistry::GetKeyNames(TStrings& Strings) {
  RegStore Store;
  Load(Store);
  // Cleared only after loading, so a store that cannot be read raises with the caller's list still
  // intact.
  Strings.Clear();
  if (!FKeyOpen) return;
  for (const String& N : Store.SubKeyNames(OpenPath())) Strings.Add(N);
}

void TRegistry::GetValueNames(TStrings& Strings) {
  RegStore Store;
  Load(Store);
  Strings.Clear();
  if (!FKeyOpen) return;
  if (auto* K = Store.Find(OpenPath()))
    for (const auto& V : K->Values) Strings.Add(V.Name);
}

// The common path of the value readers. False means that no key is open, the key has gone from the
// file, or the name is missing; Type and Data are then not touched.
bool TRegistry::ReadValue(const String& Name, TRegDataType& Type, String& Data) const {
  if (!FKeyOpen) return false;
  RegStore Store;
  Load(Store);
  auto* K = Store.Find(OpenPath());
  auto* V = K ? K->Find(Name) : nullptr;
  if (!V) return false;
  Type = V->Type;
  Data = V->Data;
  return true;
}

bool TRegistry::ValueExists(const String& Name) {
  TRegDataType T;
  String D;
  return ReadValue(Name, T, D);
}

TRegDataType TRegistry::GetDataType(const String& Name) {
  TRegDataType T = rdUnknown;
  String D;
  return ReadValue(Name, T, D) ? T : rdUnknown;
}

Integer TRegistry::GetDataSize(const String& Name) {
  TRegDataType T;
  String D;
  if (!ReadValue(Name, T, D)) return -1;
  switch (T) {
    case rdString:
    // One more than the text, for a terminating zero, so a buffer of this size also has room for
    // it.
    case rdExpandString: return static_cast<Integer>(D.size()) + 1;
    case rdInteger: return 4;
    default: return static_cast<Integer>(D.size());
  }
}

void TRegistry::CheckWritable(const String& Name) const {
  if (!FKeyOpen || FReadOnly) throw ERegistryException(Format(SRegSetDataFailed, {Name}));
}

void TRegistry::WriteValue(const String& Name, TRegDataType Type, const String& Data) {
  CheckWritable(Name);
  const String Path = OpenPath();
  Modify(Name, [&](RegStore& Store) {
    // Create returns the existing key, or makes it again if another process deleted it since
    // OpenKey. K stays valid because nothing else is added to FKeys before the callback returns.
    RegKey* K = Store.Create(Path);
    if (RegValue* V = K->Find(Name)) {
      V->Type = Type;
      V->Data = Data;
    } else {
      K->Values.push_back(RegValue{Name, Type, Data});
    }
    return true;
  });
}

bool TRegistry::DeleteValue(const String& Name) {
  CheckWritable(Name);
  const String Path = OpenPath();
  bool Deleted = false;
  Modify(Name, [&](RegStore& Store) {
    if (RegKey* K = Store.Find(Path)) {
      const size_t Before = K->Values.size();
      std::erase_if(K->Values, [&](const RegValue& V) { return SameText(V.Name, Name); });
      Deleted = K->Values.size() != Before;
    }
    // Returning Deleted spares the rewrite when the name was not there.
    return Deleted;
  });
  return Deleted;
}

String TRegistry::ReadString(const String& Name) {
  TRegDataType T;
  String D;
  // A missing value reads as an empty string, whereas ReadInteger and ReadBinaryData raise for it.
  // A value of another type raises here too.
  if (!ReadValue(Name, T, D)) return String();
  if (T != rdString && T != rdExpandString) throw ERegistryException(Format(SInvalidRegType, {Name}));
  return D;
}

void TRegistry::WriteString(const String& Name, const String& Value) { WriteValue(Name, rdString, Value); }

void TRegistry::WriteExpandString(const String& Name, const String& Value) {
  WriteValue(Name, rdExpandString, Value);
}

Integer TRegistry::ReadInteger(const String& Name) {
  TRegDataType T;
  String D;
  if (!ReadValue(Name, T, D)) throw ERegistryException(Format(SRegGetDataFailed, {Name}));
  Integer V;
  if (T != rdInteger) throw ERegistryException(Format(SInvalidRegType, {Name}));
  // The data is text from the file and may have been edited, so a dword that does not parse as an
  // Integer is reported as unreadable.
  if (!TryStrToInt(D, V)) throw ERegistryException(Format(SRegGetDataFailed, {Name}));
  return V;
}

void TRegistry::WriteInteger(const String& Name, Integer Value) {
  WriteValue(Name, rdInteger, IntToStr(Value));
}

// There is no boolean type in the store: any non-zero integer is true. A missing value or one of
// another type raises, as in ReadInteger.
bool TRegistry::ReadBool(const String& Name) { return ReadInteger(Name) != 0; }

void TRegistry::WriteBool(const String& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

Integer TRegistry::ReadBinaryData(const String& Name, void* Buffer, Integer BufSize) {
  TRegDataType T;
  String D;
  if (!ReadValue(Name, T, D)) throw ERegistryException(Format(SRegGetDataFailed, {Name}));
  // An rdUnknown value is allowed as well; the caller then gets the raw text after '=', type word
  // included.
  if (T != rdBinary && T != rdUnknown) throw ERegistryException(Format(SInvalidRegType, {Name}));
  // The size is checked before copying, so a buffer that is too small is left unwritten.
  // GetDataSize gives the size needed.
  if (static_cast<Integer>(D.size()) > BufSize)
    throw ERegistryException(Format(SRegGetDataFailed, {Name}));
  std::copy(D.begin(), D.end(), static_cast<char*>(Buffer));
  return static_cast<Integer>(D.size());
}

void TRegistry::WriteBinaryData(const String& Name, const void* Buffer, Integer BufSize) {
  // A negative BufSize counts as 0 and stores an empty value; cast directly to size_t it would
  // become a huge length.
  WriteValue(Name, rdBinary, String(static_cast<const char*>(Buffer), static_cast<size_t>(std::max(BufSize, 0))));
}
