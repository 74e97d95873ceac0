// The blocks of the last whole cluster in a Matroska file's last part.
#include "media/FFMatroskaTail.h"

#include <bit>

namespace vantrel::media {

namespace {

// Element IDs, with their length marker as they stand in the file.
constexpr uint32_t ClusterId = 0x1F43B675;
constexpr uint32_t TimecodeId = 0xE7;
constexpr uint32_t SimpleBlockId = 0xA3;
constexpr uint32_t BlockGroupId = 0xA0;
constexpr uint32_t BlockId = 0xA1;
constexpr uint32_t BlockDurationId = 0x9B;
constexpr uint32_t CrcId = 0xBF;
constexpr uint32_t EbmlId = 0x1A45DFA3;
constexpr uint32_t SegmentId = 0x18538067;
constexpr uint32_t TracksId = 0x1654AE6B;
constexpr uint32_t TrackEntryId = 0xAE;
constexpr uint32_t TrackNumberId = 0xD7;
constexpr uint32_t DefaultDurationId = 0x23E383;
constexpr uint32_t VoidId = 0xEC;
constexpr uint32_t CuesId = 0x1C53BB6B;
constexpr uint32_t TagsId = 0x1254C367;
constexpr uint32_t SeekHeadId = 0x114D9B74;
constexpr uint32_t InfoId = 0x1549A966;
constexpr uint32_t ChaptersId = 0x1043A770;
constexpr uint32_t AttachmentsId = 0x1941A469;
// The elements that stand beside clusters: one of them ends a cluster of unknown size.
constexpr uint32_t TopLevelIds[] = {ClusterId, CuesId,     TagsId,        SeekHeadId, InfoId,
                                    TracksId,  ChaptersId, AttachmentsId, EbmlId,     SegmentId};

// The length in bytes of a variable-length number whose first byte is AFirst (0: none).
int NumberLength(uint8_t AFirst) { return AFirst ? std::countl_zero(AFirst) + 1 : 0; }

// An element ID at AP (1 to 4 bytes, marker kept); false when there is none before AEnd.
bool ReadId(const uint8_t*& AP, const uint8_t* AEnd, uint32_t& AId) {
  if (AP >= AEnd) return false;
  const int Len = NumberLength(*AP);
  if (Len == 0 || Len > 4 || AEnd - AP < Len) return false;
  AId = 0;
  for (int I = 0; I < Len; ++I) AId = AId << 8 | AP[I];
  AP += Len;
  return true;
}

// A size at AP (1 to 8 bytes, marker removed); AUnknown when all its bits are set (an
// element written before its size was known).
bool ReadSize(const uint8_t*& AP, const uint8_t* AEnd, uint64_t& ASize, bool& AUnknown) {
  if (AP >= AEnd) return false;
  const int Len = NumberLength(*AP);
  if (Len == 0 || AEnd - AP < Len) return false;
  ASize = *AP & (0xFFu >> Len);
  for (int I = 1; I < Len; ++I) ASize = ASize << 8 | AP[I];
  AUnknown = ASize == (uint64_t(1) << (7 * Len)) - 1;
  AP += Len;
  return true;
}

uint64_t ReadUnsigned(const uint8_t* AP, uint64_t ALen) {
  uint64_t V = 0;
  for (uint64_t I = 0; I < ALen; ++I) V = V << 8 | AP[I];
  return V;
}

bool IsTopLevel(uint32_t AId) {
  for (uint32_t Id : TopLevelIds)
    if (Id == AId) return true;
  return false;
}

// A block's head: its track, its time after the cluster's, and the frames laced into it.
bool ReadBlock(const uint8_t* AP, uint64_t ALen, Int64 AClusterTime, Int64 ADuration,
               std::vector<TMatroskaBlock>& ABlocks) {
  const uint8_t* End = AP + ALen;
  TMatroskaBlock B;
  bool Unknown = false;
  if (!ReadSize(AP, End, B.Track, Unknown) || Unknown || End - AP < 3) return false;
  const int16_t Relative = static_cast<int16_t>(AP[0] << 8 | AP[1]);
  const uint8_t Flags = AP[2];
  AP += 3;
  if (Flags & 0x06) {
    if (AP >= End) return false;
    B.Frames = *AP + 1;
  }
  B.Time = AClusterTime + Relative;
  B.Duration = ADuration;
  ABlocks.push_back(B);
  return true;
}

bool ReadBlockGroup(const uint8_t* AP, uint64_t ALen, Int64 AClusterTime, std::vector<TMatroskaBlock>& ABlocks) {
  const uint8_t* End = AP + ALen;
  const uint8_t* Block = nullptr;
  uint64_t BlockLen = 0, Duration = 0;
  while (AP < End) {
    uint32_t Id;
    uint64_t Len;
    bool Unknown = false;
    if (!ReadId(AP, End, Id) || !ReadSize(AP, End, Len, Unknown) || Unknown || Len > uint64_t(End - AP)) return false;
    if (Id == BlockId) {
      Block = AP;
      BlockLen = Len;
    } else if (Id == BlockDurationId && Len <= 8) {
      Duration = ReadUnsigned(AP, Len);
    }
    AP += Len;
  }
  return Block && ReadBlock(Block, BlockLen, AClusterTime, static_cast<Int64>(Duration), ABlocks);
}

// The cluster whose size follows at AP: false when what follows is no cluster (no time
// before its first block, or an element that cannot stand in one). Its whole blocks go
// to ABlocks; a cluster cut by AEnd keeps the blocks before the cut.
bool ReadCluster(const uint8_t* AP, const uint8_t* AEnd, std::vector<TMatroskaBlock>& ABlocks) {
  uint64_t Size;
  bool Unknown = false;
  if (!ReadSize(AP, AEnd, Size, Unknown)) return false;
  const uint8_t* Limit = Unknown || Size > uint64_t(AEnd - AP) ? AEnd : AP + Size;
  bool HaveTime = false;
  Int64 ClusterTime = 0;
  while (AP < Limit) {
    uint32_t Id;
    uint64_t Len;
    bool LenUnknown = false;
    if (!ReadId(AP, Limit, Id)) break;
    if (IsTopLevel(Id)) break;
    if (!ReadSize(AP, Limit, Len, LenUnknown)) break;
    if (LenUnknown) return HaveTime;
    if (Len > uint64_t(Limit - AP)) break;  // cut by the end of what was read
    const uint8_t* Body = AP;
    AP += Len;
    if (Id == CrcId || Id == VoidId) continue;
    if (Id == TimecodeId) {
      if (HaveTime || Len == 0 || Len > 8) return false;
      ClusterTime = static_cast<Int64>(ReadUnsigned(Body, Len));
      HaveTime = true;
      continue;
    }
    // A cluster states its time before anything else.
    if (!HaveTime) return false;
    if (Id == SimpleBlockId && !ReadBlock(Body, Len, ClusterTime, 0, ABlocks)) return false;
    if (Id == BlockGroupId && !ReadBlockGroup(Body, Len, ClusterTime, ABlocks)) return false;
  }
  return HaveTime;
}

// An element's head at AP whose body lies whole before AEnd (a size not known: up to AEnd).
bool ReadElement(const uint8_t*& AP, const uint8_t* AEnd, uint32_t& AId, const uint8_t*& ABodyEnd) {
  uint64_t Len;
  bool Unknown = false;
  if (!ReadId(AP, AEnd, AId) || !ReadSize(AP, AEnd, Len, Unknown)) return false;
  if (Unknown) {
    ABodyEnd = AEnd;
    return true;
  }
  if (Len > uint64_t(AEnd - AP)) return false;
  ABodyEnd = AP + Len;
  return true;
}

TMatroskaTrack ReadTrackEntry(const uint8_t* AP, const uint8_t* AEnd) {
  TMatroskaTrack T;
  while (AP < AEnd) {
    uint32_t Id;
    const uint8_t* BodyEnd;
    if (!ReadElement(AP, AEnd, Id, BodyEnd)) break;
    const uint64_t Len = uint64_t(BodyEnd - AP);
    if (Id == TrackNumberId && Len <= 8) T.Number = ReadUnsigned(AP, Len);
    if (Id == DefaultDurationId && Len <= 8) T.FrameNanoseconds = static_cast<Int64>(ReadUnsigned(AP, Len));
    AP = BodyEnd;
  }
  return T;
}

}  // namespace

std::vector<TMatroskaTrack> HeadTracks(const uint8_t* AData, size_t ASize) {
  const uint8_t* P = AData;
  const uint8_t* End = AData + ASize;
  uint32_t Id;
  const uint8_t* BodyEnd;
  if (!ReadElement(P, End, Id, BodyEnd) || Id != EbmlId) return {};
  P = BodyEnd;
  if (!ReadId(P, End, Id) || Id != SegmentId) return {};
  uint64_t Len;
  bool Unknown = false;
  if (!ReadSize(P, End, Len, Unknown)) return {};
  // The segment's elements up to its first cluster.
  while (P < End) {
    if (!ReadElement(P, End, Id, BodyEnd) || Id == ClusterId) return {};
    if (Id == TracksId) {
      std::vector<TMatroskaTrack> Tracks;
      while (P < BodyEnd) {
        const uint8_t* EntryEnd;
        if (!ReadElement(P, BodyEnd, Id, EntryEnd)) return {};
        if (Id == TrackEntryId) Tracks.push_back(ReadTrackEntry(P, EntryEnd));
        P = EntryEnd;
      }
      return Tracks;
    }
    P = BodyEnd;
  }
  return {};
}

std::vector<TMatroskaBlock> LastClusterBlocks(const uint8_t* AData, size_t ASize) {
  const uint8_t* End = AData + ASize;
  for (size_t At = ASize >= 4 ? ASize - 3 : 0; At-- > 0;) {
    if (ReadUnsigned(AData + At, 4) != ClusterId) continue;
    std::vector<TMatroskaBlock> Blocks;
    if (ReadCluster(AData + At + 4, End, Blocks) && !Blocks.empty()) return Blocks;
  }
  return {};
}

}  // namespace vantrel::media
