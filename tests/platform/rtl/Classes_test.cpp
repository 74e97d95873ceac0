/*
 * Exercises the component base classes: construction and destruction, ownership, notifications,
 * assignment, names and the pointer list. Probe components write the calls they receive into one
 * string log shared by a whole tree, so a single comparison shows the order of events across
 * several objects. A test builds its tree, clears the log, takes the step in question and then
 * compares or searches the lines. The log is declared before the components because they still
 * write to it while they are destroyed. Error cases run from tables that pair a call with the
 * exact message it must raise.
 */
#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TLog = std::vector<String>;

// Records what it hears into a shared log.
class TProbe : public TComponent {
  VANTREL_CLASS(TProbe)

  explicit TProbe(TComponent* AOwner, TLog* ALog = nullptr) : TComponent(AOwner), FLog(ALog) {}
  ~TProbe() override { Note("~" + Name()); }
  // Only a log passed to Create can show this line, since a log set afterwards comes too late. The
  // probes of NewProbe therefore never write it.
  void AfterConstruction() override {
    TComponent::AfterConstruction();
    Note(String("built ") + ClassName());  // the most derived class's, unlike in a constructor
  }
  // The line is written before the base call, so it shows the state on entry: a root that is freed
  // itself still owns its components and is not flagged yet, while the ones it takes along already
  // are.
  void BeforeDestruction() override {
    Note("before " + Name() + " owns " + std::to_string(ComponentCount()) +
         (ComponentState().Contains(csDestroying) ? " destroying" : ""));
    TComponent::BeforeDestruction();
  }
  void SetLog(TLog* ALog) { FLog = ALog; }

 protected:
  // The base call comes first and passes the message on to the owned components, so their lines
  // stand before this probe's own.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    Note(Name() + (Operation == opInsert ? " +" : " -") + AComponent->Name());
  }

 private:
  void Note(const String& S) {
    if (FLog) FLog->push_back(S);
  }
  // Not owned, and null for a silent probe. It must outlive the probe, whose destructor still
  // writes to it.
  TLog* FLog;
};

// Adds nothing but a class name of its own, to tell the most derived class from the one a pointer
// is declared with.
class TSpecialProbe : public TProbe {
  VANTREL_CLASS(TSpecialProbe)
  using TProbe::TProbe;
};

// A named probe that logs from now on.
TProbe* NewProbe(TComponent* Owner, const String& Name, TLog& Log) {
  // The probe is created without a log and gets it last, which keeps its construction and naming
  // out of the record. Owners made earlier are already logging, so tests that compare lines clear
  // the log after the setup.
  TProbe* P = TProbe::Create(Owner, nullptr);
  P->SetName(Name);
  P->SetLog(&Log);
  return P;
}

TEST(Classes, ClassNamesAndTwoPhaseConstructionAndDestruction) {
  TLog Log;
  TProbe* P = TSpecialProbe::Create(nullptr, &Log);
  EXPECT_STREQ(P->ClassName(), "TSpecialProbe");
  // The comparison ignores case but wants the object's own class: the name of the base class is no
  // match.
  EXPECT_TRUE(P->ClassNameIs("tspecialprobe"));
  EXPECT_FALSE(P->ClassNameIs("TProbe"));
  EXPECT_STREQ(ComponentClassOf<TComponent>().ClassName, "TComponent");
  P->SetName("P");
  P->Free();
  EXPECT_EQ(Log, (TLog{"built TSpecialProbe", "before P owns 0", "~P"}));

  TOwned<TList> List = CreateOwned<TList>();
  EXPECT_STREQ(List->ClassName(), "TList");
  // The class reference creates the class it was made for, although the result is held as a plain
  // TComponent. There is no owner, so the test has to free it.
  TComponent* FromRef = ComponentClassOf<TSpecialProbe>().Create(nullptr);
  EXPECT_STREQ(FromRef->ClassName(), "TSpecialProbe");
  FreeAndNil(FromRef);
  EXPECT_EQ(FromRef, nullptr);
  FreeAndNil(FromRef);  // nil: nothing to do
}

// Throws when the constructors have already finished. The language no longer cleans up by itself
// at that point, and the caller never gets the pointer, so Create has to destroy the object and
// take it out of its owner.
class TExploding : public TComponent {
  VANTREL_CLASS(TExploding)
  using TComponent::TComponent;
  void AfterConstruction() override { throw EAbort("boom"); }
};

TEST(Classes, FailedAfterConstructionFreesTheObjectAndLeavesTheOwner) {
  TOwned<TComponent> Owner(TComponent::Create(nullptr));
  EXPECT_THROW(TExploding::Create(Owner.get()), EAbort);
  EXPECT_EQ(Owner->ComponentCount(), 0);  // and ASan sees no leak
}

// Copies a number from another TNumber; TText can take a TNumber through AssignTo.
class TNumber : public TPersistent {
  VANTREL_CLASS(TNumber)
  int Value = 0;
  void Assign(TPersistent* Source) override {
    // A nil source fails the cast too and so reaches the base class, which raises the error.
    if (auto* N = dynamic_cast<TNumber*>(Source)) {
      Value = N->Value;
      return;
    }
    TPersistent::Assign(Source);
  }

 protected:
  // Only declared here, because the body needs the complete TText, which follows.
  void AssignTo(TPersistent* Dest) override;
};

// Overrides neither side of the assignment, so Assign on a TText runs the base version, which
// turns to the source's AssignTo.
class TText : public TPersistent {
  VANTREL_CLASS(TText)
  String Text;
};

void TNumber::AssignTo(TPersistent* Dest) {
  if (auto* T = dynamic_cast<TText*>(Dest)) {
    T->Text = std::to_string(Value);
    return;
  }
  // A destination this class does not know is left to the base class, which raises the error with
  // both class names.
  TPersistent::AssignTo(Dest);
}

TEST(Classes, AssignUsesEitherSideOrRaisesWithBothClassNames) {
  TOwned<TNumber> A = CreateOwned<TNumber>(), B = CreateOwned<TNumber>();
  TOwned<TText> T = CreateOwned<TText>();
  A->Value = 7;
  B->Assign(A.get());
  EXPECT_EQ(B->Value, 7);
  T->Assign(A.get());  // TText knows nothing of TNumber: the source's AssignTo does it
  EXPECT_EQ(T->Text, "7");

  // The first case tries both sides: TNumber does not know the source, and TText has no AssignTo
  // of its own. The other two have no source to ask, and the message calls it nil.
  struct Case {
    TPersistent* Dest;
    TPersistent* Source;
    const char* Message;
  } Cases[] = {
      {A.get(), T.get(), "Cannot assign a TText to a TNumber"},
      {T.get(), nullptr, "Cannot assign a nil to a TText"},
      {A.get(), nullptr, "Cannot assign a nil to a TNumber"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Message);
    try {
      C.Dest->Assign(C.Source);
      // Reached only if nothing was thrown. The failure is recorded without ending the test, so
      // the remaining cases still run.
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
  }
}

TEST(Classes, OwnerFreesItsComponentsLastFirstAfterMarkingThemDestroying) {
  TLog Log;
  TProbe* Root = NewProbe(nullptr, "Root", Log);
  TProbe* A = NewProbe(Root, "A", Log);
  NewProbe(Root, "B", Log);
  NewProbe(A, "A1", Log);
  ASSERT_EQ(Root->ComponentCount(), 2);
  EXPECT_EQ(Root->Components(0), A);
  EXPECT_EQ(A->Owner(), Root);
  EXPECT_EQ(A->ComponentIndex(), 0);
  EXPECT_EQ(Root->FindComponent("b")->Name(), "B");
  EXPECT_EQ(Root->FindComponent("A1"), nullptr);  // only its own components
  // A component may have an empty name, so searching for one must find nothing rather than some
  // unnamed component.
  EXPECT_EQ(Root->FindComponent(""), nullptr);
  Log.clear();

  Root->Free();
  // Owned components are destroyed quietly (no notifications), the last one first,
  // while the whole family is flagged csDestroying.
  EXPECT_EQ(Log, (TLog{"before Root owns 2", "before B owns 0 destroying", "~B",
                       "before A owns 1 destroying", "before A1 owns 0 destroying", "~A1", "~A",
                       "~Root"}));
}

TEST(Classes, InsertAndRemoveAreNotifiedToTheWholeFamily) {
  TLog Log;
  TOwned<TProbe> Root(NewProbe(nullptr, "Root", Log));
  TProbe* A = NewProbe(Root.get(), "A", Log);
  NewProbe(A, "A1", Log);
  Log.clear();

  // B stays without a log, so the lines below come from the family alone.
  TProbe* B = TProbe::Create(nullptr, nullptr);
  B->SetName("B");
  Root->InsertComponent(B);
  EXPECT_EQ(Log, (TLog{"A1 +B", "A +B", "Root +B"}));  // down the owned tree, then the owner
  Log.clear();

  // Freeing an owned component removes it from its owner with opRemove to everyone.
  B->Free();
  EXPECT_EQ(Log, (TLog{"A1 -B", "A -B", "Root -B"}));
  EXPECT_EQ(Root->ComponentCount(), 1);
  Log.clear();

  // Moving a component to another owner: removed there, inserted here.
  TOwned<TProbe> Other(NewProbe(nullptr, "Other", Log));
  Other->InsertComponent(A);
  EXPECT_EQ(A->Owner(), Other.get());
  EXPECT_EQ(Root->ComponentCount(), 0);
  // A and its own A1 hear of the move as well: they belong to the old family until the removal is
  // announced and to the new one when the insertion is.
  EXPECT_EQ(Log, (TLog{"A1 -A", "A -A", "Root -A", "A1 +A", "A +A", "Other +A"}));
  // Removal only detaches: A lives on without an owner, so the test must free it, and A1 goes with
  // it.
  Other->RemoveComponent(A);
  EXPECT_EQ(A->Owner(), nullptr);
  A->SetLog(nullptr);
  A->Free();
}

TEST(Classes, DeletingAComponentDirectlyStillLeavesItsOwnerAndFreesItsOwn) {
  TLog Log;
  TOwned<TProbe> Root(NewProbe(nullptr, "Root", Log));
  TProbe* A = NewProbe(Root.get(), "A", Log);
  NewProbe(A, "A1", Log);
  Log.clear();
  delete A;  // no Free: the base class still cleans up
  EXPECT_EQ(Root->ComponentCount(), 0);
  // Free would have written a "before A" line first. With delete the probe's destructor body runs
  // at once, and the base destructor then frees A1 and leaves the owner.
  EXPECT_EQ(Log.front(), "~A");
  EXPECT_NE(std::find(Log.begin(), Log.end(), "~A1"), Log.end());
}

TEST(Classes, TheDesignersStateReachesWhatTheComponentOwnsAndWillTake) {
  TLog Log;
  TOwned<TProbe> Root(NewProbe(nullptr, "Root", Log));
  TProbe* A = NewProbe(Root.get(), "A", Log);
  TProbe* A1 = NewProbe(A, "A1", Log);
  // The second argument keeps the change to A alone; the call on Root below leaves it out and
  // reaches A1 two levels down.
  A->SetDesigning(true, false);
  EXPECT_TRUE(A->ComponentState().Contains(csDesigning));
  EXPECT_FALSE(A1->ComponentState().Contains(csDesigning));
  EXPECT_FALSE(Root->ComponentState().Contains(csDesigning));
  Root->SetDesigning(true);
  EXPECT_TRUE(A1->ComponentState().Contains(csDesigning));
  // A component made for a designed owner is designed too.
  TProbe* B = NewProbe(Root.get(), "B", Log);
  EXPECT_TRUE(B->ComponentState().Contains(csDesigning));
  // Clearing goes as deep as setting: it covers A, which was first set by itself, and B, which
  // took the state from its owner.
  Root->SetDesigning(false);
  for (TComponent* C : {static_cast<TComponent*>(Root.get()), static_cast<TComponent*>(A),
                        static_cast<TComponent*>(A1), static_cast<TComponent*>(B)})
    EXPECT_FALSE(C->ComponentState().Contains(csDesigning)) << C->Name();
}

TEST(Classes, FreeNotificationReachesComponentsOfOtherOwnersBothWays) {
  TLog Log;
  TOwned<TProbe> FormA(NewProbe(nullptr, "FormA", Log));
  TOwned<TProbe> FormB(NewProbe(nullptr, "FormB", Log));
  TProbe* Watcher = NewProbe(FormA.get(), "Watcher", Log);
  TProbe* Watched = NewProbe(FormB.get(), "Watched", Log);
  TProbe* Sibling = NewProbe(FormB.get(), "Sibling", Log);
  // The two have different owners, so without this request Watcher would not be told when Watched
  // goes.
  Watched->FreeNotification(Watcher);
  EXPECT_TRUE(Watched->ComponentState().Contains(csFreeNotification));
  Log.clear();

  Watched->Free();
  // The watcher of another form hears it; the sibling hears it through its owner.
  EXPECT_NE(std::find(Log.begin(), Log.end(), "Watcher -Watched"), Log.end());
  EXPECT_NE(std::find(Log.begin(), Log.end(), "Sibling -Watched"), Log.end());

  // Registration is mutual, and forgetting it stops the message.
  TProbe* Other = NewProbe(FormB.get(), "Other", Log);
  Watcher->FreeNotification(Other);
  // The request was made on Watcher and is withdrawn from Other's side, which works only if both
  // keep a record of it.
  Other->RemoveFreeNotification(Watcher);
  Log.clear();
  Watcher->Free();
  EXPECT_EQ(std::find(Log.begin(), Log.end(), "Other -Watcher"), Log.end());

  // A freed partner is forgotten: freeing the survivor later touches nothing stale.
  TProbe* P1 = NewProbe(FormA.get(), "P1", Log);
  TProbe* P2 = NewProbe(FormB.get(), "P2", Log);
  P1->FreeNotification(P2);
  P2->Free();
  // Nothing is compared here. If P1 still remembered P2, this call would notify freed memory.
  P1->Free();
  (void)Sibling;
}

TEST(Classes, ASiblingThatAskedToBeWatchedIsHeardGoingWithItsOwner) {
  // Watched is made after Watcher, so their owner frees it first; siblings coming and
  // going before must not turn its request off.
  for (const bool Deleted : {false, true}) {
    SCOPED_TRACE(Deleted);
    TLog Log;
    TProbe* Root = NewProbe(nullptr, "Root", Log);
    TProbe* Watcher = NewProbe(Root, "Watcher", Log);
    TProbe* Watched = NewProbe(Root, "Watched", Log);
    Watched->FreeNotification(Watcher);
    // Gone shares its watcher with Watched. When it goes, Watcher may forget Gone only, and the
    // request on Watched must still be there, as the flag checked below shows.
    TProbe* Gone = NewProbe(Root, "Gone", Log);
    Gone->FreeNotification(Watcher);
    Gone->Free();
    NewProbe(Root, "Last", Log);
    EXPECT_TRUE(Watched->ComponentState().Contains(csFreeNotification));
    Log.clear();
    if (Deleted)
      delete Root;
    else
      Root->Free();
    // The position of a line in the log, or the log's size if it is missing. A notice that never
    // came therefore compares as too late and fails the check.
    const auto At = [&Log](const char* Line) { return std::find(Log.begin(), Log.end(), Line) - Log.begin(); };
    EXPECT_LT(At("Watcher -Watched"), At("~Watched"));
  }
}

TEST(Classes, NamesAreIdentifiersUniqueWithinTheOwner) {
  TOwned<TComponent> Owner(TComponent::Create(nullptr));
  TComponent* A = TComponent::Create(Owner.get());
  TComponent* B = TComponent::Create(Owner.get());
  A->SetName("Button1");
  A->SetName("BUTTON1");  // a change of case is no clash with itself
  A->SetTag(-5);
  EXPECT_EQ(A->Tag(), -5);

  struct Case {
    const char* Name;
    const char* Message;
  } Cases[] = {
      {"button1", "A component named button1 already exists"},
      {"1st", "'1st' is not a valid component name"},
      {"has space", "'has space' is not a valid component name"},
      {"\xC3\xBC", "'\xC3\xBC' is not a valid component name"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    try {
      B->SetName(C.Name);
      ADD_FAILURE() << "no exception";
    } catch (const EComponentError& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
  }
  B->SetName("_ok2");
  // An empty name is allowed and takes the name away again.
  B->SetName("");
  EXPECT_EQ(B->Name(), "");

  // Inserting a component whose name clashes is refused before anything changes.
  TOwned<TComponent> Loose(TComponent::Create(nullptr));
  Loose->SetName("button1");
  // Loose still belongs to its TOwned. Had it been inserted in spite of the error, both that and
  // Owner would free it.
  EXPECT_THROW(Owner->InsertComponent(Loose.get()), EComponentError);
  EXPECT_EQ(Loose->Owner(), nullptr);
  EXPECT_EQ(Owner->ComponentCount(), 2);

  try {
    // With two components the valid indexes are 0 and 1, so the count itself is the first one
    // refused.
    Owner->Components(2);
    ADD_FAILURE() << "no exception";
  } catch (const EListError& E) {
    EXPECT_EQ(E.Message(), "List index out of bounds (2)");
  }
}

TEST(Classes, ListKeepsOrderAndChecksIndexes) {
  int V[5];
  TList L;
  for (int& X : V) L.Add(&X);
  L.Insert(0, nullptr);
  // An index equal to the count appends: six entries before, seven after. Pack then drops the two
  // nulls and keeps the others in order.
  L.Insert(6, nullptr);
  EXPECT_EQ(L.Count(), 7);
  L.Pack();
  EXPECT_EQ(L.Count(), 5);
  EXPECT_EQ(L.First(), &V[0]);
  EXPECT_EQ(L.Last(), &V[4]);
  L.Exchange(0, 4);
  EXPECT_EQ(L[0], &V[4]);
  L.Move(0, 2);  // V4 V1 V2 V3 V0 -> V1 V2 V4 V3 V0
  EXPECT_EQ(L.IndexOf(&V[4]), 2);
  // Remove returns the index the item had, or -1 if it is not there, while Extract returns the
  // item itself or null. This leaves V4 V3 V0.
  EXPECT_EQ(L.Remove(&V[1]), 0);
  EXPECT_EQ(L.Remove(&V[1]), -1);
  EXPECT_EQ(L.Extract(&V[2]), &V[2]);
  EXPECT_EQ(L.Extract(&V[2]), nullptr);
  // Orders by address. The subtraction is valid because the pointers all lead into V.
  L.Sort([](void* A, void* B) {
    return static_cast<Integer>(static_cast<int*>(A) - static_cast<int*>(B));
  });
  EXPECT_EQ(std::vector<void*>(L.begin(), L.end()), (std::vector<void*>{&V[0], &V[3], &V[4]}));
  L.Put(1, nullptr);
  L[2] = &V[1];
  EXPECT_EQ(L.Items(2), &V[1]);
  // Growing from three entries to five fills the new places with null.
  L.SetCount(5);
  EXPECT_EQ(L.Items(4), nullptr);
  L.SetCapacity(100);
  EXPECT_GE(L.Capacity(), 100);
  L.Clear();
  EXPECT_EQ(L.Count(), 0);

  // Each call gets a new empty list and adds an entry first where it needs one. The message names
  // the index that was refused: Last on an empty list asks for count - 1, which is -1, and Move(0,
  // 3) fails on its target.
  struct Case {
    const char* What;
    std::function<void(TList&)> Call;
    const char* Message;
  } Cases[] = {
      {"First of empty", [](TList& X) { X.First(); }, "List index out of bounds (0)"},
      {"Last of empty", [](TList& X) { X.Last(); }, "List index out of bounds (-1)"},
      {"Items",
       [](TList& X) {
         X.Add(nullptr);
         X.Items(1);
       },
       "List index out of bounds (1)"},
      {"Delete", [](TList& X) { X.Delete(-1); }, "List index out of bounds (-1)"},
      {"Insert", [](TList& X) { X.Insert(1, nullptr); }, "List index out of bounds (1)"},
      {"Move",
       [](TList& X) {
         X.Add(nullptr);
         X.Move(0, 3);
       },
       "List index out of bounds (3)"},
      {"Exchange", [](TList& X) { X.Exchange(0, 0); }, "List index out of bounds (0)"},
      {"operator[]", [](TList& X) { X[0] = nullptr; }, "List index out of bounds (0)"},
      {"SetCount", [](TList& X) { X.SetCount(-1); }, "List count out of bounds (-1)"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TList X;
    try {
      C.Call(X);
      ADD_FAILURE() << "no exception";
    } catch (const EListError& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
  }
}

}  // namespace
