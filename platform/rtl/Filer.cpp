// The writer and reader of defined properties. Integers are stored little-endian after
// their tag; a string (a property's name too) is its tag, its byte length as a 32-bit
// integer and its UTF-8 bytes.
#include "platform/rtl/Filer.h"

#include <cstdint>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Utf8.h"

namespace {

const char* const FilerInvalidValueText = "Invalid property value";

void FilerPutLittleEndian(Byte* Out, uint32_t Value, Integer Size) {
  for (Integer I = 0; I < Size; ++I) Out[I] = static_cast<Byte>(Value >> (8 * I));
}

uint32_t FilerGetLittleEndian(const Byte* In, Integer Size) {
  uint32_t Value = 0;
  for (Integer I = 0; I < Size; ++I) Value |= static_cast<uint32_t>(In[I]) << (8 * I);
  return Value;
}

}  // namespace

void TWriter::WriteProperties(TPersistent& Instance) {
  Instance.DefineProperties(*this);
  WriteValue(vaNull);
}

void TWriter::DefineProperty(const String& Name, const TReaderProc&, const TWriterProc& WriteData, Boolean HasData) {
  if (!HasData || !WriteData) return;
  WriteString(Name);
  WriteData(*this);
}

void TWriter::WriteValue(TValueType Value) {
  const Byte Tag = Value;
  WriteBytes(&Tag, 1);
}

void TWriter::WriteInteger(Integer Value) {
  TValueType Tag = vaInt32;
  Integer Size = 4;
  if (Value >= INT8_MIN && Value <= INT8_MAX)
    Tag = vaInt8, Size = 1;
  else if (Value >= INT16_MIN && Value <= INT16_MAX)
    Tag = vaInt16, Size = 2;
  Byte Bytes[4];
  FilerPutLittleEndian(Bytes, static_cast<uint32_t>(Value), Size);
  WriteValue(Tag);
  WriteBytes(Bytes, Size);
}

void TWriter::WriteString(const String& Value) {
  if (Value.size() > static_cast<size_t>(INT32_MAX)) throw EWriteError("Stream write error");
  Byte Length[4];
  FilerPutLittleEndian(Length, static_cast<uint32_t>(Value.size()), 4);
  WriteValue(vaString);
  WriteBytes(Length, 4);
  WriteBytes(Value.data(), static_cast<Integer>(Value.size()));
}

void TReader::ReadProperties(TPersistent& Instance) {
  while (!EndOfList()) {
    FPropName = ReadString();
    FFound = false;
    Instance.DefineProperties(*this);
    if (!FFound) throw EReadError(Format("Property %s does not exist", {FPropName}));
  }
  ReadValue();
}

void TReader::DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc&, Boolean) {
  if (FFound || !ReadData || !SameText(Name, FPropName)) return;
  // Marked before reading: a second definition under the same name reads nothing.
  FFound = true;
  ReadData(*this);
}

TValueType TReader::ReadValue() {
  Byte Tag = 0;
  ReadBytes(&Tag, 1);
  if (Tag > vaString) throw EReadError(FilerInvalidValueText);
  return static_cast<TValueType>(Tag);
}

TValueType TReader::NextValue() {
  const TValueType Value = ReadValue();
  FStream.Seek(-1, soCurrent);
  return Value;
}

void TReader::CheckValue(TValueType Expected) {
  if (ReadValue() != Expected) throw EReadError(FilerInvalidValueText);
}

Integer TReader::ReadInteger() {
  Integer Size;
  switch (ReadValue()) {
    case vaInt8: Size = 1; break;
    case vaInt16: Size = 2; break;
    case vaInt32: Size = 4; break;
    default: throw EReadError(FilerInvalidValueText);
  }
  Byte Bytes[4];
  ReadBytes(Bytes, Size);
  const uint32_t Raw = FilerGetLittleEndian(Bytes, Size);
  // The sign of the stored width carries over.
  if (Size == 1) return static_cast<int8_t>(Raw);
  if (Size == 2) return static_cast<int16_t>(Raw);
  return static_cast<int32_t>(Raw);
}

String TReader::ReadString() {
  CheckValue(vaString);
  Byte Length[4];
  ReadBytes(Length, 4);
  const uint32_t Size = FilerGetLittleEndian(Length, 4);
  // A length beyond what is left is a damaged stream, not a reason to reserve memory.
  if (Size > static_cast<uint64_t>(FStream.Size() - FStream.Position())) throw EReadError("Stream read error");
  String Value(Size, '\0');
  ReadBytes(Value.data(), static_cast<Integer>(Size));
  return Value;
}
