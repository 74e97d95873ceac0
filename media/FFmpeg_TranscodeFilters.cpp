// The video filter graph of a transcoded stream: decoded pictures (times in
// microseconds) through an optional scaler to the encoder's size and the user's chain,
// out in the encoder's pixel format. Our own filters run as steps of the chain.
#include <cstdint>
#include <cstring>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFmpeg.h"
#include "media/FFUpright.h"
#include "media/vf_eq.h"
#include "media/vf_hue.h"
#include "platform/rtl/Format.h"

namespace vantrel::media {

namespace {

// The colour properties (range, primaries, transfer, matrix, chroma siting) a picture of
// the decoder's colour comes out of a chain with (a scaler may turn a full range into a
// limited one): one blank picture runs through a copy of the chain. False when none came
// out.
bool ChainOutputColour(const TVideoFilterInput& AIn, const String& AChain, Integer APixFmt,
                       const String& AScaleSwsOpts, const AVCodecContext* ADecoder, AVFrame* AOut) {
  TVideoFilterChain Chain;
  if (Chain.Configure(AIn, AChain, {APixFmt}, AScaleSwsOpts) < 0) return false;
  TFramePtr Blank(ff::av_frame_alloc());
  if (!Blank) throw EOutOfMemory("Out of memory");
  Blank->width = AIn.Width;
  Blank->height = AIn.Height;
  Blank->format = AIn.PixFmt;
  if (ff::av_frame_get_buffer(Blank.get(), 0) < 0) throw EOutOfMemory("Out of memory");
  for (int P = 0; P < AV_NUM_DATA_POINTERS && Blank->buf[P]; ++P)
    std::memset(Blank->buf[P]->data, 0, Blank->buf[P]->size);
  Blank->pts = 0;
  Blank->sample_aspect_ratio = AVRational{AIn.SampleAspect.num, AIn.SampleAspect.den};
  Blank->color_range = ADecoder->color_range;
  Blank->color_primaries = ADecoder->color_primaries;
  Blank->color_trc = ADecoder->color_trc;
  Blank->colorspace = ADecoder->colorspace;
  Blank->chroma_location = ADecoder->chroma_sample_location;
  if (Chain.Push(Blank.get()) < 0) return false;
  Integer R = Chain.Pull(AOut);
  if (R != 1 && Chain.Push(nullptr) >= 0) R = Chain.Pull(AOut);
  return R == 1;
}

// The scale filter to AWidth x AHeight; it takes the scaler's flags under the name "flags".
String VideoScaleStep(Integer AWidth, Integer AHeight, Integer AFlags) {
  return Format("scale=%d:%d:flags=%d", {AWidth, AHeight, AFlags});
}

// The chain of pictures like AIn: a scaler to the size asked of the stream when they are
// of another, then the user's chain.
String ScaledVideoChain(const TVideoFilterInput& AIn, const TVideoChainPlan& APlan, const String& AUserChain) {
  String Chain;
  if (APlan.Width != AIn.Width || APlan.Height != AIn.Height)
    Chain = VideoScaleStep(APlan.Width, APlan.Height, APlan.ScaleFlags);
  if (!AUserChain.empty()) Chain += (Chain.empty() ? "" : ",") + AUserChain;
  return Chain;
}

// The sample aspect APicture is shown with; AKnown when it carries none (a decoder tells
// the shape once, at the stream's start).
TAVRational PictureSampleAspect(const AVFrame* APicture, TAVRational AKnown) {
  const AVRational Sar = APicture->sample_aspect_ratio;
  return Sar.num > 0 && Sar.den > 0 ? TAVRational{Sar.num, Sar.den} : AKnown;
}

// Whether two sample aspects show pictures alike: an unknown one shows samples square.
bool SameSampleAspect(TAVRational A, TAVRational B) {
  const auto Known = [](TAVRational R) { return R.num > 0 && R.den > 0 ? R : TAVRational{1, 1}; };
  A = Known(A);
  B = Known(B);
  return Int64{A.num} * B.den == Int64{B.num} * A.den;
}

}  // namespace

Integer TCustomFFmpeg::BuildFilterGraph(TAVInputStream& ist, TAVOutputStream& ost) {
  RegisterEqFilter();
  RegisterHueFilter();
  AVCodecContext* codec = ost.enc_ctx.get();
  const AVCodecContext* icodec = ist.dec_ctx.get();

  // Pictures reach the chain upright (turned in PreprocessVideoFrame): the chain starts
  // from the shown size and the format the turned pictures have.
  ist.upright = UprightTurnOf(ist.st);
  TVideoFilterInput In;
  In.Width = icodec->width;
  In.Height = icodec->height;
  UprightSize(ist.upright, In.Width, In.Height);
  In.PixFmt = UprightPixFmt(icodec->pix_fmt, ist.upright);
  In.TimeBase = TAVRational{1, AV_TIME_BASE};
  AVRational Sar = icodec->sample_aspect_ratio;
  if (Sar.num <= 0 || Sar.den <= 0) Sar = ist.st->sample_aspect_ratio;
  if (Sar.num > 0 && Sar.den > 0)
    In.SampleAspect = ist.upright.Transposed() ? TAVRational{Sar.den, Sar.num} : TAVRational{Sar.num, Sar.den};
  const AVRational Rate = ist.st->avg_frame_rate;
  if (Rate.num > 0 && Rate.den > 0) In.FrameRate = TAVRational{Rate.num, Rate.den};

  int64_t Flags = Fsws_flags;
  if (FOptions.sws_opts) ff::av_opt_get_int(FOptions.sws_opts, "sws_flags", 0, &Flags);
  TVideoChainPlan& Plan = ist.filter_plan;
  Plan.First = Plan.In = In;
  Plan.Width = codec->width;
  Plan.Height = codec->height;
  Plan.PixFmt = static_cast<Integer>(codec->pix_fmt);
  Plan.ScaleFlags = static_cast<Integer>(Flags);
  Plan.SwsOpts = Format("flags=0x%X", {Plan.ScaleFlags});
  const String Chain = ScaledVideoChain(In, Plan, Fvfilters);
  Plan.FirstText = Chain;
  const String& SwsOpts = Plan.SwsOpts;
  // The chain ends in the library's buffer sink, held to the encoder's pixel format (no
  // sink of our own is registered).
  ist.filter = std::make_unique<TVideoFilterChain>();
  const Integer R = ist.filter->Configure(In, Chain, {Plan.PixFmt}, SwsOpts);
  if (R < 0) {
    FLastErrMsg = ist.filter->LastErrMsg();
    return R;
  }
  // The encoder is tagged with the colour of the pictures the chain gives its source (a
  // joined output keeps its first input's).
  if (Fist_table[ost.source_index].get() == &ist) {
    TFramePtr Out(ff::av_frame_alloc());
    if (!Out) throw EOutOfMemory("Out of memory");
    if (ChainOutputColour(In, Chain, static_cast<Integer>(codec->pix_fmt), SwsOpts, icodec, Out.get())) {
      codec->color_range = Out->color_range;
      codec->color_primaries = Out->color_primaries;
      codec->color_trc = Out->color_trc;
      codec->colorspace = Out->colorspace;
      codec->chroma_sample_location = Out->chroma_location;
    }
  }
  // The chain decides the size; its aspect is known before the header.
  codec->width = ist.filter->Width();
  codec->height = ist.filter->Height();
  const TAVRational OutSar = ist.filter->SampleAspect();
  if (OutSar.num > 0 && OutSar.den > 0) {
    codec->sample_aspect_ratio = AVRational{OutSar.num, OutSar.den};
    ost.st->sample_aspect_ratio = codec->sample_aspect_ratio;
  }
  return 0;
}

bool TCustomFFmpeg::VideoChainInputChanged(const TAVInputStream& ist, const AVFrame* APicture) const {
  const TVideoFilterInput& In = ist.filter_plan.In;
  // A change of the sample aspect alone (a broadcast switching between 4:3 and 16:9
  // programmes at one size) is followed too: a chain made for the old shape would write
  // the new pictures squeezed or stretched.
  return APicture->width != In.Width || APicture->height != In.Height || APicture->format != In.PixFmt ||
         !SameSampleAspect(PictureSampleAspect(APicture, In.SampleAspect), In.SampleAspect);
}

void TCustomFFmpeg::FollowVideoChainInput(TAVInputStream& ist, const AVFrame* APicture) {
  TVideoChainPlan& Plan = ist.filter_plan;
  TVideoFilterInput In = Plan.First;
  In.Width = APicture->width;
  In.Height = APicture->height;
  In.PixFmt = APicture->format;
  In.SampleAspect = PictureSampleAspect(APicture, Plan.In.SampleAspect);
  if (In.Width != Plan.In.Width || In.Height != Plan.In.Height || In.PixFmt != Plan.In.PixFmt) {
    const char* FmtName = ff::av_get_pix_fmt_name(static_cast<AVPixelFormat>(APicture->format));
    Log(llQuiet, Format("Input Stream #%d.%d frame size changed to %dx%d, %s",
                        {ist.file_index, ist.index, APicture->width, APicture->height,
                         String(FmtName ? FmtName : "none")}));
  } else {
    Log(llQuiet, Format("Input Stream #%d.%d sample aspect changed to %d:%d",
                        {ist.file_index, ist.index, In.SampleAspect.num, In.SampleAspect.den}));
  }
  const bool Scaled = Plan.Width != Plan.First.Width || Plan.Height != Plan.First.Height;
  const bool AsFirst = In.Width == Plan.First.Width && In.Height == Plan.First.Height &&
                       SameSampleAspect(In.SampleAspect, Plan.First.SampleAspect);
  String Chain;
  if (Scaled || AsFirst)
    // Pictures like the first take the first chain; one that starts with a scaler to the
    // asked size takes pictures of any size.
    Chain = Plan.FirstText;
  else if (Fvfilters_for_size)
    // The chain made for these pictures: its crop and bars fit their size and shape.
    Chain = Fvfilters_for_size(In.Width, In.Height, In.SampleAspect);
  else
    // A chain made for the first pictures' size (a crop or bars of so many pixels) sees
    // the new pictures at that size, as the encoder does without a chain.
    Chain = ScaledVideoChain(In, Plan, Plan.FirstText);
  const AVCodecContext* enc = nullptr;
  for (const TAVOutputStream* ost : Fost_table)
    if (ost->enc_ctx && Fist_table[ost->source_index].get() == &ist) enc = ost->enc_ctx.get();
  const String Where = Format("input stream #%d.%d", {ist.file_index, ist.index});
  if (ist.filter->Configure(In, Chain, {Plan.PixFmt}, Plan.SwsOpts) < 0)
    throw FFmpegException(Format("The video filters of %s cannot take its pictures of %dx%d: %s",
                                 {Where, In.Width, In.Height, ist.filter->LastErrMsg()}));
  // The encoder is open: the pictures must stay as it takes them.
  if (enc && (ist.filter->Width() != enc->width || ist.filter->Height() != enc->height))
    throw FFmpegException(Format("The video filters of %s give pictures of %dx%d from its pictures of %dx%d, "
                                 "where the encoder takes %dx%d",
                                 {Where, ist.filter->Width(), ist.filter->Height(), In.Width, In.Height,
                                  enc->width, enc->height}));
  Plan.In = In;
}

}  // namespace vantrel::media
