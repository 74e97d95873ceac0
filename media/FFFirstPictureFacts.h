// What the probe of a file may not learn of a picture stream: an encoder with look-ahead
// holds every picture of a slideshow until its end, so all picture packets lie after all
// the sound and the probe, which reads a few seconds, sees none. The first picture its
// decoder gives tells the format, size, aspect and colours the conversion is set up for.
#pragma once

#include "media/FFmpeg.h"
#include "platform/rtl/Types.h"

struct AVFormatContext;
struct AVStream;

namespace vantrel::media {

// A decoder of AStream's pictures or sound of its own, on one thread: each picture comes out
// as soon as the decoder can show it. Nil when none opens.
TCodecContextPtr OpenStreamDecoder(const AVStream* AStream);

// For each used video stream of AContext (the probed input opened from AFileName) whose
// picture format or size the probe left unknown: the file is read again from its start,
// in a context of its own, until that stream's decoder gives its first picture, which
// fills what the stream's parameters lack. A stream that yields no picture stays as it
// was. Returns the number of streams that learnt their pictures' facts.
Integer LearnFirstPictureFacts(AVFormatContext* AContext, const String& AFileName);

}  // namespace vantrel::media
