// What the grid unit streams beyond ordinary properties: a grid's column widths and row
// heights, and a sparse string list's stored items.
#include "skin/controls/SkinGrids.h"

namespace {

// Writes every extent of an axis, default ones included, as one list.
void GridWriteExtents(TWriter& Writer, Integer Count, const std::function<Integer(Integer)>& Extent) {
  Writer.WriteListBegin();
  for (Integer I = 0; I < Count; ++I) Writer.WriteInteger(Extent(I));
  Writer.WriteListEnd();
}

// Reads exactly Count extents; a list of another length fails with the reader's error.
void GridReadExtents(TReader& Reader, Integer Count, const std::function<void(Integer, Integer)>& SetExtent) {
  Reader.ReadListBegin();
  for (Integer I = 0; I < Count; ++I) SetExtent(I, Reader.ReadInteger());
  Reader.ReadListEnd();
}

}  // namespace

// The platform streams only what DefineProperties names, not the ordinary properties: the
// counts are not written, and a grid reading the lists must have its counts set first.
void TspSkinCustomGrid::DefineProperties(TFiler& Filer) {
  TspSkinControl::DefineProperties(Filer);
  if (!FSaveCellExtents) return;
  auto* Ancestor = dynamic_cast<TspSkinCustomGrid*>(Filer.Ancestor());
  const Boolean StoreWidths = Ancestor ? !(Ancestor->FColWidths == FColWidths) : FColWidths.Exists();
  const Boolean StoreHeights = Ancestor ? !(Ancestor->FRowHeights == FRowHeights) : FRowHeights.Exists();
  Filer.DefineProperty(
      "ColWidths", [this](TReader& R) { ReadColWidths(R); }, [this](TWriter& W) { WriteColWidths(W); },
      StoreWidths);
  Filer.DefineProperty(
      "RowHeights", [this](TReader& R) { ReadRowHeights(R); }, [this](TWriter& W) { WriteRowHeights(W); },
      StoreHeights);
}

void TspSkinCustomGrid::WriteColWidths(TWriter& Writer) {
  GridWriteExtents(Writer, FColCount, [this](Integer I) { return GetColWidths(I); });
}

void TspSkinCustomGrid::ReadColWidths(TReader& Reader) {
  GridReadExtents(Reader, FColCount, [this](Integer I, Integer W) { SetColWidths(I, W); });
}

void TspSkinCustomGrid::WriteRowHeights(TWriter& Writer) {
  GridWriteExtents(Writer, FRowCount, [this](Integer I) { return GetRowHeights(I); });
}

void TspSkinCustomGrid::ReadRowHeights(TReader& Reader) {
  GridReadExtents(Reader, FRowCount, [this](Integer I, Integer H) { SetRowHeights(I, H); });
}

void TStringSparseList::DefineProperties(TFiler& Filer) {
  TStrings::DefineProperties(Filer);
  Filer.DefineProperty(
      "List", [this](TReader& R) { ReadData(R); }, [this](TWriter& W) { WriteData(W); }, true);
}

void TStringSparseList::WriteData(TWriter& Writer) {
  Integer Stored = 0;
  FList->ForAll([&Stored](Integer, void*) {
    ++Stored;
    return 0;
  });
  Writer.WriteInteger(Stored);
  FList->ForAll([&Writer](Integer Index, void* Item) {
    Writer.WriteInteger(Index);
    Writer.WriteString(static_cast<TStrItem*>(Item)->FString);
    return 0;
  });
}

void TStringSparseList::ReadData(TReader& Reader) {
  const Integer Stored = Reader.ReadInteger();
  for (Integer I = 0; I < Stored; ++I) {
    const Integer Index = Reader.ReadInteger();
    InsertObject(Index, Reader.ReadString(), nullptr);
  }
}
