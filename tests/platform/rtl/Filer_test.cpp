// Defined properties through a stream: what an object writes comes back through the
// procedures it registered, only properties with data are written, and a damaged or
// foreign stream fails with the reader's error instead of loading something else.
#include "platform/rtl/Filer.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace {

// An object with a list of integers, a text, and a property it never has data for.
class TFilerProbe : public TPersistent {
  VANTREL_CLASS(TFilerProbe)
  std::vector<Integer> Numbers;
  String Text;
  // Given to DefineProperty as the has-data flag for Text; false keeps the property out of the
  // stream.
  Boolean TextStored = true;
  // The ancestor seen by the latest DefineProperties call, null when none was set.
  TPersistent* AncestorSeen = nullptr;
  // Counts calls of the read procedure for "Empty"; it stays 0 as long as that property is not in
  // the stream.
  Integer EmptyRead = 0;

 protected:
  // Runs for writing and for reading alike. Each registration gives a name, a procedure for either
  // direction and a flag saying whether there is data to write. When reading, the name found in
  // the stream selects the procedure.
  void DefineProperties(TFiler& Filer) override {
    TPersistent::DefineProperties(Filer);
    AncestorSeen = Filer.Ancestor();
    Filer.DefineProperty(
        "Numbers",
        [this](TReader& R) {
          // Reading replaces the list instead of adding to it.
          Numbers.clear();
          // The list has no stored count: the reader goes on until the end marker, so it must take
          // begin, values and end in the order the writer put them.
          R.ReadListBegin();
          while (!R.EndOfList()) Numbers.push_back(R.ReadInteger());
          R.ReadListEnd();
        },
        [this](TWriter& W) {
          W.WriteListBegin();
          for (Integer N : Numbers) W.WriteInteger(N);
          W.WriteListEnd();
        },
        true);
    Filer.DefineProperty(
        "Text", [this](TReader& R) { Text = R.ReadString(); }, [this](TWriter& W) { W.WriteString(Text); },
        TextStored);
    Filer.DefineProperty(
        "Empty", [this](TReader&) { ++EmptyRead; }, [](TWriter&) {}, false);
  }
};

// Writes the properties of Probe and rewinds the stream, so a reader can start on it directly. The
// ancestor has to be set before WriteProperties, which is when DefineProperties asks for it.
void WriteProbe(TStream& Stream, TFilerProbe& Probe, TPersistent* Ancestor = nullptr) {
  TWriter Writer(Stream);
  Writer.SetAncestor(Ancestor);
  Writer.WriteProperties(Probe);
  Stream.SetPosition(0);
}

// Reads from the start of Stream and expects an EReadError with exactly this text. An exception of
// another type is not caught here and fails the test.
void ExpectReadError(TStream& Stream, TFilerProbe& Into, const char* Text) {
  Stream.SetPosition(0);
  TReader Reader(Stream);
  try {
    Reader.ReadProperties(Into);
    ADD_FAILURE() << "no error; expected \"" << Text << "\"";
  } catch (const EReadError& E) {
    EXPECT_EQ(String(E.what()), Text);
  }
}

}  // namespace

TEST(Filer, WhatAnObjectWritesComesBackThroughItsOwnProcedures) {
  TFilerProbe From, Ancestor;
  // Each side of every width an integer can take in the stream.
  From.Numbers = {0, 1, -1, 127, 128, -128, -129, 32767, 32768, -32768, -32769, INT_MAX, INT_MIN};
  From.Text = "Grüße, \"quoted\" | 0";
  TMemoryStream Stream;
  WriteProbe(Stream, From, &Ancestor);
  EXPECT_EQ(From.AncestorSeen, &Ancestor);

  TFilerProbe To;
  TReader Reader(Stream);
  Reader.ReadProperties(To);
  EXPECT_EQ(To.Numbers, From.Numbers);
  EXPECT_EQ(To.Text, From.Text);
  EXPECT_EQ(To.EmptyRead, 0) << "a property without data is not in the stream";
  EXPECT_EQ(Stream.Position(), Stream.Size()) << "the end marker is read too";
  EXPECT_EQ(To.AncestorSeen, nullptr);
}

TEST(Filer, APropertyWithoutDataIsLeftOut) {
  TFilerProbe From;
  From.Text = "not stored";
  From.TextStored = false;
  TMemoryStream Stream;
  WriteProbe(Stream, From);
  TFilerProbe To;
  To.Text = "kept";
  TReader Reader(Stream);
  Reader.ReadProperties(To);
  EXPECT_EQ(To.Text, "kept");
}

TEST(Filer, ADamagedOrForeignStreamRaisesTheReadersError) {
  TFilerProbe From;
  From.Numbers = {1, 300, 70000};
  From.Text = "abc";
  TMemoryStream Good;
  WriteProbe(Good, From);
  const auto* Bytes = static_cast<const Byte*>(Good.Memory());
  const auto Size = static_cast<Integer>(Good.Size());

  // Text is the last property with data, so dropping three bytes cuts into "abc", while dropping
  // one takes away just the end marker.
  struct Case {
    const char* What;
    Integer Keep;  // bytes of the good stream kept
    const char* Text;
  } Cases[] = {
      {"cut inside a value", Size - 3, "Stream read error"},
      {"cut before the end marker", Size - 1, "Stream read error"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TMemoryStream Cut;
    Cut.WriteBuffer(Bytes, C.Keep);
    TFilerProbe To;
    ExpectReadError(Cut, To, C.Text);
  }

  SCOPED_TRACE("a name the object does not define");
  TMemoryStream Foreign;
  {
    // A property list built by hand: a name, its value, and an end marker that closes the whole
    // list.
    TWriter W(Foreign);
    W.WriteString("Colours");
    W.WriteInteger(3);
    W.WriteListEnd();
  }
  TFilerProbe To;
  ExpectReadError(Foreign, To, "Property Colours does not exist");
}

TEST(Filer, AValueOfAnotherKindThanAskedForIsRefused) {
  TMemoryStream Stream;
  {
    TWriter W(Stream);
    W.WriteString("Numbers");
    W.WriteListBegin();
    W.WriteString("seven");  // a text inside the list of integers
    // The first end marker closes the list of numbers, the second the list of properties.
    W.WriteListEnd();
    W.WriteListEnd();
  }
  TFilerProbe To;
  ExpectReadError(Stream, To, "Invalid property value");

  TMemoryStream Stream2;
  {
    TWriter W(Stream2);
    W.WriteString("Text");
    W.WriteInteger(5);  // a number where the text belongs
    W.WriteListEnd();
  }
  ExpectReadError(Stream2, To, "Invalid property value");
}

TEST(Filer, NamesAreFoundWithoutRegardToCase) {
  TMemoryStream Stream;
  {
    TWriter W(Stream);
    // The object registers this property as "Text".
    W.WriteString("TEXT");
    W.WriteString("upper");
    W.WriteListEnd();
  }
  // Writing left the position at the end, so the stream is rewound before reading.
  Stream.SetPosition(0);
  TFilerProbe To;
  TReader Reader(Stream);
  Reader.ReadProperties(To);
  EXPECT_EQ(To.Text, "upper");
}
