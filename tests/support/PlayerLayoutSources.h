// Sources whose pictures and sound lie in the file in the ways recordings leave them, for
// the player and the conversion: pictures that pause while the sound runs on (a screen
// recording with a still), a gap of twenty minutes in the pictures of an hour of sound, pictures that
// end long before their sound, one key picture for three minutes, and pictures refreshed a
// column at a time. Made once by ffmpeg. And what ffmpeg and ffprobe make of a source's
// pictures: their times, their packets and the pictures themselves.
//
// Numbered sources: every picture carries its number in upright bars (bar b, from the
// left, light when bit b is set; TranscodeCounterNumbers reads them), and where the sound
// is no plain tone, every second starts with a 50 ms beep at 1 kHz, silence between.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vantrel::test {

// 320x240 at 25 pictures a second for 20 s (numbered), the pictures from 3 s to 8 s left
// out (the last before them is 74 at 2.96 s, the first after them 201 at 8.04 s), H.264
// with one key picture and no B-pictures, PCM sound with the beeps, MOV.
std::string LayoutScreenRecordingWithStill();
// 160x120 at 25 pictures a second (numbered), a key picture every 2 s: 70 s of pictures,
// those from picture 250 on moved 1190 s later (pictures from 0 to 10 s and from 1200 s to
// 1260 s), and an hour of an MP2 tone at 128 kbit/s, as one encoding writes them into a
// transport stream (70 MB): the encoder's last pictures lie at the end of the file.
std::string LayoutGapOneEncoding();
// The same copied with "-c copy -copyts" into a new transport stream: the last pictures lie
// among the sound of their time, and the file states no end of its pictures.
std::string LayoutGapCopied();
// 10 s of pictures (160x120, 25 a second, a key picture every 2 s) and 30 minutes of an MP2
// tone at 128 kbit/s as one encoding writes them into a transport stream (35 MB): the
// encoder's last pictures come out when the sound ends, so their packets lie at the end of
// the file, the others in its first third of a megabyte.
std::string LayoutLastPicturesAtTheEnd();
// The same pictures among the sound's packets of their time: the file states no end of its
// pictures.
std::string LayoutPicturesAmongTheSound();
// 10 s of pictures (320x240, 25 a second, numbered in a band across the middle, a moving
// test picture above and below it, a key picture every 2 s) encoded alone into a transport
// stream, 1810 s of an AAC tone at 120 kbit/s encoded alone, the two copied into one
// transport stream (34 MB): every picture packet lies in its first 0.6 MB, and the file
// states no end of its pictures.
std::string LayoutSeparatelyEncoded();
// Three minutes of pictures (160x120, 50 a second) with one key picture, the first; no
// sound; transport stream.
std::string LayoutOneKeyPicture();
// 10 s of pictures (640x360, 25 a second) refreshed a column at a time: the only intra
// picture is the first, the others are whole from a recovery point every 50 pictures; at
// this size the decoder shows the pictures from a recovery point only three seconds on.
// MP2 tone, transport stream.
std::string LayoutIntraRefreshSlowRecovery();
// A fragmented MP4 whose recording was killed: 128x96 at 60 pictures a second for 15 s
// (a moving test picture), key pictures 4.17 s apart, B-pictures, an AAC tone; the file
// cut at two thirds of its bytes, inside the last fragment: its sound from 9.37 s and its
// last pictures are lost, its other pictures go on past the sound, and the header still
// states the whole length.
std::string LayoutCutShortFragments();

// A video packet of a source, in the file's order: its time (seconds from the file's
// start), its size in bytes, where it starts in the file (-1 unknown), whether ffprobe
// marks it a key picture.
struct TLayoutPacket {
  double Time;
  long long Size;
  long long Pos;
  bool Key;
};
// What ffprobe reads of a source's first video stream, each asked once.
struct TLayoutSource {
  std::vector<double> Times;            // every picture as decoded, in order
  std::vector<TLayoutPacket> Packets;   // every packet, in the file's order
  std::vector<std::pair<double, long long>> Sound;  // the first sound stream's packets: time, place (LayoutExpectOf reads them)
  bool Transport = false;               // each packet is cut into 188-byte transport packets
  bool Unindexed = false;               // an MPEG program or transport stream: no index (LayoutExpectOf tells)
  double FrameDuration = 0;             // one picture's time at the stream's rate (ffprobe's r_frame_rate)
};
TLayoutSource LayoutSourceOf(const std::string& AFile);
// The last of the picture times ATimes (in order) at or before ATarget (the first when
// none is).
size_t PictureAtOrBefore(const std::vector<double>& ATimes, double ATarget);
// The last picture that starts at or before ATarget (the first when none does).
inline size_t LayoutPictureAt(const TLayoutSource& ASource, double ATarget) {
  return PictureAtOrBefore(ASource.Times, ATarget);
}
// The bytes of the file that hold the packets a decoder takes to show the picture at
// APictureTime: from the last key picture at least ARecovery seconds before it through the
// picture and the four packets after it (the ones reordered before it), each with its
// share of the transport packets around it.
long long LayoutPacketBytes(const TLayoutSource& ASource, double APictureTime, double ARecovery);
// The stretch of the file from the first of those packets to the end of the last, with
// whatever lies between them.
long long LayoutPacketSpan(const TLayoutSource& ASource, double APictureTime, double ARecovery);
// The stretch of the file holding the sound from AFrom to ATo (seconds from the file's
// start; to its end where the sound ends before), with whatever lies between.
long long LayoutSoundSpan(const TLayoutSource& ASource, double AFrom, double ATo);
// Picture AIndex of AFile's first video stream as ffmpeg decodes it (YUV 4:2:0 planes, Y
// then U then V); empty when ffmpeg fails.
std::string LayoutPictureYUV(const std::string& AFile, size_t AIndex);
// Every picture of it, one after the other.
std::string LayoutAllPicturesYUV(const std::string& AFile);

}  // namespace vantrel::test
