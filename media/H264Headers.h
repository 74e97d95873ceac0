// What the headers of an H.264 stream's packets say, read without decoding: whether a
// packet is a recovery point and after how many frame numbers its decoder's pictures are
// whole, and the frame number of its pictures. A stream refreshed a column at a time
// marks its recovery points as key pictures; its decoder shows nothing from one until the
// picture whose frame number its recovery point names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

namespace vantrel::media {

class TH264Headers {
 public:
  // AExtradata: the stream's own (an avcC record or parameter sets after start codes);
  // it tells how the packets frame their units and may hold the parameter sets.
  TH264Headers(const uint8_t* AExtradata, size_t ASize);

  struct TPacketInfo {
    bool Idr = false;
    // The recovery point's count of frame numbers, from its SEI message; nullopt: none.
    std::optional<int> RecoveryFrames;
    // The frame number of the packet's first picture, when its parameter sets are known.
    std::optional<int> FrameNum;
    // The picture is a reference picture (nal_ref_idc not 0).
    bool Reference = false;
  };
  // Reads a packet's units; the parameter sets it carries are kept for the packets after.
  TPacketInfo Read(const uint8_t* AData, size_t ASize);
  // The frame numbers run modulo this, for the parameter sets of the last picture read;
  // 0 before one was read.
  int FrameNumModulus() const { return FLastModulus; }

 private:
  struct TSequence {
    int Log2MaxFrameNum = 4;
    bool SeparateColourPlanes = false;
  };
  void ReadUnit(const uint8_t* AUnit, size_t ASize, TPacketInfo& AInfo, bool& ASliceSeen);
  void ReadSequence(const uint8_t* APayload, size_t ASize);
  void ReadPictureSet(const uint8_t* APayload, size_t ASize);
  void ReadSei(const uint8_t* APayload, size_t ASize, TPacketInfo& AInfo);
  void ReadSlice(const uint8_t* APayload, size_t ASize, TPacketInfo& AInfo);
  // Calls AUnit for each unit of a packet framed as the stream frames them.
  template <typename F>
  void ForEachUnit(const uint8_t* AData, size_t ASize, int ALengthSize, F&& AUnit);

  int FLengthSize = 0;  // bytes of each unit's length; 0: start codes
  std::map<int, TSequence> FSequences;  // by their id
  std::map<int, int> FPictureSets;      // picture set id -> sequence id
  int FLastModulus = 0;
};

}  // namespace vantrel::media
