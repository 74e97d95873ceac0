// Streaming of the values an object defines beyond its ordinary properties: the object
// names each such property with the procedures that read and write its value
// (TPersistent::DefineProperties); a writer puts the named values into a stream, and a
// reader hands each one back to the procedure the object registered under that name.
// Every value in the stream carries a tag saying what it is.
#pragma once

#include <functional>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Streams.h"

// The tag in front of each value: vaNull ends a list and the properties of an object.
enum TValueType : Byte { vaNull, vaList, vaInt8, vaInt16, vaInt32, vaString };

class TReader;
class TWriter;
using TReaderProc = std::function<void(TReader& Reader)>;
using TWriterProc = std::function<void(TWriter& Writer)>;

class TFiler : public TObject {
  VANTREL_CLASS(TFiler)
  explicit TFiler(TStream& Stream) : FStream(Stream) {}

  // The object this one derives from: a value equal to the ancestor's need not be written.
  TPersistent* Ancestor() const { return FAncestor; }
  void SetAncestor(TPersistent* Value) { FAncestor = Value; }
  // Called by DefineProperties for each property: the writer writes it when HasData, the
  // reader reads it when it is the one found in the stream.
  virtual void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                              Boolean HasData) = 0;

 protected:
  TStream& FStream;
  TPersistent* FAncestor = nullptr;
};

class TWriter : public TFiler {
  VANTREL_CLASS(TWriter)
  explicit TWriter(TStream& Stream) : TFiler(Stream) {}

  // Each property of Instance that has data: its name, then its values; then vaNull.
  void WriteProperties(TPersistent& Instance);
  void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      Boolean HasData) override;

  // An integer with the smallest tag that holds it.
  void WriteInteger(Integer Value);
  // UTF-8 text of any length.
  void WriteString(const String& Value);
  void WriteListBegin() { WriteValue(vaList); }
  void WriteListEnd() { WriteValue(vaNull); }

 private:
  void WriteValue(TValueType Value);
  void WriteBytes(const void* Buffer, Integer Count) { FStream.WriteBuffer(Buffer, Count); }
};

// A value of another kind than the one asked for raises EReadError "Invalid property
// value"; a stream that ends too early EReadError "Stream read error".
class TReader : public TFiler {
  VANTREL_CLASS(TReader)
  explicit TReader(TStream& Stream) : TFiler(Stream) {}

  // Reads named values up to vaNull, each through the procedure Instance defines under that
  // name (names compare without regard to ASCII case); a name Instance does not define
  // raises EReadError "Property <name> does not exist".
  void ReadProperties(TPersistent& Instance);
  void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      Boolean HasData) override;

  // The tag of the next value, left in the stream.
  TValueType NextValue();
  // The next value is vaNull (left in the stream).
  Boolean EndOfList() { return NextValue() == vaNull; }
  Integer ReadInteger();
  String ReadString();
  void ReadListBegin() { CheckValue(vaList); }
  void ReadListEnd() { CheckValue(vaNull); }

 private:
  TValueType ReadValue();
  void CheckValue(TValueType Expected);
  void ReadBytes(void* Buffer, Integer Count) { FStream.ReadBuffer(Buffer, Count); }

  String FPropName;  // the property being read
  Boolean FFound = false;
};
