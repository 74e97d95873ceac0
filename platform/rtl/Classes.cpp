/*
 * Implements ownership between components and a checked list of raw pointers. A component enters
 * its owner's list through InsertComponent, which its constructor calls, and leaves through
 * RemoveComponent or the owner's DestroyComponents. Destruction runs through Teardown, from
 * BeforeDestruction or else from the destructor: it marks the tree, tells the free-notification
 * partners, frees the children and last leaves the owner. Handlers run in the middle of these
 * steps and may change the lists, so the loops around them re-read the list each time. TList
 * checks indexes and raises EListError before it changes anything.
 */
#include "platform/rtl/Classes.h"

#include <algorithm>

#include "platform/rtl/Format.h"
#include "platform/rtl/Utf8.h"

namespace {

bool IsValidIdent(const String& S) {
  // Only ASCII letters, digits and the underscore count, and a digit may not come first: "Item_1"
  // passes, "1Item" does not.
  auto Alpha = [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; };
  if (S.empty() || !Alpha(S[0])) return false;
  return std::all_of(S.begin() + 1, S.end(),
                     [&](char C) { return Alpha(C) || (C >= '0' && C <= '9'); });
}

[[noreturn]] void ListError(Integer Index) {
  throw EListError(Format(SListIndexError, {Index}));
}

// Removes the first match and accepts an absent item, so callers need not check for membership.
void EraseOne(std::vector<TComponent*>& List, TComponent* Item) {
  const auto It = std::find(List.begin(), List.end(), Item);
  if (It != List.end()) List.erase(It);
}

}  // namespace

// TObject

bool TObject::ClassNameIs(const String& Name) const { return SameText(ClassName(), Name); }

void TObject::Free() {
  // Called before delete because virtual calls still reach the most derived class here, which they
  // no longer do inside a base destructor.
  BeforeDestruction();
  delete this;
}

void FreeObject(TObject* Obj) {
  if (Obj) Obj->Free();
}

// TPersistent

void TPersistent::Assign(TPersistent* Source) {
  if (Source)
    Source->AssignTo(this);
  else
    AssignError(nullptr);
}

// Reached when the source's class has no AssignTo of its own. The error is raised on Dest, so the
// text comes out in the right order: a TComponent assigned to a plain TPersistent gives "Cannot
// assign a TComponent to a TPersistent".
void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  const String SourceName = Source ? Source->ClassName() : "nil";
  throw EConvertError(Format("Cannot assign a %s to a %s", {SourceName, ClassName()}));
}

// TComponent

TComponent::TComponent(TComponent* AOwner) {
  // The owner sends opInsert while only the TComponent part of this object is built. Handlers must
  // not rely on the derived class or on a name, which is still empty.
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() { Teardown(); }

void TComponent::BeforeDestruction() {
  TPersistent::BeforeDestruction();
  Teardown();
}

// Runs once with the whole object (from Free) or, when deleted directly, from the
// destructor; a second run finds nothing left to do.
void TComponent::Teardown() {
  Destroying();
  // Each pair is unlinked on both sides before the partner is told, so neither list keeps a
  // pointer to this object. The list is tested afresh each round, as a handler may drop further
  // partners.
  while (!FFreeNotifies.empty()) {
    TComponent* Client = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    EraseOne(Client->FFreeNotifies, this);
    Client->Notification(this, opRemove);
  }
  DestroyComponents();
  // The owner is left last, so its other components hear of the removal after the children have
  // been freed.
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(Integer Index) const {
  if (Index < 0 || Index >= ComponentCount()) ListError(Index);
  return FComponents[static_cast<size_t>(Index)];
}

Integer TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  const auto& List = FOwner->FComponents;
  const auto It = std::find(List.begin(), List.end(), this);
  return It == List.end() ? -1 : static_cast<Integer>(It - List.begin());
}

TComponent* TComponent::FindComponent(const String& AName) const {
  // Unnamed components may be many, so an empty name finds none of them.
  if (AName.empty()) return nullptr;
  for (TComponent* C : FComponents)
    if (SameText(C->FName, AName)) return C;
  return nullptr;
}

void TComponent::SetName(const String& NewName) {
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError(Format("'%s' is not a valid component name", {NewName}));
  // Uniqueness is the owner's to check, as it holds the siblings. The check comes before the
  // assignment, so a refused name leaves the old one in place.
  if (FOwner)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  FName = NewName;
}

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName,
                                const String& NewName) {
  // A change of case alone is let through: "edit1" to "Edit1" is the same name to SameText.
  if (AComponent && !NewName.empty() && !SameText(CurName, NewName)) {
    TComponent* Other = FindComponent(NewName);
    if (Other && Other != AComponent)
      throw EComponentError(Format("A component named %s already exists", {NewName}));
  }
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner == this) return;
  // Checked before the old owner is left, so a name clash throws with the component still where it
  // was. The empty current name makes any non-empty name count as new to this owner.
  ValidateRename(AComponent, "", AComponent->FName);
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  // Sent while the component is still in the list, so it hears of its own removal as well as its
  // siblings do.
  Notification(AComponent, opRemove);
  EraseOne(FComponents, AComponent);
  AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
  FComponentState.Include(csDestroying);
  while (!FComponents.empty()) {
    TComponent* Instance = FComponents.back();
    // A component that asked for free-notification leaves with a notification to its
    // siblings; the others leave quietly, as the whole family is going.
    if (Instance->FComponentState.Contains(csFreeNotification)) {
      RemoveComponent(Instance);
    } else {
      // The child is unlinked before it is freed; its Teardown then sees no owner and does not
      // call back into this list.
      FComponents.pop_back();
      Instance->FOwner = nullptr;
    }
    Instance->Free();
  }
}

void TComponent::Destroying() {
  // Stops at a component already marked, so a repeated call does not walk the tree again.
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* C : FComponents) C->Destroying();
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  // Components of the same owner hear of each other through the owner's Notification, so only the
  // flag below is needed for them. Otherwise both sides store each other: A adds B and calls B, B
  // adds A and calls A, and A finds B already listed, which ends the exchange.
  if (!FOwner || AComponent->FOwner != FOwner) {
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
      FFreeNotifies.push_back(AComponent);
      AComponent->FreeNotification(this);
    }
  }
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  RemoveNotification(AComponent);
  if (AComponent) AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  // A request from a component of the same owner is kept by no list: it stands until the
  // component goes, however often others come and go.
  if (FFreeNotifies.empty()) return;
  EraseOne(FFreeNotifies, AComponent);
  if (FFreeNotifies.empty()) FComponentState.Exclude(csFreeNotification);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // A handler may free components of this list: walk down and re-check the bounds.
  for (size_t I = FComponents.size(); I-- > 0;) {
    // With three components, a handler at index 2 that leaves only one makes index 1 invalid; it
    // is skipped and the walk goes on at 0.
    if (I >= FComponents.size()) continue;
    FComponents[I]->Notification(AComponent, Operation);
  }
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::SetDesigning(Boolean Value, Boolean SetChildren) {
  if (Value)
    FComponentState.Include(csDesigning);
  else
    FComponentState.Exclude(csDesigning);
  if (!SetChildren) return;
  for (TComponent* C : FComponents) C->SetDesigning(Value, true);
}

// TList

void TList::CheckIndex(Integer Index) const {
  if (Index < 0 || Index >= Count()) ListError(Index);
}

Integer TList::Add(void* Item) {
  FList.push_back(Item);
  return Count() - 1;
}

void TList::Insert(Integer Index, void* Item) {
  // Index may equal Count, which appends.
  if (Index < 0 || Index > Count()) ListError(Index);
  FList.insert(FList.begin() + Index, Item);
}

void TList::Delete(Integer Index) {
  CheckIndex(Index);
  FList.erase(FList.begin() + Index);
}

Integer TList::Remove(void* Item) {
  const Integer Index = IndexOf(Item);
  if (Index >= 0) Delete(Index);
  return Index;
}

void* TList::Extract(void* Item) { return Remove(Item) >= 0 ? Item : nullptr; }

Integer TList::IndexOf(void* Item) const {
  const auto It = std::find(FList.begin(), FList.end(), Item);
  return It == FList.end() ? -1 : static_cast<Integer>(It - FList.begin());
}

void TList::Clear() {
  // clear alone keeps the storage; the second call asks for it to be given back.
  FList.clear();
  FList.shrink_to_fit();
}

void TList::SetCount(Integer NewCount) {
  if (NewCount < 0) throw EListError(Format("List count out of bounds (%d)", {NewCount}));
  FList.resize(static_cast<size_t>(NewCount), nullptr);
}

void TList::SetCapacity(Integer NewCapacity) {
  if (NewCapacity < Count())
    throw EListError(Format("List capacity out of bounds (%d)", {NewCapacity}));
  // A lower value serves only as a request to trim: with 3 items and room for 8, asking for 5
  // requests a fit to the 3 items.
  if (NewCapacity > Capacity())
    FList.reserve(static_cast<size_t>(NewCapacity));
  else
    FList.shrink_to_fit();
}

void* TList::Items(Integer Index) const {
  CheckIndex(Index);
  return FList[static_cast<size_t>(Index)];
}

void TList::Put(Integer Index, void* Item) {
  CheckIndex(Index);
  FList[static_cast<size_t>(Index)] = Item;
}

void*& TList::operator[](Integer Index) {
  CheckIndex(Index);
  // The reference points into the list's storage and does not outlast a call that grows or shrinks
  // it.
  return FList[static_cast<size_t>(Index)];
}

void* TList::First() const { return Items(0); }
// An empty list asks for index -1 here and so raises EListError.
void* TList::Last() const { return Items(Count() - 1); }

void TList::Exchange(Integer Index1, Integer Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FList[static_cast<size_t>(Index1)], FList[static_cast<size_t>(Index2)]);
}

void TList::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  // Both indexes are checked before the erase, so a bad one leaves the list whole. NewIndex is the
  // item's final position: moving 0 to 2 in A B C D first gives B C D, then B C A D.
  CheckIndex(NewIndex);
  void* Item = Items(CurIndex);
  FList.erase(FList.begin() + CurIndex);
  FList.insert(FList.begin() + NewIndex, Item);
}

void TList::Sort(const TListSortCompare& Compare) {
  // Only a negative result counts as "before", so items that compare as 0 keep their order.
  std::stable_sort(FList.begin(), FList.end(), [&](void* A, void* B) { return Compare(A, B) < 0; });
}

// The remaining items keep their order, but their indexes move down.
void TList::Pack() { std::erase(FList, nullptr); }
