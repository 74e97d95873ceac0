// Reading an H.264 stream's unit headers (see H264Headers.h).
#include "media/H264Headers.h"

#include <vector>

namespace vantrel::media {

namespace {

// The low five bits of a unit's first byte; ReadUnit passes over the types not listed here.
enum : int {
  UnitSlice = 1,
  UnitIdrSlice = 5,
  UnitSei = 6,
  UnitSequence = 7,
  UnitPictureSet = 8,
};
constexpr int SeiRecoveryPoint = 6;
// Enough of a slice's bytes for the fields up to its frame number.
constexpr size_t SliceHeadBytes = 32;

// The payload without its emulation-prevention bytes (a 3 after two zeros).
std::vector<uint8_t> Unescaped(const uint8_t* AData, size_t ASize) {
  std::vector<uint8_t> Out;
  Out.reserve(ASize);
  int Zeros = 0;
  for (size_t I = 0; I < ASize; ++I) {
    const uint8_t B = AData[I];
    // The count restarts after a dropped byte, so 0 0 3 0 0 3 loses both threes, while 0 0 3 1
    // comes out as 0 0 1.
    if (Zeros >= 2 && B == 3) {
      Zeros = 0;
      continue;
    }
    Zeros = B == 0 ? Zeros + 1 : 0;
    Out.push_back(B);
  }
  return Out;
}

// Reads bits, fixed and exponential-Golomb; past the end every read fails.
class TBits {
 public:
  // Keeps a reference, not a copy: the bytes must outlive the reader.
  explicit TBits(const std::vector<uint8_t>& AData) : FData(AData) {}
  bool Ok() const { return FOk; }
  uint32_t U(int ACount) {
    uint32_t V = 0;
    for (int I = 0; I < ACount; ++I) V = (V << 1) | Bit();
    return V;
  }
  uint32_t Ue() {
    // Counts the zeros before the first 1 bit, then reads as many bits after it: 00101 has two
    // zeros, then 01, giving 3 + 1 = 4. More than 31 zeros fail, which keeps the shift below 32
    // and the sum within 32 bits.
    int Zeros = 0;
    while (FOk && Bit() == 0)
      if (++Zeros > 31) FOk = false;
    if (!FOk) return 0;
    return ((uint32_t{1} << Zeros) - 1) + U(Zeros);
  }
  int32_t Se() {
    const uint32_t V = Ue();
    // Odd codes are positive and even ones zero or negative: 1, 2, 3, 4 become 1, -1, 2, -2.
    return (V & 1) ? static_cast<int32_t>((V + 1) / 2) : -static_cast<int32_t>(V / 2);
  }
  // A value the syntax bounds: one outside its range is damage, and every read fails from
  // there, so that nothing built from it is kept.
  uint32_t Ue(uint32_t AMax) {
    const uint32_t V = Ue();
    if (V > AMax) FOk = false;
    return FOk ? V : 0;
  }
  int32_t Se(int32_t AMin, int32_t AMax) {
    const int32_t V = Se();
    if (V < AMin || V > AMax) FOk = false;
    return FOk ? V : 0;
  }

 private:
  uint32_t Bit() {
    if (FPos >= FData.size() * 8) {
      FOk = false;
      return 0;
    }
    // The highest bit of a byte comes first: position 10 is byte 1 shifted right by 5.
    const uint32_t B = (FData[FPos / 8] >> (7 - FPos % 8)) & 1;
    ++FPos;
    return B;
  }
  const std::vector<uint8_t>& FData;
  size_t FPos = 0;
  // Never set back to true, so one Ok() after a run of reads covers them all.
  bool FOk = true;
};

// The profiles whose sequence set carries chroma, bit depth and scaling fields between its id and
// the frame number's length. A profile wrongly left out would have those fields read as that
// length.
bool HighProfile(uint32_t AProfile) {
  switch (AProfile) {
    case 100: case 110: case 122: case 244: case 44: case 83: case 86: case 118: case 128: case 138: case 139:
    case 134: case 135:
      return true;
    default: return false;
  }
}

// The range of a scaling list's steps between its entries.
constexpr int32_t ScaleDeltaMin = -128, ScaleDeltaMax = 127;
// The largest ids and counts the syntax allows.
constexpr uint32_t MaxSequenceId = 31, MaxPictureSetId = 255, MaxChromaFormat = 3, MaxBitDepthStep = 6,
                   MaxLog2FrameNumStep = 12, MaxSliceType = 9;
// A frame number runs modulo at most 2^16, and a recovery point counts fewer.
constexpr uint32_t MaxRecoveryFrames = 65535;

void SkipScalingList(TBits& ABits, int ASize) {
  int Last = 8, Next = 8;
  for (int J = 0; J < ASize && ABits.Ok(); ++J) {
    // The list's values are not kept, but its steps vary in length and must be walked to reach the
    // next field. Once Next is 0 the remaining entries take no bits: a first step of -8 gives (8 -
    // 8 + 256) % 256 = 0. Adding 256 keeps the sum positive before the remainder.
    if (Next != 0) Next = (Last + ABits.Se(ScaleDeltaMin, ScaleDeltaMax) + 256) % 256;
    if (Next != 0) Last = Next;
  }
}

}  // namespace

// AUnit gets pointers into AData, still escaped and starting at the unit's header byte; empty
// units are not passed on.
template <typename F>
void TH264Headers::ForEachUnit(const uint8_t* AData, size_t ASize, int ALengthSize, F&& AUnit) {
  if (!AData) return;
  if (ALengthSize > 0) {
    size_t Pos = 0;
    while (Pos + ALengthSize <= ASize) {
      size_t Length = 0;
      for (int I = 0; I < ALengthSize; ++I) Length = (Length << 8) | AData[Pos + I];
      Pos += ALengthSize;
      // A unit cut short by the packet's end is passed with the bytes it has, and Pos cannot run
      // past ASize.
      if (Length > ASize - Pos) Length = ASize - Pos;
      if (Length > 0) AUnit(AData + Pos, Length);
      Pos += Length;
    }
    return;
  }
  // Start codes: 0 0 1, each unit up to the next one (its trailing zeros belong to it).
  size_t Start = SIZE_MAX;
  for (size_t I = 0; I + 2 < ASize; ++I) {
    if (AData[I] != 0 || AData[I + 1] != 0 || AData[I + 2] != 1) continue;
    if (Start != SIZE_MAX) {
      // Stepping back over zeros also takes off the leading zero of a four-byte start code 0 0 0 1
      // that follows.
      size_t End = I;
      while (End > Start && AData[End - 1] == 0) --End;
      if (End > Start) AUnit(AData + Start, End - Start);
    }
    Start = I + 3;
    I += 2;
  }
  if (Start != SIZE_MAX && Start < ASize) AUnit(AData + Start, ASize - Start);
}

TH264Headers::TH264Headers(const uint8_t* AExtradata, size_t ASize) {
  bool SliceSeen = false;
  TPacketInfo Ignored;
  const auto Unit = [&](const uint8_t* AUnit, size_t AUnitSize) { ReadUnit(AUnit, AUnitSize, Ignored, SliceSeen); };
  // The first byte tells the forms apart: a record starts with its version 1, a start code with 0.
  if (AExtradata && ASize >= 7 && AExtradata[0] == 1) {
    // An avcC record: the units' length size, then the sequence and picture sets.
    FLengthSize = (AExtradata[4] & 3) + 1;
    size_t Pos = 5;
    for (int List = 0; List < 2 && Pos < ASize; ++List) {
      const int Count = List == 0 ? (AExtradata[Pos] & 0x1F) : AExtradata[Pos];
      ++Pos;
      for (int I = 0; I < Count && Pos + 2 <= ASize; ++I) {
        const size_t Length = (size_t{AExtradata[Pos]} << 8) | AExtradata[Pos + 1];
        Pos += 2;
        // The sets read before a damaged length are kept.
        if (Length > ASize - Pos) return;
        Unit(AExtradata + Pos, Length);
        Pos += Length;
      }
    }
    return;
  }
  // FLengthSize stays 0 here, so Read looks for start codes in the packets too.
  ForEachUnit(AExtradata, ASize, 0, Unit);
}

TH264Headers::TPacketInfo TH264Headers::Read(const uint8_t* AData, size_t ASize) {
  TPacketInfo Info;
  bool SliceSeen = false;
  ForEachUnit(AData, ASize, FLengthSize,
              [&](const uint8_t* AUnit, size_t AUnitSize) { ReadUnit(AUnit, AUnitSize, Info, SliceSeen); });
  return Info;
}

void TH264Headers::ReadUnit(const uint8_t* AUnit, size_t ASize, TPacketInfo& AInfo, bool& ASliceSeen) {
  if (ASize < 2) return;
  const int Type = AUnit[0] & 0x1F;
  const uint8_t* Payload = AUnit + 1;
  const size_t Size = ASize - 1;
  switch (Type) {
    case UnitSequence: ReadSequence(Payload, Size); break;
    case UnitPictureSet: ReadPictureSet(Payload, Size); break;
    case UnitSei: ReadSei(Payload, Size, AInfo); break;
    case UnitSlice:
    case UnitIdrSlice:
      if (Type == UnitIdrSlice) AInfo.Idr = true;
      // A picture may have many slices, and the first one gives the packet's frame number. It
      // counts as seen even if it cannot be read, so FrameNum is never taken from a later slice.
      if (ASliceSeen) break;
      ASliceSeen = true;
      AInfo.Reference = (AUnit[0] >> 5) & 3;
      ReadSlice(Payload, Size < SliceHeadBytes ? Size : SliceHeadBytes, AInfo);
      break;
    default: break;
  }
}

void TH264Headers::ReadSequence(const uint8_t* APayload, size_t ASize) {
  const std::vector<uint8_t> Data = Unescaped(APayload, ASize);
  TBits B(Data);
  const uint32_t Profile = B.U(8);
  B.U(16);  // constraint flags, level
  const uint32_t Id = B.Ue(MaxSequenceId);
  TSequence S;
  if (HighProfile(Profile)) {
    const uint32_t Chroma = B.Ue(MaxChromaFormat);
    if (Chroma == 3) S.SeparateColourPlanes = B.U(1);
    B.Ue(MaxBitDepthStep);  // luma bit depth
    B.Ue(MaxBitDepthStep);  // chroma bit depth
    B.U(1);                 // lossless transform bypass
    if (B.U(1))
      for (int I = 0; I < (Chroma == 3 ? 12 : 8) && B.Ok(); ++I)
        if (B.U(1)) SkipScalingList(B, I < 6 ? 16 : 64);
  }
  const uint32_t Log2Step = B.Ue(MaxLog2FrameNumStep);
  // A damaged set is dropped whole, and an earlier one with the same id stays in use.
  if (!B.Ok()) return;
  S.Log2MaxFrameNum = static_cast<int>(Log2Step) + 4;
  FSequences[static_cast<int>(Id)] = S;
}

void TH264Headers::ReadPictureSet(const uint8_t* APayload, size_t ASize) {
  const std::vector<uint8_t> Data = Unescaped(APayload, ASize < SliceHeadBytes ? ASize : SliceHeadBytes);
  TBits B(Data);
  const uint32_t Id = B.Ue(MaxPictureSetId);
  const uint32_t Sequence = B.Ue(MaxSequenceId);
  // The sequence set need not have come yet: the id is looked up only when a slice needs it.
  if (B.Ok()) FPictureSets[static_cast<int>(Id)] = static_cast<int>(Sequence);
}

void TH264Headers::ReadSei(const uint8_t* APayload, size_t ASize, TPacketInfo& AInfo) {
  const std::vector<uint8_t> Data = Unescaped(APayload, ASize);
  size_t Pos = 0;
  // Messages until the closing bits (0x80).
  while (Pos + 1 < Data.size()) {
    const auto Number = [&]() {
      // Each 0xFF adds 255 and the first other byte ends the number: FF 05 is 260.
      size_t V = 0;
      while (Pos < Data.size() && Data[Pos] == 0xFF) V += Data[Pos++];
      if (Pos < Data.size()) V += Data[Pos++];
      return V;
    };
    const size_t PayloadType = Number();
    const size_t PayloadSize = Number();
    if (PayloadSize > Data.size() - Pos) return;
    if (PayloadType == SeiRecoveryPoint) {
      // A copy of just this message, so that a damaged count fails at its end and does not read on
      // into the next one.
      const std::vector<uint8_t> Message(Data.begin() + static_cast<std::ptrdiff_t>(Pos),
                                         Data.begin() + static_cast<std::ptrdiff_t>(Pos + PayloadSize));
      TBits B(Message);
      const uint32_t Count = B.Ue(MaxRecoveryFrames);
      if (B.Ok()) AInfo.RecoveryFrames = static_cast<int>(Count);
    }
    Pos += PayloadSize;
  }
}

void TH264Headers::ReadSlice(const uint8_t* APayload, size_t ASize, TPacketInfo& AInfo) {
  const std::vector<uint8_t> Data = Unescaped(APayload, ASize);
  TBits B(Data);
  B.Ue();              // first macroblock
  B.Ue(MaxSliceType);  // slice type
  const uint32_t PictureSet = B.Ue(MaxPictureSetId);
  if (!B.Ok()) return;
  const auto Set = FPictureSets.find(static_cast<int>(PictureSet));
  // With a set unknown, the frame number's length is too: FrameNum stays empty and the modulus
  // stays as it was.
  if (Set == FPictureSets.end()) return;
  const auto Sequence = FSequences.find(Set->second);
  if (Sequence == FSequences.end()) return;
  // Separately coded colour planes put a two-bit plane number ahead of the frame number.
  if (Sequence->second.SeparateColourPlanes) B.U(2);
  const uint32_t FrameNum = B.U(Sequence->second.Log2MaxFrameNum);
  if (!B.Ok()) return;
  AInfo.FrameNum = static_cast<int>(FrameNum);
  // A length of 4 bits gives 16, the longest of 16 bits gives 65536.
  FLastModulus = 1 << Sequence->second.Log2MaxFrameNum;
}

}  // namespace vantrel::media
