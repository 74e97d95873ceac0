// What the grid unit streams: a grid's column widths and row heights as lists of every
// extent, written only when they differ from the ancestor's, and a sparse string list's
// stored texts with their indexes.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"
#include "tests/skin/controls/SkinGridsRecorder.h"

using vantrel::gridtest::TRecordingGrid;

namespace {

// Reads the two extent lists of a grid as they stand in a stream.
class TExtentsProbe : public TPersistent {
  VANTREL_CLASS(TExtentsProbe)
  std::vector<String> Names;
  // A list missing from the stream leaves its vector empty and adds nothing to Names, so Names
  // tells which lists were written, and in what order.
  std::vector<Integer> ColWidths, RowHeights;

 protected:
  void DefineProperties(TFiler& Filer) override {
    auto ReadList = [this](const char* Name, std::vector<Integer>& Into) {
      // The returned reader runs later, when the property is met in the stream. It refers to the
      // probe's own vector, so the probe has to outlive the reading.
      return [this, Name, &Into](TReader& R) {
        Names.push_back(Name);
        R.ReadListBegin();
        while (!R.EndOfList()) Into.push_back(R.ReadInteger());
        R.ReadListEnd();
      };
    };
    // The probe is only ever read into, so there is no write handler and the flag for having data
    // is false.
    Filer.DefineProperty("ColWidths", ReadList("ColWidths", ColWidths), nullptr, false);
    Filer.DefineProperty("RowHeights", ReadList("RowHeights", RowHeights), nullptr, false);
  }
};

// Reads a "List" property as it stands: the count, then index and text of each item.
class TSparseListProbe : public TPersistent {
  VANTREL_CLASS(TSparseListProbe)
  Integer Count = -1;
  std::vector<std::pair<Integer, String>> Items;

 protected:
  void DefineProperties(TFiler& Filer) override {
    Filer.DefineProperty(
        "List",
        [this](TReader& R) {
          // Count starts at -1, so a zero read from the stream can be told from a property that
          // was not there.
          Count = R.ReadInteger();
          for (Integer I = 0; I < Count; ++I) {
            // The index is read in a statement of its own because the order in which function
            // arguments are evaluated is not fixed; two reads inside the call could take the text
            // first.
            const Integer Index = R.ReadInteger();
            Items.emplace_back(Index, R.ReadString());
          }
        },
        nullptr, false);
  }
};

// Without an ancestor, extents are compared with the grid's defaults; with one, they are compared
// with the ancestor's. The stream is left rewound, ready to be read.
void WriteTo(TStream& Stream, TPersistent& Object, TPersistent* Ancestor = nullptr) {
  TWriter W(Stream);
  W.SetAncestor(Ancestor);
  W.WriteProperties(Object);
  Stream.SetPosition(0);
}

// Rewinding first lets a test read the same stream several times, into a probe and then into a
// grid.
void ReadFrom(TStream& Stream, TPersistent& Object) {
  Stream.SetPosition(0);
  TReader R(Stream);
  R.ReadProperties(Object);
}

TEST(SkinGridStreaming, TheFileListsWidthsLoadIntoAGridOfFiveColumns) {
  // The last width equals the default of 64 and must still appear in the stream, since the list
  // has one entry for each column.
  const std::vector<Integer> Widths{142, 87, 79, 90, 64};
  TOwned<TRecordingGrid> G{TRecordingGrid::Create(nullptr)};
  for (Integer I = 0; I < 5; ++I) G->SetColWidths(I, Widths[static_cast<size_t>(I)]);
  TMemoryStream Stream;
  WriteTo(Stream, *G);

  TExtentsProbe Seen;
  ReadFrom(Stream, Seen);
  EXPECT_EQ(Seen.Names, std::vector<String>{"ColWidths"}) << "no height was ever set";
  EXPECT_EQ(Seen.ColWidths, Widths);

  TOwned<TRecordingGrid> Loaded{TRecordingGrid::Create(nullptr)};
  ReadFrom(Stream, *Loaded);
  for (Integer I = 0; I < 5; ++I) EXPECT_EQ(Loaded->GetColWidths(I), Widths[static_cast<size_t>(I)]) << I;
  // Loading widths must not create storage for heights, or the loaded grid would differ from the
  // saved one.
  EXPECT_FALSE(Loaded->StoredRowHeights().Exists());
}

TEST(SkinGridStreaming, EveryExtentIsWrittenDefaultsIncluded) {
  TOwned<TRecordingGrid> G{TRecordingGrid::Create(nullptr)};
  G->SetRowCount(3);
  // One changed height is enough to write all three: the untouched rows 0 and 2 go out as 24.
  G->SetRowHeights(1, 40);
  TMemoryStream Stream;
  WriteTo(Stream, *G);
  TExtentsProbe Seen;
  ReadFrom(Stream, Seen);
  EXPECT_EQ(Seen.Names, std::vector<String>{"RowHeights"});
  EXPECT_EQ(Seen.RowHeights, (std::vector<Integer>{24, 40, 24}));
}

TEST(SkinGridStreaming, AListLongerOrShorterThanTheCountFailsWithTheReadersError) {
  TOwned<TRecordingGrid> G{TRecordingGrid::Create(nullptr)};
  G->SetColWidths(2, 30);  // five widths in the stream
  TMemoryStream Stream;
  WriteTo(Stream, *G);
  // With 4 columns the list still has a width left after the last column; with 6 it ends before
  // the last one is filled. Both mismatches give the same error.
  for (Integer Cols : {4, 6}) {
    SCOPED_TRACE(Cols);
    TOwned<TRecordingGrid> Other{TRecordingGrid::Create(nullptr)};
    Other->SetColCount(Cols);
    try {
      ReadFrom(Stream, *Other);
      ADD_FAILURE() << "a list of 5 widths loaded into " << Cols << " columns";
    } catch (const EReadError& E) {
      EXPECT_EQ(E.Message(), "Invalid property value");
    }
  }
}

TEST(SkinGridStreaming, ExtentsEqualToTheAncestorsAreLeftOut) {
  TOwned<TRecordingGrid> Ancestor{TRecordingGrid::Create(nullptr)};
  TOwned<TRecordingGrid> G{TRecordingGrid::Create(nullptr)};
  // The cases build on each other, because each Arrange changes the same two grids and nothing is
  // reset. The last one puts column 3 back to 64, so the widths match again. It then gives the
  // ancestor alone a height of 9, and G's heights are written because they now differ, although
  // none was set on G.
  struct Case {
    const char* What;
    std::function<void()> Arrange;
    std::vector<String> Written;
  } Cases[] = {
      {"both without stored extents", [] {}, {}},
      {"the same widths on both", [&] { Ancestor->SetColWidths(1, 50), G->SetColWidths(1, 50); }, {}},
      {"another width", [&] { G->SetColWidths(3, 51); }, {"ColWidths"}},
      {"heights only on the ancestor", [&] { G->SetColWidths(3, 64), Ancestor->SetRowHeights(0, 9); },
       {"RowHeights"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    C.Arrange();
    TMemoryStream Stream;
    WriteTo(Stream, *G, Ancestor.get());
    TExtentsProbe Seen;
    ReadFrom(Stream, Seen);
    EXPECT_EQ(Seen.Names, C.Written);
  }
}

TEST(StringSparseListStreaming, StoredTextsGoOutWithTheirIndexesInIndexOrder) {
  TOwned<TStringSparseList> L{CreateOwned<TStringSparseList>(SPASmall)};
  TOwned<TObject> Obj{CreateOwned<TObject>()};
  // Index 5 is written before 0, so the order found in the stream comes from the walk over the
  // indexes, not from the order of the puts.
  L->Put(5, "five");
  L->Put(0, "zero");
  L->PutObject(0, Obj.get());
  L->PutObject(3, Obj.get());  // an item with an object but no text
  TMemoryStream Stream;
  WriteTo(Stream, *L);

  TSparseListProbe Seen;
  ReadFrom(Stream, Seen);
  // This counts stored items, not the list's length: indexes 0, 3 and 5 have items, while Count on
  // the list itself is 6.
  EXPECT_EQ(Seen.Count, 3);
  EXPECT_EQ(Seen.Items, (std::vector<std::pair<Integer, String>>{{0, "zero"}, {3, ""}, {5, "five"}}));

  // The loading list uses the other section size, which shows that the stream does not depend on
  // how the storage is divided.
  TOwned<TStringSparseList> Loaded{CreateOwned<TStringSparseList>(SPALarge)};
  ReadFrom(Stream, *Loaded);
  EXPECT_EQ(Loaded->Count(), 6);
  EXPECT_EQ(Loaded->Get(0), "zero");
  EXPECT_EQ(Loaded->Get(5), "five");
  for (Integer I = 0; I < 6; ++I) EXPECT_EQ(Loaded->GetObject(I), nullptr) << "objects are not streamed";
}

TEST(StringSparseListStreaming, AnEmptyListWritesTheCountZeroAlone) {
  TOwned<TStringSparseList> L{CreateOwned<TStringSparseList>(SPASmall)};
  TMemoryStream Stream;
  WriteTo(Stream, *L);
  TSparseListProbe Seen;
  ReadFrom(Stream, Seen);
  // A zero rather than the starting -1 shows that the property is written even for an empty list.
  EXPECT_EQ(Seen.Count, 0);
  EXPECT_TRUE(Seen.Items.empty());
  EXPECT_EQ(Stream.Position(), Stream.Size()) << "nothing follows the count but the end";
}

}  // namespace
