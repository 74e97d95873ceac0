// Reading a demuxer on past the packets a cut file lost. A demuxer that reads by an index
// (MP4, MOV) lists packets by their place in the file; when a recording was killed, the
// last ones listed lie past the file's end. Reading one of those, the demuxer ends the
// input, though packets of the other streams listed after it still lie in the file (the
// pictures of a fragment whose sound was cut off): it skips the lost one, so reading
// again goes on with them. At the real end every read ends again; a demuxer that reads
// the input in order (a transport or program stream) asks the input again at each, so its
// end is taken once a read ends where the one before ended.
#pragma once

struct AVFormatContext;
struct AVPacket;

namespace vantrel::media {

// av_read_frame, read again while it ends, up to ReadOnLostInARow times in a row: the
// input's end is taken when no packet comes in that many reads, or, for a demuxer that
// reads the input in order, when a read ends without the input's byte position moving.
// Other results as av_read_frame's.
int ReadFrameOn(AVFormatContext* AContext, AVPacket* APacket);

// More lost packets in a row than a file's interleaving puts between two of its own.
constexpr int ReadOnLostInARow = 256;

}  // namespace vantrel::media
