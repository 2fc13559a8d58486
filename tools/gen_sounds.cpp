// Synthesises every sound effect, jingle and music loop of the game into 16-bit PCM mono WAV files.
//
//   gen_sounds [output_dir] [--summary]
//
// output_dir defaults to assets/sounds (relative to the current directory). --summary prints, per file,
// the duration, peak and an RMS / band-energy profile in 50 ms frames so envelopes can be judged
// without listening. Every random source is seeded from the sound's name, so the output is
// byte-identical from run to run.
//
// One-shots are rendered at 44.1 kHz. The long loops (music, ambience) use 22.05 kHz to keep the files
// small. Loops are rendered as the steady state of an endless repetition (two passes, keeping the
// second) or with the overhang cross-faded onto the start, then rotated to a zero crossing, so the
// loop point carries neither a click nor a gap.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr int kRate = 44100;
// Half the one-shot rate, so these loops hold nothing above 11025 Hz. The filters below clamp
// their frequency to 0.45 of the rate, which is 9922.5 Hz here, and the hats used in the music are
// tuned to stay under that.
constexpr int kLoopRate = 22050;
// Mixed into each seed by seedFor, so changing it redraws the noise, phases and random timing of
// every sound that uses a generator. The coin and the alarm draw no random numbers and stay the
// same.
constexpr uint64_t kSeed = 0x4C6F6E6753686F74ull;
// Works out to about 0.891, which quantise turns into a largest sample near 29204. It is const and
// not constexpr because std::pow is not required to be a constant expression.
const double kTargetPeak = std::pow(10.0, -1.0 / 20.0);  // -1 dBFS

using Buf = std::vector<double>;

// Equal temperament anchored at note 69 = 440 Hz, doubling every 12 steps, so note 60 gives about
// 261.6 Hz. The argument is a double, so fractional notes work too.
double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
// Rounds to the nearest sample instead of truncating, so 0.0002 s at 44100 Hz is 8.82 and becomes
// 9. A negative duration counts as zero, which keeps the unsigned result from wrapping to a huge
// count.
size_t samplesFor(double seconds, int fs) { return static_cast<size_t>(std::lround(std::max(0.0, seconds) * fs)); }

// ----------------------------------------------------------------------------------------------
// Randomness

class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  // The state only steps by a fixed odd constant, with unsigned wrap-around, and the shifts and
  // multiplies scramble a copy of it. The sequence therefore depends on nothing but the seed and
  // the number of calls made so far.
  uint64_t next() {  // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Keeps the top 53 bits, which is what a double holds exactly, and scales by 2^-53. The result
  // can be 0 but not 1, so code that uses it as an oscillator phase starts inside [0, 1).
  double uni() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  double bip() { return uni() * 2.0 - 1.0; }
  double range(double lo, double hi) { return lo + (hi - lo) * uni(); }
  // Box-Muller transform. The floor on u1 keeps log away from zero and limits the result to about
  // 7.4 in size. Each call uses up two draws, which matters because any extra draw shifts
  // everything taken from the same generator afterwards.
  double gauss() {
    const double u1 = std::max(uni(), 1e-12);
    const double u2 = uni();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(kTwoPi * u2);
  }

 private:
  uint64_t state_;
};

// FNV-1a hash of the name, combined with the global seed. Renaming a sound therefore changes its
// noise. The salt gives separate streams within one name, as the music does for its notes, and a
// salt of zero drops out of the formula.
uint64_t seedFor(std::string_view name, uint64_t salt = 0) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (char c : name) {
    // The cast prevents a negative char from being sign-extended into the upper hash bits, which
    // would make the seed depend on whether char is signed on the platform.
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001B3ull;
  }
  return h ^ kSeed ^ (salt * 0x9E3779B97F4A7C15ull);
}

// Slow random control signal: cosine interpolation between random points `rateHz` apart.
class SmoothRandom {
 public:
  // Two draws are needed at once because the curve runs from a_ to b_. At 90 Hz and 44100 Hz the
  // step is about 0.002, so one segment lasts 490 samples. The rate has to stay below fs, since
  // tick moves on by at most one segment per call.
  SmoothRandom(uint64_t seed, double rateHz, int fs) : rng_(seed), step_(rateHz / fs) {
    a_ = rng_.bip();
    b_ = rng_.bip();
  }
  double tick() {
    // One call is one sample of time. When a segment ends, its end point becomes the next start,
    // and as the cosine weight is flat at both ends the curve joins without a step or a kink. The
    // output stays between -1 and 1.
    pos_ += step_;
    if (pos_ >= 1.0) {
      pos_ -= 1.0;
      a_ = b_;
      b_ = rng_.bip();
    }
    const double w = 0.5 - 0.5 * std::cos(kPi * pos_);
    return a_ + (b_ - a_) * w;
  }

 private:
  Rng rng_;
  double step_;
  double pos_ = 0.0;
  double a_ = 0.0, b_ = 0.0;
};

// ----------------------------------------------------------------------------------------------
// Filters

// Second-order section with the usual audio-cookbook designs, transposed direct form II.
struct Biquad {
  // The default coefficients pass the input through unchanged. Choosing a design replaces only the
  // coefficients and leaves the memory in z1 and z2 alone.
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double z1 = 0, z2 = 0;

  static Biquad lowpass(int fs, double f, double q = 0.7071) { Biquad b; b.setLowpass(fs, f, q); return b; }
  static Biquad highpass(int fs, double f, double q = 0.7071) { Biquad b; b.setHighpass(fs, f, q); return b; }
  static Biquad bandpass(int fs, double f, double q) { Biquad b; b.setBandpass(fs, f, q); return b; }
  static Biquad peaking(int fs, double f, double q, double db) { Biquad b; b.setPeaking(fs, f, q, db); return b; }

  void setLowpass(int fs, double f, double q) {
    const auto [c, al] = prewarp(fs, f, q);
    set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al);
  }
  void setHighpass(int fs, double f, double q) {
    const auto [c, al] = prewarp(fs, f, q);
    set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
  }
  // Unity gain at the centre frequency.
  void setBandpass(int fs, double f, double q) {
    const auto [c, al] = prewarp(fs, f, q);
    set(al, 0, -al, 1 + al, -2 * c, 1 - al);
  }
  void setPeaking(int fs, double f, double q, double db) {
    const auto [c, al] = prewarp(fs, f, q);
    // This is the square root of the wanted amplitude gain, because the numerator and the
    // denominator each contribute one factor at the centre frequency. For 6 dB it is about 1.41,
    // and the gain at the centre is its square, about 2.
    const double a = std::pow(10.0, db / 40.0);
    set(1 + al * a, -2 * c, 1 - al * a, 1 + al / a, -2 * c, 1 - al / a);
  }
  double tick(double x) {
    // The order matters: y needs the old z1, and the new z1 needs the old z2, so z2 has to be
    // updated last.
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }

 private:
  // Gives the cosine of the angular frequency and the bandwidth term that all four designs are
  // built from. The clamp keeps the frequency between 5 Hz and 0.45 of the sample rate, so a
  // request near or above half the rate still yields a usable filter. q must not be zero.
  static std::pair<double, double> prewarp(int fs, double f, double q) {
    f = std::clamp(f, 5.0, 0.45 * fs);
    const double w = kTwoPi * f / fs;
    return {std::cos(w), std::sin(w) / (2.0 * q)};
  }
  // Divides everything by the leading feedback coefficient once, so tick can leave it out of its
  // per-sample sum.
  void set(double nb0, double nb1, double nb2, double na0, double na1, double na2) {
    b0 = nb0 / na0; b1 = nb1 / na0; b2 = nb2 / na0; a1 = na1 / na0; a2 = na2 / na0;
  }
};

// Trapezoidal state-variable filter: stays stable and smooth while its cutoff is swept every sample.
struct Svf {
  // ic1 and ic2 are the two integrator memories and are all that carries over between samples. lp,
  // bp and hp are just the results of the last tick.
  double ic1 = 0, ic2 = 0;
  double lp = 0, bp = 0, hp = 0;
  void tick(double x, int fs, double f, double q) {
    // tan runs off to infinity at half the sample rate, so the upper clamp keeps g finite even
    // when a sweep or a multiplied cutoff asks for more.
    f = std::clamp(f, 5.0, 0.45 * fs);
    const double g = std::tan(kPi * f / fs);
    const double k = 1.0 / q;
    // These factors solve the feedback loop for the current sample in closed form, so no sample of
    // delay sneaks into it. That is what lets f change on each call without the filter jumping.
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = x - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    lp = v2;
    // The raw band output peaks at q, and k is 1/q, so the product peaks at 1. Raising q then
    // narrows the band without making it louder at its centre.
    bp = v1 * k;  // unity gain at the centre
    hp = x - k * v1 - v2;
  }
  // Each of these three helpers advances the same memory by one sample. An instance should get one
  // call per sample, which is why the sounds below declare a separate filter for each band even
  // when the bands share one noise input.
  double lowpass(double x, int fs, double f, double q = 0.7071) { tick(x, fs, f, q); return lp; }
  double bandpass(double x, int fs, double f, double q) { tick(x, fs, f, q); return bp; }
  double highpass(double x, int fs, double f, double q = 0.7071) { tick(x, fs, f, q); return hp; }
};

struct OnePole {
  double y = 0;
  double a = 1;
  OnePole() = default;
  OnePole(int fs, double f) { set(fs, f); }
  // Derives the step from an exact exponential decay, so the coefficient stays between 0 and 1 for
  // any positive frequency. The default of 1 means that y follows the input directly.
  void set(int fs, double f) { a = 1.0 - std::exp(-kTwoPi * f / fs); }
  double lowpass(double x) { y += a * (x - y); return y; }
  double highpass(double x) { return x - lowpass(x); }
};

// Klatt-style two-pole resonator (unity gain at DC): the building block of the formant voice.
struct Resonator {
  double y1 = 0, y2 = 0;
  double tick(double x, int fs, double f, double bw) {
    const double t = 1.0 / fs;
    // The poles sit at radius exp(-pi * bw / fs) and at the angle of f. A positive bandwidth keeps
    // the radius below 1, so the ringing dies away, and a wider bandwidth makes it die faster.
    const double c = -std::exp(-kTwoPi * bw * t);
    const double b = 2.0 * std::exp(-kPi * bw * t) * std::cos(kTwoPi * f * t);
    // Makes the gain at 0 Hz exactly 1 for any f and bw. Resonators can then be chained, with f
    // gliding from sample to sample, without the overall level having to be corrected.
    const double a = 1.0 - b - c;
    const double y = a * x + b * y1 + c * y2;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// Takes the filter by value, so the caller's copy keeps its state and can be applied to another
// buffer from the same starting point.
void applyBiquad(Buf& b, Biquad f) {
  for (double& s : b) s = f.tick(s);
}
void lowpass(Buf& b, int fs, double f, double q = 0.7071) { applyBiquad(b, Biquad::lowpass(fs, f, q)); }
void highpass(Buf& b, int fs, double f, double q = 0.7071) { applyBiquad(b, Biquad::highpass(fs, f, q)); }

// ----------------------------------------------------------------------------------------------
// Reverb: eight damped feedback combs in parallel followed by four allpass diffusers.

class Comb {
 public:
  Comb(size_t length, double feedback, double damp) : buf_(length, 0.0), feedback_(feedback), damp_(damp) {}
  // The oldest sample is both the output and, after smoothing in store_, the feedback, so each
  // trip round the buffer loses more treble. feedback must be below 1 or the loop grows. With 0.8
  // and 1116 samples at 44.1 kHz, a low tone loses about 1.9 dB every 25 ms and takes roughly 0.8
  // s to fall by 60 dB.
  double tick(double x) {
    const double y = buf_[pos_];
    store_ = y * (1.0 - damp_) + store_ * damp_;
    buf_[pos_] = x + store_ * feedback_;
    if (++pos_ == buf_.size()) pos_ = 0;
    return y;
  }

 private:
  Buf buf_;
  double feedback_, damp_;
  double store_ = 0.0;
  size_t pos_ = 0;
};

class Allpass {
 public:
  explicit Allpass(size_t length, double gain = 0.5) : buf_(length, 0.0), gain_(gain) {}
  // A single 1 fed in comes out as -1 at once, then 1, 0.5, 0.25 and so on, one buffer length
  // apart, for a gain of 0.5. Chaining several of these with different lengths turns separate comb
  // echoes into a dense wash.
  double tick(double x) {
    const double b = buf_[pos_];
    buf_[pos_] = x + b * gain_;
    if (++pos_ == buf_.size()) pos_ = 0;
    return b - x;
  }

 private:
  Buf buf_;
  double gain_;
  size_t pos_ = 0;
};

struct ReverbParams {
  double size = 1.0;      // scales the comb lengths: larger = bigger, sparser space
  double feedback = 0.8;  // comb feedback: sets the decay time
  double damp = 0.3;      // high-frequency loss per pass
  double predelay = 0.0;  // seconds
  double lowpassHz = 8000.0;
  double highpassHz = 80.0;
};

class Reverb {
 public:
  // The lengths are given for 44.1 kHz and scaled by the rate, so the delays last equally long in
  // the 22.05 kHz loops. size stretches only the combs: 1116 at half rate and size 1.5 becomes 837
  // samples. The minimum of 8 or 4 samples matters because tick reads the buffer before it checks
  // the position, so an empty one would be read out of bounds.
  Reverb(int fs, const ReverbParams& p) {
    static constexpr std::array<int, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr std::array<int, 4> kAllpasses = {556, 441, 341, 225};
    const double scale = fs / 44100.0;
    for (int d : kCombs) combs_.emplace_back(static_cast<size_t>(std::max(8.0, d * scale * p.size)), p.feedback, p.damp);
    for (int d : kAllpasses) allpasses_.emplace_back(static_cast<size_t>(std::max(4.0, d * scale)));
  }
  double tick(double x) {
    double s = 0.0;
    for (auto& c : combs_) s += c.tick(x);
    // Averages the eight parallel combs so that their sum does not depend on how many there are.
    // The diffusers then run in series on the result.
    s *= 0.125;
    for (auto& a : allpasses_) s = a.tick(s);
    return s;
  }

 private:
  std::vector<Comb> combs_;
  std::vector<Allpass> allpasses_;
};

// Wet-only reverb of `in`, same length as `in`.
Buf reverb(const Buf& in, int fs, const ReverbParams& p) {
  // The tail is cut where the input ends, so callers leave silence at the end of their buffers for
  // it to ring into. Filtering comes after the reverb itself, so lowpassHz and highpassHz shape
  // only the wet sound and the caller's dry signal is untouched.
  Reverb r(fs, p);
  Buf out(in.size(), 0.0);
  const size_t pre = samplesFor(p.predelay, fs);
  Biquad lp = Biquad::lowpass(fs, p.lowpassHz);
  Biquad hp = Biquad::highpass(fs, p.highpassHz);
  for (size_t i = 0; i < in.size(); ++i) {
    // The comparison supplies silence during the predelay and also prevents i - pre from wrapping,
    // as both are unsigned.
    const double x = i >= pre ? in[i - pre] : 0.0;
    out[i] = hp.tick(lp.tick(r.tick(x)));
  }
  return out;
}

// The destination does not grow: whatever would land past its end is dropped, and an offset beyond
// the end adds nothing. The offset is in samples, not seconds.
void mixInto(Buf& dst, const Buf& src, double gain, size_t offset = 0) {
  for (size_t i = 0; i + offset < dst.size() && i < src.size(); ++i) dst[i + offset] += src[i] * gain;
}

// A discrete reflection: a delayed, darker copy.
struct Echo {
  double delay;
  double gain;
  double lowpassHz;
};

// Each reflection is made from the dry signal, not from the one before it, so the list order makes
// no difference. The result holds the reflections alone and the caller adds the dry part.
Buf echoes(const Buf& dry, int fs, const std::vector<Echo>& list) {
  Buf out(dry.size(), 0.0);
  for (const Echo& e : list) {
    Buf copy = dry;
    lowpass(copy, fs, e.lowpassHz);
    // A second pass at one and a half times the cutoff steepens the slope, so a reflection sounds
    // clearly duller than the direct sound and not just quieter.
    lowpass(copy, fs, e.lowpassHz * 1.5);
    mixInto(out, copy, e.gain, samplesFor(e.delay, fs));
  }
  return out;
}

// ----------------------------------------------------------------------------------------------
// Generic helpers

// Adds f(t) (t in seconds from `start`) into b for `dur` seconds.
template <class F>
void render(Buf& b, int fs, double start, double dur, F&& f) {
  // f is called once per sample in rising order with the same callable throughout. The lambdas
  // passed in rely on this, since they keep filters, oscillator phases and random generators that
  // advance once per call. Time restarts at 0 for each render, and samples past the end of the
  // buffer are skipped without calling f.
  const size_t s0 = samplesFor(start, fs);
  const size_t n = samplesFor(dur, fs);
  for (size_t i = 0; i < n && s0 + i < b.size(); ++i) b[s0 + i] += f(static_cast<double>(i) / fs);
}

double peakOf(const Buf& b) {
  double p = 0.0;
  for (double s : b) p = std::max(p, std::abs(s));
  return p;
}

void normalise(Buf& b, double peak) {
  const double p = peakOf(b);
  // A silent or empty buffer has no peak to scale from, so it is left as it is and the division by
  // zero is avoided.
  if (p <= 0.0) return;
  const double g = peak / p;
  for (double& s : b) s *= g;
}

// Peak-normalises to 1 and bends the top through tanh: louder body, rounded peaks, no hard edges.
void softClip(Buf& b, double drive) {
  // Normalising first makes drive mean the same whatever level the layers added up to. With a
  // drive of 2.2, a sample at half the peak comes out at about 0.82, while the peak itself stays
  // at 1 thanks to norm.
  normalise(b, 1.0);
  const double norm = 1.0 / std::tanh(drive);
  for (double& s : b) s = std::tanh(drive * s) * norm;
}

// Rises along a half cosine to 1 at the end of the attack, then falls to 37 % after each further
// tau. Callers tend to render for 7 tau, where about a thousandth is left, so cutting it off there
// is not heard. An attack of zero skips the rise and its division.
double expDecay(double t, double attack, double tau) {
  if (t < 0) return 0.0;
  if (t < attack) return 0.5 - 0.5 * std::cos(kPi * t / attack);
  return std::exp(-(t - attack) / tau);
}

// Attack / decay / sustain / release, the release starting at `gate`.
double adsr(double t, double gate, double a, double d, double s, double r) {
  // d is a time constant, not a length, so the level glides towards s without quite arriving.
  auto held = [&](double x) {
    if (x < a) return 0.5 - 0.5 * std::cos(kPi * x / a);
    return s + (1.0 - s) * std::exp(-(x - a) / d);
  };
  if (t < 0) return 0.0;
  if (t < gate) return held(t);
  // The release starts from whatever level the note had reached, so a short gate does not cause a
  // jump. In brass, a gate of 0.09 s with attack 0.03, decay 0.25 and sustain 0.7 releases from
  // about 0.94.
  return held(gate) * std::exp(-(t - gate) / r);
}

// Band-limited sawtooth step correction.
double polyBlep(double t, double dt) {
  // t is the oscillator phase and dt its step per sample, so only the samples within one step of
  // the wrap are changed. The result climbs from 0 to 1 just before the wrap and from -1 to 0 just
  // after it. Subtracted from a sawtooth, that replaces the jump by a short curve through 0, which
  // cuts down aliasing.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

struct SawOsc {
  double phase = 0.0;
  // The frequency may change on each call because the phase is accumulated instead of computed
  // from time. Only one wrap is handled per sample, so hz has to stay below fs.
  double tick(double hz, int fs) {
    const double dt = hz / fs;
    const double v = 2.0 * phase - 1.0 - polyBlep(phase, dt);
    phase += dt;
    if (phase >= 1.0) phase -= 1.0;
    return v;
  }
};

struct SquareOsc {
  double phase = 0.0;
  double tick(double hz, int fs, double width = 0.5) {
    const double dt = hz / fs;
    double v = phase < width ? 1.0 : -1.0;
    // The wave has two edges, and each needs its own correction. The rising one is at phase 0. The
    // falling one is at phase = width, which p2 moves to 0: with a width of 0.4, phase 0.4 plus
    // 0.6 wraps to 0.
    v += polyBlep(phase, dt);
    double p2 = phase + (1.0 - width);
    if (p2 >= 1.0) p2 -= 1.0;
    v -= polyBlep(p2, dt);
    phase += dt;
    if (phase >= 1.0) phase -= 1.0;
    return v;
  }
};

// Cosine fade at both ends (in seconds) so a one-shot starts and stops at silence.
void fadeEdges(Buf& b, int fs, double in, double out) {
  // Each fade is limited to the buffer length, so a fade longer than the sound stays within
  // bounds. The first and the last sample are multiplied by exactly zero. A fade of zero samples
  // skips its loop, and with it the division.
  const size_t ni = std::min(b.size(), samplesFor(in, fs));
  const size_t no = std::min(b.size(), samplesFor(out, fs));
  for (size_t i = 0; i < ni; ++i) b[i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / ni);
  for (size_t i = 0; i < no; ++i) b[b.size() - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / no);
}

// DC block, edge fades and -1 dBFS peak for a one-shot.
void finishOneShot(Buf& b, int fs, double fadeOut, double fadeIn = 0.0002) {
  // The high-pass comes before the fades because filtering afterwards would move the ends away
  // from zero again. The buffer must not be empty, since the mean is divided by its size.
  highpass(b, fs, 22.0);
  fadeEdges(b, fs, fadeIn, fadeOut);
  double mean = 0.0;
  for (double s : b) mean += s;
  mean /= static_cast<double>(b.size());
  // Remove any residual offset under a window so the ends stay at zero.
  const size_t n = b.size();
  double wsum = 0.0;
  for (size_t i = 0; i < n; ++i) wsum += std::sin(kPi * (i + 0.5) / n);
  // Scales the half-sine window so that what it removes adds up to the whole offset. The window
  // averages about 2/pi, so k is close to 1.57 times the mean. Subtracting the plain mean would
  // lift both ends off zero and bring back a click.
  const double k = mean * static_cast<double>(n) / wsum;
  for (size_t i = 0; i < n; ++i) b[i] -= k * std::sin(kPi * (i + 0.5) / n);
  // Comes last, since each step before it can change the peak.
  normalise(b, kTargetPeak);
}

// Cyclic rotation to a rising zero crossing near the start, so both ends of the loop sit at zero.
void rotateToZeroCrossing(Buf& b, size_t searchSamples) {
  // Looks at searchSamples positions on each side of the current start, so that count must not
  // exceed the buffer length. At 22.05 kHz the 0.06 s used by finishLoop means 2646 candidates.
  const size_t n = b.size();
  size_t best = 0;
  double bestScore = 1e300;
  for (size_t k = 0; k < 2 * searchSamples; ++k) {
    const size_t i = (n - searchSamples + k) % n;  // candidate start
    const double prev = b[(i + n - 1) % n];
    const double cur = b[i];
    if (prev < 0.0 && cur >= 0.0) {
      // Among the rising crossings, the one with the smallest pair of neighbouring values wins,
      // because those two samples become the last and the first of the file. If there is no
      // crossing in range, best stays 0 and the rotation changes nothing.
      const double score = std::abs(prev) + std::abs(cur);
      if (score < bestScore) {
        bestScore = score;
        best = i;
      }
    }
  }
  std::rotate(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(best), b.end());
}

// The mean goes first because removing it shifts the zero crossings that are searched for next,
// while the final scaling leaves them in place. There are no fades here, as they would be heard as
// a dip on each repeat. The buffer must not be empty.
void finishLoop(Buf& b, int fs) {
  double mean = 0.0;
  for (double s : b) mean += s;
  mean /= static_cast<double>(b.size());
  for (double& s : b) s -= mean;
  rotateToZeroCrossing(b, samplesFor(0.06, fs));
  normalise(b, kTargetPeak);
}

// Folds `overhang` samples past `length` back onto the start (what an endless repetition would hear).
Buf wrapAround(const Buf& b, size_t length) {
  // Copes with a buffer shorter than the loop by padding it with silence. The modulo lets an
  // overhang longer than a whole loop fold over more than once.
  Buf out(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min(length, b.size())));
  out.resize(length, 0.0);
  for (size_t i = length; i < b.size(); ++i) out[i % length] += b[i];
  return out;
}

// Equal-power cross-fade of the `fade` samples past `length` onto the start, for continuous noise beds.
Buf crossfadeLoop(const Buf& b, size_t length, size_t fade) {
  // The buffer must hold at least length samples, and the cross-fade stops early if there are
  // fewer than fade samples after them.
  Buf out(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(length));
  for (size_t i = 0; i < fade && length + i < b.size(); ++i) {
    // At the start nearly all of the sound comes from just past length, which is the natural
    // continuation of the last sample of the loop. Over the fade it hands back to the original
    // start. The squares of the sine and cosine add up to 1, so the loudness of unrelated noise
    // stays level, where a linear fade would sag in the middle.
    const double w = (i + 0.5) / fade * kPi / 2;
    out[i] = b[i] * std::sin(w) + b[length + i] * std::cos(w);
  }
  return out;
}

struct Sound {
  std::string name;
  int rate;
  Buf data;
};

// ----------------------------------------------------------------------------------------------
// Shared building blocks for the effects

// A metallic click: a short FM burst (inharmonic sidebands), a broadband tick, a low body knock and a
// few ringing partials.
struct ClickShape {
  double carrier = 2400;      // Hz
  double ratio = 1.41;        // modulator / carrier
  double index = 3.0;         // peak FM index
  double tau = 0.006;         // FM burst decay
  double tick = 0.6;          // noise tick level
  double tickHp = 3000;
  double tickTau = 0.0008;
  double body = 0.3;          // low knock level
  double bodyHz = 320;
  double bodyTau = 0.008;
  // May be left empty, which turns the ringing part off whatever ring says.
  std::vector<double> partials;  // ringing resonances (Hz)
  double ring = 0.15;
  double ringTau = 0.04;
  double gain = 1.0;
};

void metalClick(Buf& b, int fs, Rng& rng, double t0, const ClickShape& c) {
  // Eight times the longest decay leaves less than a two-thousandth of the level, so the render
  // ends without a click.
  const double dur = std::max({c.tau, c.ringTau, c.bodyTau}) * 8.0 + 0.01;
  Biquad hp = Biquad::highpass(fs, c.tickHp);
  std::vector<double> phases;
  std::vector<double> amps;
  for (size_t i = 0; i < c.partials.size(); ++i) {
    // Phases are in cycles, from 0 to 1, and are multiplied by two pi together with the frequency
    // further down. One click takes two draws per partial, one for the detune and one per rendered
    // sample, so altering a click changes the random details of whatever follows it in the same
    // sound.
    phases.push_back(rng.uni());
    amps.push_back(rng.range(0.5, 1.0) / std::sqrt(1.0 + i));
  }
  // One factor of up to 3 % either way applies to the carrier, the body and the partials together,
  // so repeated clicks differ in pitch but keep their character.
  const double detune = rng.range(0.97, 1.03);
  const double fc = c.carrier * detune;
  const double fm = fc * c.ratio;
  render(b, fs, t0, dur, [&](double t) {
    const double env = expDecay(t, 0.0002, c.tau);
    // The modulation fades faster than the loudness, so the burst starts harsh and full of
    // sidebands and ends close to a plain tone.
    const double idx = c.index * std::exp(-t / (c.tau * 0.7));
    double v = std::sin(kTwoPi * fc * t + idx * std::sin(kTwoPi * fm * t)) * env;
    v += c.tick * hp.tick(rng.bip()) * expDecay(t, 0.0001, c.tickTau);
    v += c.body * std::sin(kTwoPi * c.bodyHz * detune * t) * expDecay(t, 0.0004, c.bodyTau);
    double r = 0.0;
    for (size_t i = 0; i < c.partials.size(); ++i)
      r += amps[i] * std::sin(kTwoPi * (c.partials[i] * detune * t + phases[i]));
    v += c.ring * r * expDecay(t, 0.0005, c.ringTau);
    return v * c.gain;
  });
}

// Friction noise of two metal parts sliding: band-passed noise with a rough, uneven envelope.
void slide(Buf& b, int fs, Rng& rng, double t0, double dur, double f0, double f1, double gain) {
  // The band glides from f0 to f1 in equal ratios, so 2400 to 3600 Hz passes 2939 Hz halfway. The
  // envelope is half a sine, silent at both ends, with the grit signal moving its level between
  // 0.6 and 1.
  Svf f;
  Biquad hp = Biquad::highpass(fs, 700);
  SmoothRandom grit(rng.next(), 90.0, fs);
  render(b, fs, t0, dur, [&](double t) {
    const double u = t / dur;
    const double env = std::sin(kPi * std::min(1.0, u)) * (0.6 + 0.4 * std::abs(grit.tick()));
    const double fc = f0 * std::pow(f1 / f0, u);
    return gain * env * hp.tick(f.bandpass(rng.bip(), fs, fc, 1.8));
  });
}

// Short band-passed noise grain (debris, grit).
void grain(Buf& b, int fs, Rng& rng, double t0, double hz, double q, double tau, double gain) {
  // The filter starts empty for each grain, so grains may overlap freely in the buffer. tau is
  // also what fixes the rendered length.
  Biquad bp = Biquad::bandpass(fs, hz, q);
  render(b, fs, t0, tau * 7.0, [&](double t) { return gain * bp.tick(rng.bip()) * expDecay(t, 0.0003, tau); });
}

// Friedlander blast wave: a sharp overpressure decaying through a longer, weaker suction phase.
double friedlander(double t, double positive, double shape) {
  // positive is the time at which the pressure crosses zero. For 3 ms and a shape of 1.8 the onset
  // takes 0.09 ms, about four samples, the value is 0 at 3 ms, and the suction is deepest near 4.7
  // ms at only about 3 % of full scale.
  if (t < 0) return 0.0;
  const double rise = positive * 0.03;
  const double onset = t < rise ? t / rise : 1.0;
  const double u = t / positive;
  return onset * (1.0 - u) * std::exp(-shape * u);
}

// ----------------------------------------------------------------------------------------------
// Gunshots

struct ShotParams {
  // The defaults describe the plain rifle, which sets just its length, room, wet level and
  // reflections. Changing a default also changes the other shots wherever they don't override it.
  double length = 1.2;
  double crack = 0.5;        // supersonic shockwave level
  double crackHp = 2500;
  double blast = 1.0;        // pressure pulse level
  double blastT = 0.003;     // pressure pulse positive phase
  double noise = 0.8;        // muzzle blast noise level
  double noiseFrom = 6000, noiseTo = 220, noiseSweepTau = 0.03;
  double noiseTau = 0.05, noiseTail = 0.25, noiseTailTau = 0.16;
  double thump = 0.6;
  double thumpFrom = 140, thumpTo = 48, thumpSweepTau = 0.04, thumpTau = 0.09;
  double mechanism = 0.0;    // action clack right after the shot
  double rumble = 0.0;       // low sub rumble tail level
  double rumbleTau = 0.4;
  double drive = 2.2;
  // 16000 doubles as the off switch: gunshotDry filters only when the value is lower.
  double airLowpass = 16000;
  ReverbParams room;
  // gunshotSpace scales the reverb to a peak of 1 before using this, so it is the reverb's peak
  // level and does not depend on the room settings.
  double wet = 0.35;
  std::vector<Echo> reflections;
  double fadeOut = 0.25;
};

// The length is passed separately from p.length so that the burst of enemy fire can render short
// shots with the same parameters. All layers draw from one generator in sequence, so switching a
// layer on or off also changes the noise of those after it.
Buf gunshotDry(int fs, Rng& rng, const ShotParams& p, double length) {
  Buf dry(samplesFor(length, fs), 0.0);
  // Shockwave: an N-wave a fraction of a millisecond long plus a very short bright noise spray.
  {
    Biquad hp = Biquad::highpass(fs, p.crackHp);
    const double n = 0.00045;
    render(dry, fs, 0.0, 0.02, [&](double t) {
      // A straight line from 1 down to -1 within 0.45 ms, about 20 samples, then silence. The
      // noise spray on top fades with a time constant of 1.6 ms.
      const double nwave = t < n ? (1.0 - 2.0 * t / n) : 0.0;
      return p.crack * (0.7 * nwave + 0.8 * hp.tick(rng.bip()) * expDecay(t, 0.00005, 0.0016));
    });
  }
  // Muzzle blast: pressure pulse, colour-swept noise and a falling low thump.
  {
    Svf f1, f2;
    render(dry, fs, 0.0004, length - 0.001, [&](double t) {
      // The cutoff falls exponentially from noiseFrom towards noiseTo, so the blast opens bright
      // and darkens. Two low-pass filters in a row, the second set 30 % higher, make the slope
      // steep enough for that to be clear.
      const double fc = p.noiseTo + (p.noiseFrom - p.noiseTo) * std::exp(-t / p.noiseSweepTau);
      const double x = rng.bip();
      const double colored = f2.lowpass(f1.lowpass(x, fs, fc, 0.6), fs, fc * 1.3, 0.6);
      const double nenv = expDecay(t, 0.0004, p.noiseTau) + p.noiseTail * expDecay(t, 0.002, p.noiseTailTau);
      // This is the integral of a frequency falling from thumpFrom to thumpTo. Multiplying the
      // momentary frequency by t instead would bend the pitch wrongly. With 140, 48 and a sweep of
      // 0.04 s, the pitch is about 82 Hz after 40 ms. Several sounds below use the same form.
      const double phase = kTwoPi * (p.thumpTo * t + (p.thumpFrom - p.thumpTo) * p.thumpSweepTau *
                                                           (1.0 - std::exp(-t / p.thumpSweepTau)));
      const double thump = std::sin(phase) * expDecay(t, 0.0015, p.thumpTau);
      return p.blast * friedlander(t, p.blastT, 1.8) + p.noise * colored * nenv + p.thump * thump;
    });
  }
  if (p.rumble > 0) {
    Svf f;
    SmoothRandom wobble(rng.next(), 12.0, fs);
    render(dry, fs, 0.005, length - 0.01, [&](double t) {
      const double env = expDecay(t, 0.04, p.rumbleTau) * (0.7 + 0.3 * wobble.tick());
      // Noise below 110 Hz is only a small part of the full band, so the factor of 3 brings it up
      // to a level where p.rumble compares with the other layers.
      return p.rumble * f.lowpass(rng.bip(), fs, 110, 0.9) * env * 3.0;
    });
  }
  if (p.mechanism > 0) {
    ClickShape clack;
    clack.carrier = 1900;
    clack.ratio = 1.37;
    clack.tau = 0.01;
    clack.partials = {1250, 2730, 4410};
    clack.ring = 0.3;
    clack.ringTau = 0.05;
    clack.gain = p.mechanism;
    metalClick(dry, fs, rng, 0.012, clack);
  }
  // The layers are clipped together, so the blast squeezes the noise under it. This happens before
  // any echo or reverb is added, as distorting those as well would bring up the tail.
  softClip(dry, p.drive);
  // Has to follow the clipping, which creates new high frequencies of its own.
  if (p.airLowpass < 16000) lowpass(dry, fs, p.airLowpass);
  return dry;
}

// The reflections go two ways, straight into the output and into the reverb, so the tail grows
// with each echo. The output is as long as the dry buffer, which therefore needs silence at its
// end for the late reflections.
Buf gunshotSpace(const Buf& dry, int fs, const ShotParams& p) {
  Buf refl = echoes(dry, fs, p.reflections);
  Buf send = dry;
  mixInto(send, refl, 1.0);
  Buf wet = reverb(send, fs, p.room);
  normalise(wet, 1.0);
  Buf out = dry;
  mixInto(out, refl, 1.0);
  mixInto(out, wet, p.wet);
  return out;
}

// The name chooses both the noise and the file, and it is moved into the result only after the
// seed has been taken from it.
Sound gunshot(std::string name, const ShotParams& p) {
  Rng rng(seedFor(name));
  Buf dry = gunshotDry(kRate, rng, p, p.length);
  Buf out = gunshotSpace(dry, kRate, p);
  finishOneShot(out, kRate, p.fadeOut);
  return {std::move(name), kRate, std::move(out)};
}

Sound rifleShot() {
  ShotParams p;
  p.length = 1.25;
  p.room = {.size = 1.6, .feedback = 0.86, .damp = 0.45, .predelay = 0.03, .lowpassHz = 3200, .highpassHz = 90};
  p.wet = 0.22;
  // Each reflection is later, quieter and darker than the one before. The last one starts at 0.71
  // s, which leaves about half a second of the 1.25 s for it to die away.
  p.reflections = {{0.17, 0.30, 2600}, {0.29, 0.22, 2000}, {0.46, 0.15, 1500}, {0.71, 0.09, 1100}};
  return gunshot("rifle_shot", p);
}

Sound rifleShotSuppressed() {
  ShotParams p;
  p.length = 0.9;
  // The shockwave stays about as strong as in the plain rifle, because a suppressor acts on the
  // muzzle gas and not on a supersonic bullet. The pressure pulse and the noise are what drop,
  // which leaves room for the action to be heard.
  p.crack = 0.55;
  p.crackHp = 3200;
  p.blast = 0.35;
  p.blastT = 0.0016;
  p.noise = 0.55;
  p.noiseFrom = 2600;
  p.noiseTo = 500;
  p.noiseSweepTau = 0.012;
  p.noiseTau = 0.018;
  p.noiseTail = 0.08;
  p.noiseTailTau = 0.06;
  p.thump = 0.35;
  p.thumpFrom = 180;
  p.thumpTo = 80;
  p.thumpTau = 0.035;
  p.mechanism = 0.35;
  p.drive = 1.6;
  p.room = {.size = 1.1, .feedback = 0.8, .damp = 0.5, .predelay = 0.015, .lowpassHz = 3500, .highpassHz = 150};
  p.wet = 0.16;
  p.reflections = {{0.13, 0.14, 3000}, {0.27, 0.08, 2200}};
  p.fadeOut = 0.2;
  return gunshot("rifle_shot_suppressed", p);
}

Sound rifleShotHeavy() {
  ShotParams p;
  p.length = 1.8;
  // Compared with the defaults the pressure pulse is longer, 5.5 against 3 ms, and the thump
  // sweeps lower and more slowly, from 110 to 34 Hz, so the weight comes from below and not from a
  // louder crack.
  p.crack = 0.45;
  p.crackHp = 1800;
  p.blast = 1.2;
  p.blastT = 0.0055;
  p.noise = 0.9;
  p.noiseFrom = 4500;
  p.noiseTo = 130;
  p.noiseSweepTau = 0.045;
  p.noiseTau = 0.08;
  p.noiseTail = 0.35;
  p.noiseTailTau = 0.25;
  p.thump = 0.85;
  p.thumpFrom = 110;
  p.thumpTo = 34;
  p.thumpSweepTau = 0.06;
  p.thumpTau = 0.16;
  p.rumble = 0.35;
  p.rumbleTau = 0.5;
  p.drive = 2.6;
  p.room = {.size = 1.9, .feedback = 0.88, .damp = 0.5, .predelay = 0.04, .lowpassHz = 2600, .highpassHz = 60};
  p.wet = 0.26;
  p.reflections = {{0.21, 0.34, 2000}, {0.37, 0.26, 1600}, {0.58, 0.18, 1200}, {0.9, 0.11, 900}};
  p.fadeOut = 0.35;
  return gunshot("rifle_shot_heavy", p);
}

Sound enemyGunfire() {
  const std::string name = "enemy_gunfire";
  Rng rng(seedFor(name));
  const int fs = kRate;
  ShotParams p;
  p.crack = 0.12;
  p.crackHp = 1500;
  p.blast = 0.8;
  p.blastT = 0.0022;
  p.noise = 0.7;
  p.noiseFrom = 2200;
  p.noiseTo = 250;
  p.noiseSweepTau = 0.02;
  p.noiseTau = 0.035;
  p.noiseTail = 0.12;
  p.noiseTailTau = 0.08;
  p.thump = 0.5;
  p.thumpFrom = 120;
  p.thumpTo = 60;
  p.thumpTau = 0.05;
  p.drive = 2.0;
  p.airLowpass = 2600;
  const double length = 1.5;
  Buf dry(samplesFor(length, fs), 0.0);
  // About 94 ms apart, which is a rate of some 640 shots a minute. Each shot is then delayed by up
  // to 6 ms more so that the burst doesn't sound mechanical.
  const std::array<double, 4> times = {0.0, 0.094, 0.185, 0.281};
  for (size_t i = 0; i < times.size(); ++i) {
    // Each shot is rendered anew with the shared generator, so no two have the same noise.
    // Repeating one buffer would be heard at once as a copy.
    Buf one = gunshotDry(fs, rng, p, 0.25);
    const double level = (i == 0 ? 1.0 : rng.range(0.78, 0.95));
    mixInto(dry, one, level, samplesFor(times[i] + rng.range(0.0, 0.006), fs));
  }
  p.room = {.size = 1.7, .feedback = 0.86, .damp = 0.5, .predelay = 0.05, .lowpassHz = 2200, .highpassHz = 100};
  p.wet = 0.5;
  p.reflections = {{0.23, 0.3, 1500}, {0.41, 0.2, 1100}};
  // The space is added once for the whole burst, so the echoes of one shot run on under the next,
  // and the reverb level is measured against the burst as a whole.
  Buf out = gunshotSpace(dry, fs, p);
  finishOneShot(out, fs, 0.3);
  return {name, fs, std::move(out)};
}

// ----------------------------------------------------------------------------------------------
// Rifle handling

Sound bolt() {
  const std::string name = "bolt";
  Rng rng(seedFor(name));
  const int fs = kRate;
  Buf b(samplesFor(0.8, fs), 0.0);
  // Lift the handle: light click.
  ClickShape lift{.carrier = 2900, .ratio = 1.53, .index = 2.5, .tau = 0.004, .tick = 0.5, .body = 0.2,
                 .bodyHz = 420, .partials = {1830, 3370, 5210}, .ring = 0.12, .ringTau = 0.03, .gain = 0.55};
  metalClick(b, fs, rng, 0.03, lift);
  // Pull back: friction, then the bolt hits its rear stop.
  slide(b, fs, rng, 0.09, 0.15, 2400, 3600, 0.22);
  ClickShape stop{.carrier = 1850, .ratio = 1.41, .index = 3.5, .tau = 0.007, .tick = 0.7, .body = 0.45,
                 .bodyHz = 260, .bodyTau = 0.012, .partials = {1420, 2960, 4730, 6150}, .ring = 0.2,
                 .ringTau = 0.05, .gain = 0.9};
  // The pull ends at 0.09 + 0.15 = 0.24 s and the stop follows 5 ms later. The push and the
  // chambering click at 0.485 s are tied in the same way, so a slide and its click need to be
  // moved together.
  metalClick(b, fs, rng, 0.245, stop);
  // Push forward: friction, a cartridge chambering.
  slide(b, fs, rng, 0.36, 0.12, 3300, 2300, 0.2);
  ClickShape chamber{.carrier = 2150, .ratio = 1.29, .index = 3.0, .tau = 0.006, .tick = 0.6, .body = 0.35,
                    .bodyHz = 300, .bodyTau = 0.01, .partials = {1610, 3180, 5020}, .ring = 0.16,
                    .ringTau = 0.045, .gain = 0.75};
  metalClick(b, fs, rng, 0.485, chamber);
  // Handle down: the solid lock.
  ClickShape lock{.carrier = 1550, .ratio = 1.47, .index = 4.0, .tau = 0.009, .tick = 0.8, .body = 0.6,
                 .bodyHz = 190, .bodyTau = 0.016, .partials = {1180, 2470, 3890, 5560}, .ring = 0.22,
                 .ringTau = 0.06, .gain = 1.0};
  metalClick(b, fs, rng, 0.615, lock);
  // The reverb is computed from the finished dry buffer before anything is mixed back, so it does
  // not feed on itself. A size well below 1 shortens the combs, which gives the closeness of a
  // small space.
  Buf wet = reverb(b, fs, {.size = 0.35, .feedback = 0.7, .damp = 0.4, .predelay = 0.004, .lowpassHz = 6000});
  mixInto(b, wet, 0.5);
  finishOneShot(b, fs, 0.06);
  return {name, fs, std::move(b)};
}

Sound reloadStart() {
  const std::string name = "reload_start";
  Rng rng(seedFor(name));
  const int fs = kRate;
  Buf b(samplesFor(0.6, fs), 0.0);
  // Release catch.
  ClickShape release{.carrier = 3100, .ratio = 1.61, .index = 2.0, .tau = 0.003, .tick = 0.5, .body = 0.15,
                    .bodyHz = 600, .partials = {2150, 4320}, .ring = 0.1, .ringTau = 0.02, .gain = 0.6};
  metalClick(b, fs, rng, 0.02, release);
  // Magazine sliding out of the well.
  slide(b, fs, rng, 0.07, 0.17, 1500, 2600, 0.35);
  // It comes free: a hollow box knock, then the rounds inside settle.
  render(b, fs, 0.245, 0.2, [&, r1 = Resonator{}, r2 = Resonator{}](double t) mutable {
    // A few milliseconds of noise strike two resonators, and their ringing at 690 and 1370 Hz
    // makes the hollow sound. They live inside the lambda, so it has to be mutable for their state
    // to last from one sample to the next.
    const double x = rng.bip() * expDecay(t, 0.0003, 0.004);
    return 1.2 * (r1.tick(x, fs, 690, 60) * 0.6 + r2.tick(x, fs, 1370, 90) * 0.4);
  });
  ClickShape knock{.carrier = 1200, .ratio = 1.33, .index = 2.0, .tau = 0.01, .tick = 0.3, .body = 0.5,
                  .bodyHz = 240, .bodyTau = 0.02, .partials = {480, 1350}, .ring = 0.2, .ringTau = 0.05,
                  .gain = 0.5};
  metalClick(b, fs, rng, 0.245, knock);
  // Three uneven, quiet ticks with random pitch and level. The body is zero and there are no
  // partials, so only the short burst and the noise tick remain.
  for (double t : {0.285, 0.312, 0.33}) {
    ClickShape rattle{.carrier = rng.range(3200, 4200), .ratio = 1.37, .index = 1.5, .tau = 0.002, .tick = 0.4,
                     .body = 0.0, .partials = {}, .gain = rng.range(0.12, 0.2)};
    metalClick(b, fs, rng, t, rattle);
  }
  Buf wet = reverb(b, fs, {.size = 0.4, .feedback = 0.7, .damp = 0.4, .predelay = 0.004, .lowpassHz = 6000});
  mixInto(b, wet, 0.45);
  finishOneShot(b, fs, 0.08);
  return {name, fs, std::move(b)};
}

Sound reloadEnd() {
  const std::string name = "reload_end";
  Rng rng(seedFor(name));
  const int fs = kRate;
  Buf b(samplesFor(0.7, fs), 0.0);
  slide(b, fs, rng, 0.02, 0.13, 2500, 1500, 0.3);
  // Latch catches.
  ClickShape latch{.carrier = 2250, .ratio = 1.41, .index = 3.5, .tau = 0.006, .tick = 0.7, .body = 0.4,
                  .bodyHz = 280, .bodyTau = 0.01, .partials = {1540, 3260, 5070}, .ring = 0.2, .ringTau = 0.045,
                  .gain = 0.85};
  metalClick(b, fs, rng, 0.155, latch);
  // Palm slap on the magazine floor plate: fleshy thump, a knock and a metal shiver.
  {
    Svf f;
    render(b, fs, 0.29, 0.3, [&](double t) {
      const double thumpHz = 90 + 80 * std::exp(-t / 0.015);
      const double thump = std::sin(kTwoPi * thumpHz * t) * expDecay(t, 0.001, 0.025);
      // The cutoff closes from 1800 to 900 Hz within 30 ms and then holds, which dulls the slap as
      // it fades.
      const double skin = f.lowpass(rng.bip(), fs, 1800 - 900 * std::min(1.0, t / 0.03), 0.8) * expDecay(t, 0.0006, 0.012);
      return 0.9 * thump + 1.1 * skin;
    });
  }
  ClickShape shiver{.carrier = 1700, .ratio = 1.37, .index = 2.5, .tau = 0.008, .tick = 0.4, .body = 0.3,
                   .bodyHz = 210, .bodyTau = 0.015, .partials = {1320, 2840, 4460}, .ring = 0.25,
                   .ringTau = 0.07, .gain = 0.55};
  metalClick(b, fs, rng, 0.293, shiver);
  Buf wet = reverb(b, fs, {.size = 0.4, .feedback = 0.72, .damp = 0.4, .predelay = 0.004, .lowpassHz = 6000});
  mixInto(b, wet, 0.45);
  finishOneShot(b, fs, 0.08);
  return {name, fs, std::move(b)};
}

Sound shellDrop() {
  const std::string name = "shell_drop";
  Rng rng(seedFor(name));
  const int fs = kRate;
  Buf b(samplesFor(1.1, fs), 0.0);
  // Modes of a brass case and their decays.
  const std::array<double, 5> modes = {2630, 4710, 6880, 9140, 11350};
  // Higher modes die sooner, as in real metal, so each bounce starts bright and ends on the lowest
  // tone.
  const std::array<double, 5> decays = {0.14, 0.1, 0.07, 0.05, 0.035};
  double t = 0.015;
  double gap = 0.15;
  double level = 1.0;
  // The gaps shrink by 28 % each time, so without the random spread the ninth bounce falls at
  // about 0.51 s. The rest of the 1.1 s is for ringing, and the later renders are cut off at the
  // end of the buffer.
  for (int bounce = 0; bounce < 9; ++bounce) {
    std::array<double, 5> amp{};
    std::array<double, 5> phase{};
    for (size_t m = 0; m < modes.size(); ++m) {
      // The frequencies stay the same but the mix of modes is redrawn for each bounce, so it
      // sounds like one case landing on different sides.
      amp[m] = rng.range(0.3, 1.0) / (1.0 + 0.4 * m);
      phase[m] = rng.uni();
    }
    Biquad tickHp = Biquad::highpass(fs, 3500);
    Biquad thock = Biquad::bandpass(fs, 1300, 1.5);
    const double damping = bounce < 5 ? 1.0 : 0.5;  // late bounces are mostly the case rolling/skittering
    render(b, fs, t, 0.6, [&](double u) {
      double ring = 0.0;
      for (size_t m = 0; m < modes.size(); ++m)
        ring += amp[m] * std::sin(kTwoPi * (modes[m] * u + phase[m])) * expDecay(u, 0.0002, decays[m] * damping);
      const double contact = tickHp.tick(rng.bip()) * expDecay(u, 0.00005, 0.0006) +
                             0.5 * thock.tick(rng.bip()) * expDecay(u, 0.0002, 0.003);
      return level * (0.45 * ring + contact);
    });
    t += gap * rng.range(0.85, 1.15);
    gap *= 0.72;
    level *= rng.range(0.55, 0.72);
  }
  Buf wet = reverb(b, fs, {.size = 0.5, .feedback = 0.74, .damp = 0.35, .predelay = 0.006, .lowpassHz = 9000});
  mixInto(b, wet, 0.35);
  finishOneShot(b, fs, 0.15);
  return {name, fs, std::move(b)};
}

Sound bulletFlight() {
  const std::string name = "bullet_flight";
  Rng rng(seedFor(name));
  const int fs = kRate;
  const double len = 1.5;
  Buf b(samplesFor(len, fs), 0.0);
  Svf rush, body, low;
  SmoothRandom drift(rng.next(), 3.0, fs);
  SmoothRandom gust(rng.next(), 7.0, fs);
  const double whistlePhase0 = rng.uni();
  // The whistle's pitch depends on a random drift, so its phase cannot be written as a formula of
  // t and is added up sample by sample. Taking off the whole part afterwards keeps the number
  // small and exact.
  double whistlePhase = whistlePhase0;
  render(b, fs, 0.0, len, [&](double t) {
    const double u = t / len;
    // Envelope: rises in, breathes, swells slightly as it passes, fades out.
    const double in = std::min(1.0, t / 0.22);
    const double out = std::min(1.0, (len - t) / 0.35);
    const double env = std::sin(kPi / 2 * in) * std::sin(kPi / 2 * out) * (0.85 + 0.15 * std::sin(kPi * u));
    const double spin = 1.0 + 0.18 * std::sin(kTwoPi * 31.0 * t);  // bullet spin flutter
    // Drawn once and used for both the air band and the whistle, so the two drift together like
    // parts of one object.
    const double d = drift.tick();
    const double fc = 1900 * std::pow(0.7, u) * (1.0 + 0.08 * d);
    // One noise value feeds all three filters, which makes air, whoosh and rumble parts of the
    // same rush instead of three unrelated noises.
    const double x = rng.bip();
    const double air = rush.bandpass(x, fs, fc, 1.6);
    const double whoosh = body.lowpass(x, fs, 850 + 150 * gust.tick(), 0.7);
    const double rumble = low.lowpass(x, fs, 180, 0.8);
    const double whistleHz = 1150 * std::pow(0.82, u) * (1.0 + 0.006 * std::sin(kTwoPi * 5.5 * t) + 0.01 * d);
    whistlePhase += whistleHz / fs;
    whistlePhase -= std::floor(whistlePhase);
    const double whistle = std::sin(kTwoPi * whistlePhase) + 0.2 * std::sin(2.0 * kTwoPi * whistlePhase);
    return env * (spin * (0.9 * air + 0.55 * whoosh) + 1.6 * rumble + 0.07 * whistle * spin);
  });
  finishOneShot(b, fs, 0.05, 0.01);
  return {name, fs, std::move(b)};
}

// ----------------------------------------------------------------------------------------------
// Impacts and explosions

Sound impactConcrete() {
  const std::string name = "impact_concrete";
  Rng rng(seedFor(name));
  const int fs = kRate;
  Buf b(samplesFor(0.7, fs), 0.0);
  {
    Biquad hp = Biquad::highpass(fs, 1400);
    Biquad bp = Biquad::bandpass(fs, 950, 1.1);
    render(b, fs, 0.0, 0.3, [&](double t) {
      const double x = rng.bip();
      const double crack = hp.tick(x) * expDecay(t, 0.0001, 0.004);
      const double chunk = bp.tick(x) * expDecay(t, 0.0005, 0.028);
      // The thud falls from 200 Hz to 90 Hz with a time constant of 20 ms, again by integrating
      // the frequency.
      const double thud = std::sin(kTwoPi * (90 * t + 110 * 0.02 * (1 - std::exp(-t / 0.02)))) * expDecay(t, 0.001, 0.025);
      return 1.0 * crack + 1.4 * chunk + 0.5 * thud;
    });
  }
  // Chips and grit raining down, thinning out.
  double t = 0.01;
  while (t < 0.55) {
    const double level = 0.5 * std::exp(-t / 0.15) * rng.range(0.3, 1.0);
    grain(b, fs, rng, t, rng.range(1800, 6500), rng.range(1.5, 4.0), rng.range(0.0008, 0.003), level);
    // The spacing widens with time: 4 to 12 ms at first, but 7 times that at 0.5 s, so 28 to 84
    // ms. The step is at least 4 ms, which guarantees that the loop ends.
    t += rng.range(0.004, 0.012) * (1.0 + t * 12.0);
  }
  // Dust hiss.
  {
    Biquad bp = Biquad::bandpass(fs, 3200, 0.7);
    render(b, fs, 0.005, 0.6, [&](double u) { return 0.12 * bp.tick(rng.bip()) * expDecay(u, 0.01, 0.12); });
  }
  Buf wet = reverb(b, fs, {.size = 0.8, .feedback = 0.75, .damp = 0.4, .predelay = 0.01, .lowpassHz = 5000});
  mixInto(b, wet, 0.3);
  finishOneShot(b, fs, 0.1);
  return {name, fs, std::move(b)};
}

Sound impactMetal() {
  const std::string name = "impact_metal";
  Rng rng(seedFor(name));
  const int fs = kRate;
  const double len = 1.1;
  Buf b(samplesFor(len, fs), 0.0);
  // Plate modes: inharmonic, each as a slightly mistuned pair so they beat.
  const double base = 720.0;
  const std::array<double, 9> ratios = {1.0, 1.59, 2.14, 2.3, 2.65, 3.16, 3.65, 4.06, 4.15};
  struct Mode { double f, amp, tau, phase; };
  std::vector<Mode> modes;
  for (size_t i = 0; i < ratios.size(); ++i) {
    const double f = base * ratios[i];
    const double amp = rng.range(0.5, 1.0) / (1.0 + 0.25 * i);
    // The lowest mode rings with a time constant of 0.45 s and the highest with about 0.12 s, so
    // the clang settles into a hum.
    const double tau = 0.45 / (1.0 + 0.35 * i);
    modes.push_back({f, amp, tau, rng.uni()});
    // The partner is 0.2 to 0.5 % sharp. On the 720 Hz mode that gives a slow beat of about 1.4 to
    // 3.6 Hz, and it beats faster on the higher modes.
    modes.push_back({f * (1.0 + rng.range(0.002, 0.005)), amp * 0.6, tau, rng.uni()});
  }
  Biquad hp = Biquad::highpass(fs, 2200);
  render(b, fs, 0.0, len, [&](double t) {
    double ring = 0.0;
    for (const Mode& m : modes) ring += m.amp * std::sin(kTwoPi * (m.f * t + m.phase)) * expDecay(t, 0.0003, m.tau);
    const double idx = 5.0 * std::exp(-t / 0.01);
    const double clang = std::sin(kTwoPi * 1870 * t + idx * std::sin(kTwoPi * 1870 * 1.414 * t)) * expDecay(t, 0.0002, 0.02);
    const double strike = hp.tick(rng.bip()) * expDecay(t, 0.00005, 0.0025);
    return 0.3 * ring + 0.6 * clang + 1.2 * strike;
  });
  // Faint ricochet whine leaving the plate.
  {
    double phase = rng.uni();
    render(b, fs, 0.02, 0.45, [&](double t) {
      // Falls from 3200 Hz towards 1700 Hz. The envelope is silent at both ends of the 0.45 s, so
      // the whine enters behind the strike and not with it.
      const double hz = 1700 + 1500 * std::exp(-t / 0.15);
      phase += hz / fs;
      phase -= std::floor(phase);
      const double env = std::sin(kPi * std::min(1.0, t / 0.45)) * std::exp(-t / 0.2);
      return 0.09 * env * std::sin(kTwoPi * phase);
    });
  }
  Buf wet = reverb(b, fs, {.size = 0.9, .feedback = 0.78, .damp = 0.3, .predelay = 0.01, .lowpassHz = 7000});
  mixInto(b, wet, 0.3);
  finishOneShot(b, fs, 0.2);
  return {name, fs, std::move(b)};
}

Sound impactBody() {
  const std::string name = "impact_body";
  Rng rng(seedFor(name));
  const int fs = kRate;
  Buf b(samplesFor(0.45, fs), 0.0);
  Svf thick, wetf;
  Biquad slap = Biquad::bandpass(fs, 1400, 1.0);
  render(b, fs, 0.0, 0.45, [&](double t) {
    const double x = rng.bip();
    const double phase = kTwoPi * (52 * t + 50 * 0.018 * (1 - std::exp(-t / 0.018)));
    const double thump = std::sin(phase) * expDecay(t, 0.0015, 0.05);
    // The cutoff drops from 650 to 350 Hz in the first 50 ms, so the hit turns from a slap into a
    // dull thud. All the noise layers here share the one x.
    const double flesh = thick.lowpass(x, fs, 650 - 300 * std::min(1.0, t / 0.05), 0.9) * expDecay(t, 0.001, 0.03);
    const double smack = slap.tick(x) * expDecay(t, 0.0003, 0.006);
    const double squelch = wetf.bandpass(x, fs, 520 - 200 * std::min(1.0, t / 0.1), 2.0) * expDecay(t, 0.01, 0.05);
    return 1.0 * thump + 1.5 * flesh + 0.35 * smack + 0.35 * squelch;
  });
  // Clipping comes before the reverb, so the thick body is made denser and the tail stays clean
  // and quiet.
  softClip(b, 1.6);
  Buf wet = reverb(b, fs, {.size = 0.5, .feedback = 0.65, .damp = 0.5, .predelay = 0.005, .lowpassHz = 3000});
  mixInto(b, wet, 0.2);
  finishOneShot(b, fs, 0.1, 0.0005);
  return {name, fs, std::move(b)};
}

Sound explosion() {
  const std::string name = "explosion";
  Rng rng(seedFor(name));
  const int fs = kRate;
  const double len = 3.2;
  Buf b(samplesFor(len, fs), 0.0);
  {
    Svf f1, f2, rumbleF;
    SmoothRandom churn(rng.next(), 6.0, fs);
    SmoothRandom churn2(rng.next(), 17.0, fs);
    render(b, fs, 0.0, len, [&](double t) {
      const double x = rng.bip();
      // Two time scales are added: a fast collapse from 7660 Hz that makes the bang, and a slower
      // one that keeps some mid-range alive for about a second before the cutoff settles near 160
      // Hz.
      const double fc = 160 + 7000 * std::exp(-t / 0.06) + 500 * std::exp(-t / 0.5);
      const double blastNoise = f2.lowpass(f1.lowpass(x, fs, fc, 0.6), fs, fc * 1.2, 0.6);
      const double nenv = expDecay(t, 0.002, 0.12) + 0.35 * expDecay(t, 0.02, 0.7);
      const double phase = kTwoPi * (27 * t + 50 * 0.12 * (1 - std::exp(-t / 0.12)));
      const double boom = std::sin(phase) * expDecay(t, 0.004, 0.45);
      const double ch = 0.6 + 0.4 * churn.tick() + 0.2 * churn2.tick();
      const double rumble = rumbleF.lowpass(x, fs, 95 + 40 * churn.tick(), 1.0) * expDecay(t, 0.15, 1.0) * ch;
      return 1.4 * friedlander(t, 0.012, 1.5) + 1.1 * blastNoise * nenv * ch + 1.1 * boom + 4.0 * rumble;
    });
  }
  // Crackle in the fireball.
  for (int i = 0; i < 60; ++i) {
    // The power bends the even random numbers towards zero, so the crackle is densest early. Half
    // the grains fall before about 0.29 s, although they reach out to 0.93 s.
    const double t = 0.03 + 0.9 * std::pow(rng.uni(), 1.8);
    grain(b, fs, rng, t, rng.range(900, 4000), 1.2, rng.range(0.001, 0.004), 0.25 * std::exp(-t / 0.5));
  }
  // Debris landing: chunks, grit and the odd metal clink.
  for (int i = 0; i < 70; ++i) {
    // Debris begins after the blast and thins out in the same manner: half of it lands before
    // about 1.16 s and the last possible piece at 2.65 s. Its level also falls with time.
    const double t = 0.35 + 2.3 * std::pow(rng.uni(), 1.5);
    const double level = rng.range(0.1, 0.45) * std::exp(-(t - 0.35) / 1.2);
    if (rng.uni() < 0.15) {
      ClickShape clink{.carrier = rng.range(2200, 4800), .ratio = rng.range(1.2, 1.6), .index = 2.0, .tau = 0.01,
                      .tick = 0.3, .body = 0.0, .partials = {}, .gain = level * 0.6};
      metalClick(b, fs, rng, t, clink);
    } else {
      grain(b, fs, rng, t, rng.range(500, 3000), rng.range(0.8, 2.5), rng.range(0.002, 0.01), level);
    }
  }
  // Blast, crackle and debris are clipped as one, so the debris under the loudest part is pushed
  // down by it. The echoes come afterwards and keep their own dynamics.
  softClip(b, 2.5);
  Buf refl = echoes(b, fs, {{0.33, 0.25, 1200}, {0.62, 0.15, 900}});
  mixInto(b, refl, 1.0);
  Buf wet = reverb(b, fs, {.size = 1.8, .feedback = 0.86, .damp = 0.55, .predelay = 0.03, .lowpassHz = 2500, .highpassHz = 40});
  normalise(wet, 1.0);
  mixInto(b, wet, 0.25);
  finishOneShot(b, fs, 0.5, 0.0005);
  return {name, fs, std::move(b)};
}

// ----------------------------------------------------------------------------------------------
// Voices: formant synthesis

struct Vowel {
  // Centre frequencies in Hz of the three resonances that tell vowels apart. deathCry adds two
  // fixed ones above them.
  double f1, f2, f3;
};
constexpr Vowel kA{750, 1150, 2450};    // "ah"
constexpr Vowel kAe{680, 1650, 2420};   // open front, a pained "aa"
constexpr Vowel kUh{620, 1200, 2400};   // "uh"
constexpr Vowel kO{560, 880, 2420};     // "aw"
constexpr Vowel kSchwa{500, 1450, 2500};

struct CryParams {
  double length;
  // The breakpoint times count from the start of voicing, that is after preBreath, and so do
  // attack, releaseStart and creakFrom. Both lists need at least one entry and must be in rising
  // order of time.
  std::vector<std::pair<double, double>> pitch;  // (time, Hz) breakpoints
  std::vector<std::pair<double, Vowel>> vowels;  // (time, vowel) breakpoints
  double attack, releaseStart, release;
  double breath;         // aspiration level
  double rough;          // period-to-period amplitude alternation (harsh voice)
  double jitter;         // relative period jitter
  double creakFrom;      // time after which the voice breaks into creak
  double preBreath;      // length of an "h" onset, seconds
  double drive;
};

double interpPitch(const std::vector<std::pair<double, double>>& pts, double t) {
  // Before the first breakpoint the first value holds, and after the last one the last value
  // holds. A segment is used only when t is beyond its start, so two breakpoints at the same time
  // do not cause a division by zero.
  if (t <= pts.front().first) return pts.front().second;
  for (size_t i = 1; i < pts.size(); ++i) {
    if (t <= pts[i].first) {
      const double u = (t - pts[i - 1].first) / (pts[i].first - pts[i - 1].first);
      const double w = 0.5 - 0.5 * std::cos(kPi * u);
      // Interpolates the ratio and not the difference, because pitch is heard that way: halfway
      // between 205 and 185 Hz is about 194.7 Hz. The cosine weight makes the pitch rest briefly
      // at each breakpoint, so there are no corners.
      return pts[i - 1].second * std::pow(pts[i].second / pts[i - 1].second, w);
    }
  }
  return pts.back().second;
}

Vowel interpVowel(const std::vector<std::pair<double, Vowel>>& pts, double t) {
  // Follows the same search and end rules as interpPitch, but blends the resonances linearly in
  // Hz. All three move with one weight, so the mouth shape changes as a whole.
  if (t <= pts.front().first) return pts.front().second;
  for (size_t i = 1; i < pts.size(); ++i) {
    if (t <= pts[i].first) {
      const double u = (t - pts[i - 1].first) / (pts[i].first - pts[i - 1].first);
      const double w = 0.5 - 0.5 * std::cos(kPi * u);
      const Vowel& a = pts[i - 1].second;
      const Vowel& b = pts[i].second;
      return {a.f1 + (b.f1 - a.f1) * w, a.f2 + (b.f2 - a.f2) * w, a.f3 + (b.f3 - a.f3) * w};
    }
  }
  return pts.back().second;
}

// Rosenberg glottal flow over one period (0..1): smooth opening, quicker closing, then closed.
double glottalFlow(double p) {
  // As shares of one period: opening until 0.42, closing until 0.60, shut for the rest. The flow
  // reaches zero with a steep slope, and after differentiation that sudden stop is what excites
  // the resonators in each period.
  constexpr double kOpen = 0.42;
  constexpr double kClose = 0.18;
  if (p < kOpen) return 0.5 - 0.5 * std::cos(kPi * p / kOpen);
  if (p < kOpen + kClose) return std::cos(kPi / 2 * (p - kOpen) / kClose);
  return 0.0;
}

// A glottal pulse train (flow, differentiated for lip radiation) with jitter, shimmer and aspiration,
// through a cascade of five formant resonators following a vowel trajectory.
Sound deathCry(std::string name, const CryParams& c) {
  Rng rng(seedFor(name));
  const int fs = kRate;
  Buf b(samplesFor(c.length, fs), 0.0);
  std::array<Resonator, 5> formants{};
  Biquad breathHp = Biquad::highpass(fs, 400);
  SmoothRandom wobble(rng.next(), 4.0, fs);
  double phase = 0.0;
  double periodScale = 1.0;
  double periodAmp = 1.0;
  int periodIndex = 0;
  double prevFlow = 0.0;
  const double voiceStart = c.preBreath;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / fs;
    const double tv = t - voiceStart;  // time since voicing began
    double env = 0.0;
    if (tv >= 0) {
      // Voicing rises along a quarter sine and then holds until releaseStart. Before voicing env
      // is 0, so the oscillator already runs but is not heard.
      env = tv < c.attack ? std::sin(kPi / 2 * tv / c.attack) : 1.0;
      if (tv > c.releaseStart) env *= std::exp(-(tv - c.releaseStart) / c.release);
    }
    const bool creak = tv > c.creakFrom;
    // The pitch wanders by up to 1.2 % on a slow random curve, apart from the period-by-period
    // jitter. In the creak it then drops to 55 %.
    double f0 = interpPitch(c.pitch, std::max(0.0, tv)) * (1.0 + 0.012 * wobble.tick());
    if (creak) f0 *= 0.55;
    phase += f0 / fs * periodScale;
    // New random values are taken only when a period wraps. The folds are closed at that point and
    // the flow is zero, so a change of amplitude or length causes no click.
    if (phase >= 1.0) {
      phase -= 1.0;
      ++periodIndex;
      const double jitter = creak ? c.jitter * 4.0 : c.jitter;
      periodScale = 1.0 + jitter * rng.gauss();
      // Every second period is weakened by rough, so 0.18 leaves 82 %. The pattern then repeats
      // every two periods, which adds a tone an octave below and makes the voice harsh.
      periodAmp = (1.0 + 0.06 * rng.gauss()) * ((periodIndex % 2 == 1) ? 1.0 - c.rough : 1.0);
      if (creak) periodAmp *= rng.range(0.5, 1.1);
    }
    const double flow = glottalFlow(phase) * periodAmp;
    // Multiplying by fs turns the difference into a slope that does not depend on the sample rate.
    // The 400 only balances voice against breath, as softClip later rescales the total.
    const double source = (flow - prevFlow) * fs / 400.0;  // radiation: differentiated flow
    prevFlow = flow;
    // Aspiration: louder while the folds are open; a pure "h" before voicing starts.
    const double open = glottalFlow(phase) > 0.0 ? 1.0 : 0.35;
    double breathEnv = env * c.breath * open;
    // With preBreath at 0 this branch is not entered, so its division by voiceStart is not reached
    // either. The sine brings the breath in and out again before the voice takes over.
    if (t < voiceStart) breathEnv = c.breath * 1.6 * std::sin(kPi * t / voiceStart) * 0.8;
    // The breath fades two and a half times more slowly than the voice, so the cry ends in air and
    // not in silence.
    if (tv > c.releaseStart) breathEnv += c.breath * 0.8 * std::exp(-(tv - c.releaseStart) / (c.release * 2.5));
    const double x = source * env + breathEnv * breathHp.tick(rng.bip());
    const Vowel v = interpVowel(c.vowels, std::max(0.0, tv));
    double y = x;
    // The resonators run in series, each fed by the one before. Their gain at 0 Hz is 1, so the
    // balance between the vowel peaks follows from the frequencies alone and needs no separate
    // levels.
    y = formants[0].tick(y, fs, v.f1, 90);
    y = formants[1].tick(y, fs, v.f2, 110);
    y = formants[2].tick(y, fs, v.f3, 170);
    y = formants[3].tick(y, fs, 3350, 250);
    y = formants[4].tick(y, fs, 3900, 300);
    b[i] = y;
  }
  highpass(b, fs, 70);
  softClip(b, c.drive);
  Buf wet = reverb(b, fs, {.size = 0.6, .feedback = 0.7, .damp = 0.5, .predelay = 0.008, .lowpassHz = 5000});
  mixInto(b, wet, 0.12);
  finishOneShot(b, fs, 0.08, 0.002);
  return {std::move(name), fs, std::move(b)};
}

// Voicing begins 0.04 s into the file, so the creak, set to 0.62, is heard from 0.66 s. By then
// the release that began at 0.55 is under way, and the voice breaks while it is already fading.
Sound deathCry1() {
  // "Aaargh": a shout that breaks and falls.
  CryParams c{.length = 0.95,
              .pitch = {{0.0, 175}, {0.08, 205}, {0.3, 185}, {0.6, 130}, {0.8, 105}},
              .vowels = {{0.0, kA}, {0.35, kA}, {0.75, kO}},
              .attack = 0.035, .releaseStart = 0.55, .release = 0.12,
              .breath = 0.05, .rough = 0.18, .jitter = 0.012, .creakFrom = 0.62, .preBreath = 0.04, .drive = 1.8};
  return deathCry("death_cry_1", c);
}

// With no breath in front and an attack of 12 ms the voice starts abruptly. The release begins at
// 0.2 s and the creak at 0.26 s, so most of the tail is broken voice and air.
Sound deathCry2() {
  // "Ugh": a short grunt from the gut, hard onset, breathy end.
  CryParams c{.length = 0.6,
              .pitch = {{0.0, 140}, {0.05, 150}, {0.25, 110}, {0.4, 85}},
              .vowels = {{0.0, kUh}, {0.2, kUh}, {0.4, kSchwa}},
              .attack = 0.012, .releaseStart = 0.2, .release = 0.08,
              .breath = 0.09, .rough = 0.3, .jitter = 0.02, .creakFrom = 0.26, .preBreath = 0.0, .drive = 2.2};
  return deathCry("death_cry_2", c);
}

// The pitch climbs to 310 Hz within the first 0.1 s and then falls by more than an octave if the
// last breakpoint is reached. The creak starts only at 0.8 s, well into the release.
Sound deathCry3() {
  // "Aaah!": a higher, pained cry that wavers and dies away.
  CryParams c{.length = 1.15,
              .pitch = {{0.0, 250}, {0.1, 310}, {0.35, 290}, {0.55, 240}, {0.85, 150}},
              .vowels = {{0.0, kAe}, {0.25, kA}, {0.8, kUh}},
              .attack = 0.05, .releaseStart = 0.62, .release = 0.16,
              .breath = 0.06, .rough = 0.12, .jitter = 0.01, .creakFrom = 0.8, .preBreath = 0.05, .drive = 1.6};
  return deathCry("death_cry_3", c);
}

// ----------------------------------------------------------------------------------------------
// UI

Sound buttonClick() {
  const std::string name = "button_click";
  Rng rng(seedFor(name));
  const int fs = kRate;
  Buf b(samplesFor(0.09, fs), 0.0);
  Biquad hp = Biquad::highpass(fs, 2500);
  render(b, fs, 0.0, 0.09, [&](double t) {
    const double tick = hp.tick(rng.bip()) * expDecay(t, 0.00005, 0.0008);
    // A quick drop from 2400 to 1500 Hz with a time constant of 4 ms, too short to be heard as a
    // glide, so it sharpens the click.
    const double phase = kTwoPi * (1500 * t + 900 * 0.004 * (1 - std::exp(-t / 0.004)));
    const double blip = std::sin(phase) * expDecay(t, 0.0003, 0.006);
    const double body = std::sin(kTwoPi * 620 * t) * expDecay(t, 0.0005, 0.005);
    return 0.8 * tick + 0.7 * blip + 0.3 * body;
  });
  // The default fade-in of 0.2 ms would swallow much of the tick, whose decay is only 0.8 ms, so
  // this one is cut down to about two samples.
  finishOneShot(b, fs, 0.02, 0.00005);
  return {name, fs, std::move(b)};
}

Sound zoomClick() {
  const std::string name = "zoom_click";
  Rng rng(seedFor(name));
  const int fs = kRate;
  Buf b(samplesFor(0.12, fs), 0.0);
  Biquad bp = Biquad::bandpass(fs, 1800, 2.5);
  render(b, fs, 0.0, 0.12, [&](double t) {
    const double x = rng.bip();
    const double detent = bp.tick(x) * expDecay(t, 0.0002, 0.0025);
    const double idx = 2.0 * std::exp(-t / 0.006);
    // The modulator runs at 2.1 times the carrier. As this is not a whole number, the sidebands
    // are out of tune with it and it sounds like metal and not like a note.
    const double tick = std::sin(kTwoPi * 1300 * t + idx * std::sin(kTwoPi * 1300 * 2.1 * t)) * expDecay(t, 0.0004, 0.008);
    const double body = std::sin(kTwoPi * 360 * t) * expDecay(t, 0.0008, 0.01);
    const double spring = std::sin(kTwoPi * 4200 * t) * expDecay(t, 0.001, 0.015);
    return 0.9 * detent + 0.5 * tick + 0.45 * body + 0.06 * spring;
  });
  lowpass(b, fs, 6500);
  finishOneShot(b, fs, 0.03, 0.0002);
  return {name, fs, std::move(b)};
}

// A panel sliding across the screen: an airy swish whose band sweeps upward, with a soft tap as it
// settles in place.
Sound slideUi() {
  const std::string name = "slide_ui";
  Rng rng(seedFor(name));
  const int fs = kRate;
  const double len = 0.32;
  Buf b(samplesFor(len, fs), 0.0);
  Svf swish, air;
  render(b, fs, 0.0, len, [&](double t) {
    const double u = t / len;
    const double env = std::sin(kPi * std::min(1.0, t / 0.06) / 2) * std::pow(1.0 - u, 1.6);
    // The sweep covers two octaves, from 650 to 2600 Hz, and is done when u reaches 0.71, about
    // 0.23 s in. The tap starts at 0.22 s, so it marks the end of the movement.
    const double fc = 650.0 * std::pow(2600.0 / 650.0, std::min(1.0, u * 1.4));
    const double x = rng.bip();
    const double body = swish.bandpass(x, fs, fc, 2.2);
    const double hiss = air.bandpass(x, fs, fc * 2.4, 1.2);
    return env * (body + 0.35 * hiss);
  });
  render(b, fs, 0.22, 0.08, [&](double t) {
    return 0.25 * std::sin(kTwoPi * 310 * t) * expDecay(t, 0.002, 0.018);
  });
  finishOneShot(b, fs, 0.03, 0.001);
  return {name, fs, std::move(b)};
}

// A bell-like chime: fundamental, octave, twelfth and an inharmonic sparkle partial.
void chime(Buf& b, int fs, double t0, double hz, double tau, double gain, double cutAt = 1e9) {
  // The higher a partial, the shorter its decay, so the strike is bright and the tail nearly pure.
  // cutAt is measured from the start of the note and damps it with a 20 ms decay. Its huge default
  // means that nothing is damped.
  render(b, fs, t0, tau * 7.0, [&](double t) {
    double v = std::sin(kTwoPi * hz * t) * expDecay(t, 0.002, tau);
    v += 0.25 * std::sin(kTwoPi * 2 * hz * t) * expDecay(t, 0.001, tau * 0.5);
    v += 0.1 * std::sin(kTwoPi * 3 * hz * t) * expDecay(t, 0.001, tau * 0.3);
    v += 0.06 * std::sin(kTwoPi * 4.2 * hz * t) * expDecay(t, 0.0005, tau * 0.15);
    if (t > cutAt) v *= std::exp(-(t - cutAt) / 0.02);
    return gain * v;
  });
}

Sound coin() {
  const std::string name = "coin";
  const int fs = kRate;
  Buf b(samplesFor(0.8, fs), 0.0);
  chime(b, fs, 0.0, midiHz(83), 0.25, 0.8, 0.085);  // B5, damped as the second note strikes
  chime(b, fs, 0.085, midiHz(88), 0.22, 1.0);       // E6
  Buf wet = reverb(b, fs, {.size = 0.7, .feedback = 0.75, .damp = 0.3, .predelay = 0.01, .lowpassHz = 8000});
  mixInto(b, wet, 0.25);
  finishOneShot(b, fs, 0.12, 0.0005);
  return {name, fs, std::move(b)};
}

// ----------------------------------------------------------------------------------------------
// Instruments shared by the jingles and the music

struct Note {
  // start is a position in the target buffer. The sound goes on past dur while it releases, so a
  // note near the end of a buffer can lose its tail. vel multiplies the output, and in the bass it
  // also opens the filter.
  double start;  // seconds
  double dur;    // gate length, seconds
  double midi;
  double vel;
};

// Brassy: three detuned saws through a low-pass opened by the envelope.
void brass(Buf& b, int fs, const Note& n, Rng& rng, double release = 0.25) {
  // Random starting phases keep the three saws from lining up at the onset, which would give the
  // same sharp spike on each note. The offsets of +7 and -6 cents then make them drift against
  // each other.
  std::array<SawOsc, 3> osc;
  for (auto& o : osc) o.phase = rng.uni();
  const std::array<double, 3> det = {1.0, std::pow(2.0, 7.0 / 1200), std::pow(2.0, -6.0 / 1200)};
  Svf f;
  const double hz = midiHz(n.midi);
  // Six release constants leave about a quarter of a percent of the level when the render stops.
  render(b, fs, n.start, n.dur + release * 6, [&](double t) {
    const double env = adsr(t, n.dur, 0.03, 0.25, 0.7, release);
    const double vib = 1.0 + 0.003 * std::sin(kTwoPi * 5.2 * t) * std::min(1.0, t / 0.3);
    double v = 0.0;
    for (size_t i = 0; i < osc.size(); ++i) v += osc[i].tick(hz * det[i] * vib, fs);
    // The cutoff is a multiple of the note's own frequency, from 1.5 up to 6.5 times, so high and
    // low notes are equally bright. It follows a faster envelope than the loudness, and that gives
    // the brassy attack.
    const double cutoff = hz * (1.5 + 5.0 * adsr(t, n.dur, 0.04, 0.18, 0.35, release));
    return n.vel * env * f.lowpass(v / 3.0, fs, cutoff, 0.9);
  });
}

// Mellow reed-like lead: a narrow-band square and a triangle-ish sine blend.
void reed(Buf& b, int fs, const Note& n, Rng& rng, double release, double vibratoDepth) {
  SquareOsc sq;
  sq.phase = rng.uni();
  double ph = rng.uni();
  Svf f;
  const double hz = midiHz(n.midi);
  render(b, fs, n.start, n.dur + release * 6, [&](double t) {
    const double env = adsr(t, n.dur, 0.04, 0.3, 0.8, release);
    const double vib = 1.0 + vibratoDepth * std::sin(kTwoPi * 4.8 * t) * std::min(1.0, t / 0.4);
    ph += hz * vib / fs;
    ph -= std::floor(ph);
    // The sine and the square run on separate phases, both bent by the same vibrato. A random
    // start for each varies how far they reinforce each other from note to note.
    const double v = 0.5 * sq.tick(hz * vib, fs, 0.5) + 0.8 * std::sin(kTwoPi * ph);
    return n.vel * env * f.lowpass(v, fs, hz * 4.0, 0.7);
  });
}

// Warm pad voice: detuned saws, slow envelope, low-passed with an optional slow sweep.
void padVoice(Buf& b, int fs, const Note& n, Rng& rng, double attack, double release, double cutoff,
              const std::function<double(double)>& cutoffMod = nullptr) {
  std::array<SawOsc, 3> osc;
  for (auto& o : osc) o.phase = rng.uni();
  const std::array<double, 3> det = {std::pow(2.0, -9.0 / 1200), 1.0, std::pow(2.0, 8.0 / 1200)};
  Svf f1, f2;
  const double hz = midiHz(n.midi);
  render(b, fs, n.start, n.dur + release * 6, [&](double t) {
    const double env = adsr(t, n.dur, attack, 1.0, 0.9, release);
    double v = 0.0;
    for (size_t i = 0; i < osc.size(); ++i) v += osc[i].tick(hz * det[i], fs);
    // The modulator is given the time in the whole buffer and not in the note, so all voices of a
    // chord and all chords follow one continuous sweep.
    const double fc = cutoff * (cutoffMod ? cutoffMod(n.start + t) : 1.0);
    return n.vel * env * f2.lowpass(f1.lowpass(v / 3.0, fs, fc, 0.6), fs, fc * 1.4, 0.6);
  });
}

// Synth bass: saw plus sine sub through a resonant low-pass with a plucked filter envelope.
void bassVoice(Buf& b, int fs, const Note& n, Rng& rng, double cutoff, double envAmount, double reso,
               const std::function<double(double)>& cutoffMod = nullptr) {
  // The sine sub skips the filter, so the low end stays firm while the saw above it opens and
  // closes.
  SawOsc saw;
  saw.phase = rng.uni();
  double sub = 0.0;
  Svf f;
  const double hz = midiHz(n.midi);
  const double release = 0.03;
  render(b, fs, n.start, n.dur + release * 6, [&](double t) {
    const double env = adsr(t, n.dur, 0.003, 0.12, 0.75, release);
    sub += hz / fs;
    sub -= std::floor(sub);
    const double mod = cutoffMod ? cutoffMod(n.start + t) : 1.0;
    // A harder note is also brighter. With a cutoff of 160 and an amount of 700, a velocity of 1
    // starts at 860 Hz and one of 0.55 at 545 Hz, before the sweep is applied. Both fall back
    // towards 160.
    const double fc = (cutoff + envAmount * n.vel * std::exp(-t / 0.09)) * mod;
    const double v = f.lowpass(saw.tick(hz, fs), fs, fc, reso) * 0.7 + 0.6 * std::sin(kTwoPi * sub);
    return n.vel * env * v;
  });
}

// Soft electric pluck: two-operator FM with a decaying index.
void pluck(Buf& b, int fs, const Note& n, double tau, double brightness) {
  // The modulator is exactly an octave above the carrier, so the sidebands are harmonics and the
  // tone stays in tune. Its strength fades faster than the volume. Once the gate has passed, an
  // extra 80 ms decay shortens the note. No random numbers are used.
  const double hz = midiHz(n.midi);
  double pc = 0.0, pm = 0.0;
  render(b, fs, n.start, tau * 7, [&](double t) {
    pc += hz / fs;
    pm += 2.0 * hz / fs;
    pc -= std::floor(pc);
    pm -= std::floor(pm);
    const double idx = brightness * std::exp(-t / (tau * 0.4));
    const double v = std::sin(kTwoPi * pc + idx * std::sin(kTwoPi * pm));
    return n.vel * v * expDecay(t, 0.002, tau) * (t > n.dur ? std::exp(-(t - n.dur) / 0.08) : 1.0);
  });
}

// The pitch falls from 141 to 46 Hz with a time constant of 35 ms. A click of 0 silences the noise
// but still draws it, so the generator moves on by the same amount.
void kick(Buf& b, int fs, double t0, double vel, Rng& rng, double tau = 0.28, double click = 0.15) {
  Biquad hp = Biquad::highpass(fs, 1500);
  render(b, fs, t0, tau * 5, [&](double t) {
    const double phase = kTwoPi * (46 * t + 95 * 0.035 * (1 - std::exp(-t / 0.035)));
    const double body = std::sin(phase) * expDecay(t, 0.002, tau);
    const double c = hp.tick(rng.bip()) * expDecay(t, 0.0002, 0.002);
    return vel * (body + click * c);
  });
}

// tone sets the drum body, which falls from 260 to 180 Hz. At 0 only noise is left, and with a
// long tau that serves as a cymbal wash in the mission jingle.
void snare(Buf& b, int fs, double t0, double vel, Rng& rng, double tau = 0.12, double tone = 0.4, double bright = 1.0) {
  Biquad bp = Biquad::bandpass(fs, 1800 * bright, 0.7);
  Biquad hp = Biquad::highpass(fs, 500);
  render(b, fs, t0, tau * 6, [&](double t) {
    const double noise = hp.tick(bp.tick(rng.bip())) * expDecay(t, 0.0008, tau);
    const double phase = kTwoPi * (180 * t + 80 * 0.02 * (1 - std::exp(-t / 0.02)));
    const double body = std::sin(phase) * expDecay(t, 0.001, 0.05);
    return vel * (1.4 * noise + tone * body);
  });
}

void hat(Buf& b, int fs, double t0, double vel, Rng& rng, double tau = 0.03) {
  // The band above 6500 Hz with a lift at 8500 Hz suits both sample rates, as the loops still
  // carry sound up to 11 kHz.
  Biquad hp = Biquad::highpass(fs, 6500);
  Biquad peak = Biquad::peaking(fs, 8500, 1.0, 6.0);
  render(b, fs, t0, tau * 7, [&](double t) { return vel * peak.tick(hp.tick(rng.bip())) * expDecay(t, 0.0005, tau); });
}

// ----------------------------------------------------------------------------------------------
// Jingles

Sound missionComplete() {
  const std::string name = "mission_complete";
  Rng rng(seedFor(name));
  const int fs = kRate;
  const double len = 2.3;
  Buf lead(samplesFor(len, fs), 0.0);
  // Pick-up triplet G4 C5 E5, G5, then a held C major chord.
  const std::vector<Note> melody = {{0.0, 0.09, 67, 0.7}, {0.11, 0.09, 72, 0.75}, {0.22, 0.09, 76, 0.8},
                                    {0.33, 0.16, 79, 0.9}};
  // A short release of 0.06 s keeps the pick-up notes apart. The chord at 0.52 s gets 0.35 s and
  // runs on until the end of the buffer, where the final fade closes it.
  for (const Note& n : melody) brass(lead, fs, n, rng, 0.06);
  for (double m : {60.0, 64.0, 67.0, 72.0, 76.0}) brass(lead, fs, {0.52, 1.05, m, 0.55}, rng, 0.35);
  brass(lead, fs, {0.52, 1.05, 48, 0.6}, rng, 0.35);
  // Sparkle arpeggio over the chord.
  const std::array<double, 4> sparkle = {84, 88, 91, 96};
  for (size_t i = 0; i < sparkle.size(); ++i) chime(lead, fs, 0.56 + 0.06 * i, midiHz(sparkle[i]), 0.35, 0.12);
  // Timpani-like hit under the chord.
  render(lead, fs, 0.52, 1.2, [&](double t) {
    return 0.7 * std::sin(kTwoPi * (65.4 * t + 20 * 0.05 * (1 - std::exp(-t / 0.05)))) * expDecay(t, 0.003, 0.3);
  });
  snare(lead, fs, 0.52, 0.25, rng, 0.35, 0.0, 1.6);  // cymbal-ish wash
  Buf wet = reverb(lead, fs, {.size = 1.2, .feedback = 0.82, .damp = 0.35, .predelay = 0.02, .lowpassHz = 6000});
  mixInto(lead, wet, 0.35);
  softClip(lead, 1.2);
  finishOneShot(lead, fs, 0.25, 0.002);
  return {name, fs, std::move(lead)};
}

Sound missionFailed() {
  const std::string name = "mission_failed";
  Rng rng(seedFor(name));
  const int fs = kRate;
  const double len = 2.6;
  Buf b(samplesFor(len, fs), 0.0);
  // G4 Eb4 D4 ... C4, over Ab major falling to C minor.
  const std::vector<Note> melody = {{0.0, 0.27, 67, 0.8}, {0.3, 0.27, 63, 0.75}, {0.6, 0.27, 62, 0.72},
                                    {0.9, 1.0, 60, 0.8}};
  // Only the last note has vibrato and a long release, so the three before it sound plain and the
  // phrase comes to rest on the held one.
  for (size_t i = 0; i < melody.size(); ++i) reed(b, fs, melody[i], rng, i + 1 == melody.size() ? 0.35 : 0.06, i + 1 == melody.size() ? 0.008 : 0.0);
  for (double m : {56.0, 60.0, 63.0}) padVoice(b, fs, {0.0, 0.8, m, 0.3}, rng, 0.08, 0.3, 900);
  for (double m : {48.0, 55.0, 63.0}) padVoice(b, fs, {0.9, 1.0, m, 0.32}, rng, 0.1, 0.45, 700);
  bassVoice(b, fs, {0.0, 0.8, 44, 0.5}, rng, 200, 300, 0.8);
  bassVoice(b, fs, {0.9, 1.1, 36, 0.55}, rng, 180, 250, 0.8);
  Buf wet = reverb(b, fs, {.size = 1.2, .feedback = 0.82, .damp = 0.4, .predelay = 0.02, .lowpassHz = 5000});
  mixInto(b, wet, 0.35);
  softClip(b, 1.2);
  finishOneShot(b, fs, 0.35, 0.002);
  return {name, fs, std::move(b)};
}

// ----------------------------------------------------------------------------------------------
// Loops

Sound alarm() {
  const std::string name = "alarm";
  const int fs = kRate;
  const double loop = 2.0;
  const size_t n = samplesFor(loop, fs);
  // Two wails per loop. The mean frequency times the loop length is a whole number of cycles, so the
  // oscillator phase is periodic; three passes are rendered and the last one is kept, by which time the
  // filters and the echo have reached their steady state.
  const size_t total = n * 3;
  Buf raw(total, 0.0);
  double phase = 0.0;
  for (size_t i = 0; i < total; ++i) {
    // Taking the time modulo n makes the three passes use exactly the same frequencies and avoids
    // tiny differences from a growing t.
    const double t = static_cast<double>(i % n) / fs;
    // Swings between 430 and 1090 Hz. The cosine averages out to zero over a pass, which leaves
    // 760 * 2 = 1520 whole cycles. If you change the mean or the loop length, that product has to
    // remain whole or the phase will jump at the loop point.
    const double hz = 760.0 - 330.0 * std::cos(kTwoPi * 2.0 * t / loop);
    phase += hz / fs;
    phase -= std::floor(phase);
    const double s = std::sin(kTwoPi * phase);
    // tanh flattens the sine and adds odd harmonics only, so the second harmonic is added by hand
    // for a rougher tone.
    raw[i] = std::tanh(2.2 * s) * 0.8 + 0.25 * std::sin(2.0 * kTwoPi * phase);
  }
  // Horn loudspeaker: band-limited with a honky resonance.
  highpass(raw, fs, 350);
  applyBiquad(raw, Biquad::peaking(fs, 1600, 1.2, 5.0));
  lowpass(raw, fs, 4200);
  Buf refl = echoes(raw, fs, {{0.19, 0.22, 2500}, {0.43, 0.12, 1800}});
  mixInto(raw, refl, 1.0);
  Buf wet = reverb(raw, fs, {.size = 1.4, .feedback = 0.8, .damp = 0.4, .predelay = 0.02, .lowpassHz = 4000});
  mixInto(raw, wet, 0.8);
  Buf out(raw.end() - static_cast<std::ptrdiff_t>(n), raw.end());
  finishLoop(out, fs);
  return {name, fs, std::move(out)};
}

// Renders one musical pass twice over and keeps the second: that is exactly what the player hears in
// an endless loop, reverb and delay tails of the end included at the start.
struct LoopMix {
  // This works only if the caller writes the same notes with the same seeds in both passes, one
  // loop length apart. Otherwise the end of the kept pass would not lead into its own start.
  int fs;
  double loop;
  size_t n;
  Buf bus;  // two passes plus a tail
  LoopMix(int rate, double seconds, double tail)
      : fs(rate), loop(seconds), n(samplesFor(seconds, rate)), bus(2 * n + samplesFor(tail, rate), 0.0) {}
  Buf newBus() const { return Buf(bus.size(), 0.0); }
  Buf take(const Buf& b) const { return Buf(b.begin() + static_cast<std::ptrdiff_t>(n), b.begin() + static_cast<std::ptrdiff_t>(2 * n)); }
};

// Feedback delay (echo) for a bus.
void feedbackDelay(Buf& b, int fs, double delay, double feedback, double mix, double lowpassHz) {
  // The delay must come to at least one sample, since the line is read before the position is
  // checked. Only the untouched input and the filtered feedback are stored, not the mixed output.
  // Before filtering, repeats at a mix of 0.6 and feedback of 0.45 have gains of 0.6, 0.27, 0.12
  // and so on, each duller than the last.
  const size_t d = samplesFor(delay, fs);
  Buf line(d, 0.0);
  OnePole lp(fs, lowpassHz);
  size_t pos = 0;
  for (double& s : b) {
    const double out = line[pos];
    line[pos] = s + lp.lowpass(out) * feedback;
    if (++pos == d) pos = 0;
    s += out * mix;
  }
}

// Sidechain-style ducking of a bus after each kick.
void duck(Buf& b, int fs, const std::vector<double>& kicks, double depth, double tau) {
  // The gains are gathered in a buffer of their own first. Where two kicks overlap the lower gain
  // wins, so close kicks do not multiply into a hole in the sound.
  Buf gain(b.size(), 1.0);
  for (double k : kicks) {
    const size_t s0 = samplesFor(k, fs);
    const size_t len = samplesFor(tau * 6, fs);
    for (size_t i = 0; i < len && s0 + i < b.size(); ++i) {
      const double t = static_cast<double>(i) / fs;
      // A depth of 0.35 takes the bus down to 0.65 and lets it recover with tau. The drop takes 8
      // ms, because an instant one would click.
      const double g = 1.0 - depth * expDecay(t, 0.008, tau);
      gain[s0 + i] = std::min(gain[s0 + i], g);
    }
  }
  for (size_t i = 0; i < b.size(); ++i) b[i] *= gain[i];
}

Sound menuMusic() {
  const std::string name = "menu_music";
  const int fs = kLoopRate;
  // 96 BPM, eight bars of 4/4 = 20 s, A minor: Am(add9) Fmaj7 Dm7 E7 | Am F G E.
  const double beat = 60.0 / 96.0;
  const double bar = beat * 4;
  LoopMix mix(fs, bar * 8, 8.0);
  // The arpeggio pattern picks chord tones by index 0 to 3, so each chord here has to keep four
  // notes.
  const std::array<std::vector<double>, 8> chords = {{{57, 60, 64, 71}, {53, 57, 60, 64}, {53, 57, 60, 62},
                                                      {52, 56, 59, 62}, {57, 60, 64, 71}, {53, 57, 60, 65},
                                                      {55, 59, 62, 67}, {56, 59, 64, 68}}};
  const std::array<double, 8> roots = {33, 29, 38, 28, 33, 29, 31, 28};
  Buf pads = mix.newBus(), bass = mix.newBus(), arp = mix.newBus(), drums = mix.newBus();
  std::vector<double> kickTimes;
  const double loop = mix.loop;
  // The sweeps complete whole cycles per loop, two here and four for the bass, so they are at the
  // same point in both passes and across the loop point. Any new modulation has to do likewise.
  auto padSweep = [loop](double t) { return 1.0 + 0.45 * std::sin(kTwoPi * 2.0 * t / loop); };
  auto bassSweep = [loop](double t) { return 1.0 + 0.35 * std::sin(kTwoPi * 4.0 * t / loop + 1.0); };
  for (int pass = 0; pass < 2; ++pass) {
    const double off = pass * mix.loop;
    // Restarting the count in each pass gives matching notes the same salt, and so the same phases
    // and noise. Counting on through both passes would make them differ and be heard as a seam.
    uint64_t idx = 0;
    for (int b = 0; b < 8; ++b) {
      const double t0 = off + b * bar;
      for (double m : chords[b]) {
        Rng r(seedFor(name, ++idx));
        padVoice(pads, fs, {t0, bar, m, 0.22}, r, 0.7, 1.0, 1100, padSweep);
      }
      for (int e = 0; e < 8; ++e) {
        // The offsets of 1000, 3000 and 4000 keep the salts of the parts apart, as idx itself only
        // reaches 196. A seed per note also means that the length of one note has no effect on the
        // noise of another.
        Rng r(seedFor(name, 1000 + ++idx));
        const double note = roots[b] + (e == 6 ? 12 : 0);
        const double vel = e == 0 ? 1.0 : (e == 4 ? 0.85 : (e % 2 ? 0.55 : 0.7));
        bassVoice(bass, fs, {t0 + e * beat / 2, beat / 2 * 0.7, note, vel}, r, 160, 700, 1.4, bassSweep);
      }
      // Arpeggio of chord tones an octave up, eighth notes.
      const std::array<int, 8> pattern = {0, 1, 2, 3, 2, 1, 3, 2};
      for (int e = 0; e < 8; ++e) {
        const double note = chords[b][static_cast<size_t>(pattern[e])] + 12;
        const double vel = 0.3 + 0.12 * std::sin(kPi * e / 8.0) + (b >= 4 ? 0.08 : 0.0);
        pluck(arp, fs, {t0 + e * beat / 2, beat / 2 * 0.9, note, vel}, 0.3, 1.3);
        // The pluck takes no generator, but the count still moves on. Removing this line would
        // reseed everything after it in the loop.
        ++idx;
      }
      // Soft beat: kick on 1 and 3, rim on 2 and 4, quiet eighth hats.
      for (int q = 0; q < 4; ++q) {
        Rng r(seedFor(name, 3000 + ++idx));
        const double tq = t0 + q * beat;
        if (q % 2 == 0) {
          kick(drums, fs, tq, 0.9, r, 0.25, 0.08);
          kickTimes.push_back(tq);
        } else {
          snare(drums, fs, tq, 0.28, r, 0.07, 0.3, 1.1);
        }
        hat(drums, fs, tq, 0.16, r, 0.025);
        // On the last half beat of the eighth bar the hat is longer and louder, like an open one,
        // to announce the return to the start.
        hat(drums, fs, tq + beat / 2, b == 7 && q == 3 ? 0.16 : 0.1, r, b == 7 && q == 3 ? 0.18 : 0.02);
      }
      if (b % 2 == 1) {  // pick-up kick leading into the next bar
        Rng r(seedFor(name, 4000 + ++idx));
        kick(drums, fs, t0 + 3.5 * beat, 0.55, r, 0.2, 0.05);
        kickTimes.push_back(t0 + 3.5 * beat);
      }
    }
  }
  duck(pads, fs, kickTimes, 0.35, 0.2);
  // The delay is three quarters of a beat, about 0.47 s, so the repeats fall between the eighth
  // notes. It runs before the reverb is made, so the repeats get reverb as well.
  feedbackDelay(arp, fs, beat * 0.75, 0.45, 0.6, 2500);
  Buf padWet = reverb(pads, fs, {.size = 1.5, .feedback = 0.86, .damp = 0.4, .predelay = 0.02, .lowpassHz = 5000});
  Buf arpWet = reverb(arp, fs, {.size = 1.5, .feedback = 0.86, .damp = 0.4, .predelay = 0.02, .lowpassHz = 5000});
  Buf drumWet = reverb(drums, fs, {.size = 0.9, .feedback = 0.75, .damp = 0.5, .predelay = 0.01, .lowpassHz = 6000});
  Buf& out = mix.bus;
  mixInto(out, pads, 1.0);
  mixInto(out, padWet, 1.2);
  mixInto(out, bass, 0.32);
  mixInto(out, arp, 0.3);
  mixInto(out, arpWet, 0.5);
  mixInto(out, drums, 0.5);
  mixInto(out, drumWet, 0.3);
  // Filtering and clipping are done on both passes before one is cut out, so the kept part begins
  // with a filter that has long settled. Doing this after take would put a start-up transient at
  // the loop point.
  highpass(out, fs, 28);
  softClip(out, 1.3);
  Buf loopBuf = mix.take(out);
  finishLoop(loopBuf, fs);
  return {name, fs, std::move(loopBuf)};
}

Sound gameplayMusic() {
  const std::string name = "gameplay_music";
  const int fs = kLoopRate;
  // 100 BPM, eight bars = 19.2 s, D minor: Dm Dm Bb C | Dm Dm Gm A.
  const double beat = 60.0 / 100.0;
  const double bar = beat * 4;
  const double step = beat / 4;
  LoopMix mix(fs, bar * 8, 8.0);
  const std::array<std::vector<double>, 8> chords = {{{50, 53, 57}, {50, 53, 57}, {50, 53, 58}, {48, 52, 55},
                                                      {50, 53, 57}, {50, 53, 57}, {50, 55, 58}, {49, 52, 57}}};
  const std::array<double, 8> roots = {38, 38, 34, 36, 38, 38, 31, 33};
  Buf pads = mix.newBus(), bass = mix.newBus(), pulse = mix.newBus(), drums = mix.newBus(), hits = mix.newBus();
  std::vector<double> kickTimes;
  const double loop = mix.loop;
  // Moves the bass cutoff between 1 and 1.6 times its setting, four times per loop. It starts from
  // the bottom, so each two-bar phrase opens up and closes again.
  auto bassSweep = [loop](double t) { return 1.0 + 0.6 * (0.5 - 0.5 * std::cos(kTwoPi * 4.0 * t / loop)); };
  auto padSweep = [loop](double t) { return 1.0 + 0.3 * std::sin(kTwoPi * t / loop); };
  for (int pass = 0; pass < 2; ++pass) {
    const double off = pass * mix.loop;
    uint64_t idx = 0;
    for (int b = 0; b < 8; ++b) {
      const double t0 = off + b * bar;
      for (double m : chords[b]) {
        Rng r(seedFor(name, ++idx));
        padVoice(pads, fs, {t0, bar, m, 0.2}, r, 0.4, 0.8, 650, padSweep);
        // An octave-higher, much quieter layer with its own salt. Without the extra 500 both
        // voices would start from the same phases and sound like a single one.
        Rng r2(seedFor(name, 500 + idx));
        padVoice(pads, fs, {t0, bar, m + 12, 0.07}, r2, 0.6, 0.8, 1400, padSweep);
      }
      // Driving sixteenth-note ostinato with octave pops.
      for (int s = 0; s < 16; ++s) {
        Rng r(seedFor(name, 1000 + ++idx));
        // The third sixteenth of each beat jumps up an octave. In the last beat of bar eight the
        // line also climbs by a semitone per step: 34, 35, 48 with the jump, 37, which leads
        // straight into note 38 of bar one.
        const double note = roots[b] + (s % 4 == 2 ? 12 : 0) + (b == 7 && s >= 12 ? (s - 11) : 0);
        const double vel = s % 4 == 0 ? 1.0 : (s % 2 == 0 ? 0.75 : 0.55);
        bassVoice(bass, fs, {t0 + s * step, step * 0.55, note, vel}, r, 140, 900, 1.6, bassSweep);
      }
      // A ticking high pulse on the eighths: root and fifth, two octaves up.
      for (int e = 0; e < 8; ++e) {
        const double note = chords[b][0] + 24 + (e % 4 == 3 ? 7 : 0);
        const double vel = (e % 2 == 0 ? 0.22 : 0.14) * (b >= 4 ? 1.2 : 1.0);
        pluck(pulse, fs, {t0 + e * beat / 2, 0.08, note, vel}, 0.12, 0.9);
        ++idx;
      }
      // Drums: syncopated kick, backbeat snare, sixteenth hats; a snare run closes the phrase.
      for (int s = 0; s < 16; ++s) {
        Rng r(seedFor(name, 3000 + ++idx));
        const double ts = t0 + s * step;
        // Counted in sixteenths. Odd values of b, the second bar of each pair, get one more kick
        // at step 14 as a lead into the next bar.
        if (s == 0 || s == 3 || s == 8 || s == 10 || (b % 2 == 1 && s == 14)) {
          kick(drums, fs, ts, s == 0 || s == 8 ? 1.0 : 0.7, r, 0.22, 0.15);
          kickTimes.push_back(ts);
        }
        if (s == 4 || s == 12) snare(drums, fs, ts, 0.55, r, 0.13, 0.45, 1.0);
        // The roll rises from 0.2 through 0.3 to 0.4 over the last three steps, and the first hit
        // of the loop follows it.
        if (b == 7 && s >= 13) snare(drums, fs, ts, 0.2 + 0.1 * (s - 13), r, 0.08, 0.3, 1.2);
        hat(drums, fs, ts, s % 4 == 0 ? 0.2 : (s % 2 == 0 ? 0.15 : 0.08), r, s == 14 ? 0.1 : 0.022);
      }
    }
    // Deep hits on bars 1 and 5, a reversed swell into the loop point.
    for (int b : {0, 4}) {
      Rng r(seedFor(name, 5000 + static_cast<uint64_t>(b)));
      const double t0 = off + b * bar;
      padVoice(hits, fs, {t0, 0.6, 26, 0.55}, r, 0.01, 0.7, 300);
      padVoice(hits, fs, {t0, 0.6, 38, 0.35}, r, 0.01, 0.6, 500);
      kick(hits, fs, t0, 0.8, r, 0.6, 0.0);
    }
    {
      Rng r(seedFor(name, 6000));
      Biquad hp = Biquad::highpass(fs, 3000);
      const double swell = bar;
      render(hits, fs, off + 8 * bar - swell, swell, [&](double t) {
        const double u = t / swell;
        // The cube keeps the swell down for most of the bar, at an eighth of its level halfway
        // through, and lets it rush up at the end. The crash rendered at the start of each pass
        // then takes over at the loop point.
        return 0.22 * hp.tick(r.bip()) * u * u * u;
      });
      Biquad hp2 = Biquad::highpass(fs, 4000);
      render(hits, fs, off, 2.5, [&](double t) { return 0.18 * hp2.tick(r.bip()) * expDecay(t, 0.003, 0.6); });
    }
  }
  // Only the pads are ducked, so the kick gets its room while the bass and the pulse keep an even
  // drive.
  duck(pads, fs, kickTimes, 0.3, 0.15);
  feedbackDelay(pulse, fs, beat * 0.75, 0.4, 0.5, 3000);
  Buf padWet = reverb(pads, fs, {.size = 1.4, .feedback = 0.84, .damp = 0.45, .predelay = 0.02, .lowpassHz = 4500});
  Buf pulseWet = reverb(pulse, fs, {.size = 1.4, .feedback = 0.84, .damp = 0.45, .predelay = 0.02, .lowpassHz = 4500});
  Buf drumWet = reverb(drums, fs, {.size = 0.8, .feedback = 0.72, .damp = 0.5, .predelay = 0.01, .lowpassHz = 6000});
  Buf hitWet = reverb(hits, fs, {.size = 1.8, .feedback = 0.86, .damp = 0.5, .predelay = 0.03, .lowpassHz = 3000});
  Buf& out = mix.bus;
  mixInto(out, pads, 1.0);
  mixInto(out, padWet, 1.0);
  mixInto(out, bass, 0.3);
  mixInto(out, pulse, 0.35);
  mixInto(out, pulseWet, 0.5);
  mixInto(out, drums, 0.55);
  mixInto(out, drumWet, 0.25);
  mixInto(out, hits, 0.5);
  mixInto(out, hitWet, 0.6);
  highpass(out, fs, 28);
  softClip(out, 1.4);
  Buf loopBuf = mix.take(out);
  finishLoop(loopBuf, fs);
  return {name, fs, std::move(loopBuf)};
}

Sound cityAmbience() {
  const std::string name = "city_ambience";
  Rng rng(seedFor(name));
  const int fs = kLoopRate;
  const double loop = 15.0;
  const double fade = 2.0;
  const size_t n = samplesFor(loop, fs);
  // Continuous beds: rendered past the loop end and cross-faded onto the start.
  Buf bed(n + samplesFor(fade, fs) + samplesFor(1.0, fs), 0.0);
  {
    Svf traffic, wind, whistle;
    Biquad trafficHp = Biquad::highpass(fs, 35);
    SmoothRandom swell(rng.next(), 0.25, fs);
    SmoothRandom gusts(rng.next(), 0.4, fs);
    SmoothRandom windTone(rng.next(), 0.3, fs);
    double brown = 0.0;
    for (size_t i = 0; i < bed.size(); ++i) {
      const double x = rng.bip();
      // Adds up white noise to get a deep rumble, while the factor 0.995 lets old values leak
      // away. A plain sum would wander off without limit, whereas this one cannot go beyond 20.
      brown = brown * 0.995 + x * 0.1;
      const double rumble = trafficHp.tick(traffic.lowpass(brown, fs, 260, 0.6)) * (0.8 + 0.2 * swell.tick());
      // Brings the gust signal into the range 0 to 1. It then raises both the centre frequency and
      // the loudness of the wind, and the whine only comes through in strong gusts because it is
      // scaled by g squared.
      const double g = 0.5 + 0.5 * gusts.tick();
      const double w = wind.bandpass(x, fs, 450 + 350 * g + 150 * windTone.tick(), 0.9) * (0.25 + 0.75 * g * g);
      const double whine = whistle.bandpass(x, fs, 1300 + 300 * g, 8.0) * g * g;
      bed[i] = 1.0 * rumble + 0.12 * w + 0.05 * whine;
    }
  }
  // Events (passing cars, far horns) land on a loop-length timeline; tails past the end wrap around.
  Buf events(n + samplesFor(4.0, fs), 0.0);
  // Start and length in seconds. The last car runs from 13.2 to 17 s, so two seconds of it end up
  // at the start of the loop. The buffer allows for 4 s of overhang, and anything later would be
  // cut off.
  const std::array<std::pair<double, double>, 6> cars = {{{0.5, 5.0}, {3.2, 4.0}, {6.0, 6.0}, {8.7, 4.5}, {11.0, 5.0}, {13.2, 3.8}}};
  for (const auto& [start, dur] : cars) {
    Svf road, tyres;
    SmoothRandom engine(rng.next(), 2.0, fs);
    const double f0 = rng.range(380, 520);
    const double level = rng.range(0.5, 1.0);
    render(events, fs, start, dur, [&](double t) {
      const double u = t / dur;
      const double env = std::pow(std::sin(kPi * u), 2.0);
      const double x = rng.bip();
      // The band slides from 1.15 to 0.85 times its frequency during the pass, which suggests the
      // falling pitch of something driving by.
      const double fc = f0 * (1.15 - 0.3 * u) * (1.0 + 0.05 * engine.tick());
      return level * env * (road.bandpass(x, fs, fc, 1.2) * 0.35 + tyres.bandpass(x, fs, 1800 * (1.1 - 0.2 * u), 0.8) * 0.05);
    });
  }
  const std::array<std::pair<double, std::array<double, 2>>, 3> horns = {{{3.9, {0.22, 0.0}}, {9.6, {0.16, 0.34}}, {12.4, {0.45, 0.0}}}};
  Buf hornBus(events.size(), 0.0);
  for (const auto& [start, lens] : horns) {
    const double pitch = rng.range(0.9, 1.1);
    double t = start;
    for (double len : lens) {
      // A length of 0 means that there is no second honk, so each entry can hold one or two.
      if (len <= 0) continue;
      SquareOsc a, b;
      Svf f;
      render(hornBus, fs, t, len + 0.02, [&](double u) {
        const double env = std::min(1.0, u / 0.01) * std::min(1.0, std::max(0.0, (len - u) / 0.02));
        const double v = a.tick(415 * pitch, fs, 0.4) + 0.8 * b.tick(523 * pitch, fs, 0.4);
        return env * f.lowpass(v, fs, 1400, 0.9);
      });
      t += len + 0.12;
    }
  }
  // The square waves have a width of 0.4 and so an average of -0.2. The high-pass removes that
  // offset along with the low end, which makes the horns sound thin and far away.
  highpass(hornBus, fs, 300);
  Buf hornWet = reverb(hornBus, fs, {.size = 1.8, .feedback = 0.85, .damp = 0.6, .predelay = 0.06, .lowpassHz = 1800});
  // The reverb is mixed in four times as strongly as the horn itself, since a distant source is
  // heard mostly through its reflections.
  mixInto(events, hornBus, 0.01);
  mixInto(events, hornWet, 0.04);
  Buf looped = crossfadeLoop(bed, n, samplesFor(fade, fs));
  Buf ev = wrapAround(events, n);
  mixInto(looped, ev, 1.0);
  // DC-block cyclically: run the high-pass twice around the loop and keep the second lap.
  {
    Biquad hp = Biquad::highpass(fs, 25);
    // The first lap discards its output and only fills the filter's memory with what the end of
    // the loop leaves behind. The second lap then starts as if the sound had been running already,
    // so no step appears at the loop point.
    for (double s : looped) hp.tick(s);
    for (double& s : looped) s = hp.tick(s);
  }
  finishLoop(looped, fs);
  return {name, fs, std::move(looped)};
}

// ----------------------------------------------------------------------------------------------
// Output

void put16(std::string& s, uint16_t v) {
  // Writes the low byte first by shifting, as WAV requires, so the file is the same whatever the
  // byte order of the machine. put32 does the same for four bytes.
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::vector<int16_t> quantise(const Buf& b) {
  std::vector<int16_t> out(b.size());
  for (size_t i = 0; i < b.size(); ++i) {
    // The clamp comes before the conversion because casting a double that is out of range for
    // int16_t is undefined. Scale and limits are symmetric, so -32768 does not occur.
    const double v = std::clamp(std::round(b[i] * 32767.0), -32767.0, 32767.0);
    out[i] = static_cast<int16_t>(v);
  }
  return out;
}

bool writeWav(const std::filesystem::path& path, int rate, const std::vector<int16_t>& pcm) {
  std::string s;
  const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
  s += "RIFF";
  // Counts everything after this field: 4 bytes for WAVE, 24 for the format chunk and 8 for the
  // data header, plus the samples. Together with the 8 bytes before that, the header is 44 bytes,
  // the figure main uses for its sizes.
  put32(s, 36 + dataBytes);
  s += "WAVE";
  s += "fmt ";
  put32(s, 16);
  put16(s, 1);  // PCM
  put16(s, 1);  // mono
  put32(s, static_cast<uint32_t>(rate));
  // Bytes per second and, next, bytes per sample frame. Both follow from mono 16-bit samples and
  // have to be changed together with the channel count or the bit depth.
  put32(s, static_cast<uint32_t>(rate * 2));
  put16(s, 2);
  put16(s, 16);
  s += "data";
  put32(s, dataBytes);
  for (int16_t v : pcm) put16(s, static_cast<uint16_t>(v));
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(s.data(), static_cast<std::streamsize>(s.size()));
  // A file that could not be opened leaves the stream in a failed state, which the write does not
  // clear, so this one test covers both cases.
  return static_cast<bool>(f);
}

// The floor turns silence into -180 dB instead of minus infinity, so the level can be converted to
// an integer in printSummary.
double toDb(double v) { return 20.0 * std::log10(std::max(v, 1e-9)); }

// Per 50 ms frame: the RMS level, and a coarse spectrogram of octave bands (63 Hz .. 8 kHz) drawn
// as one character per band from ' ' (below -66 dBFS) to '@' (above -12 dBFS).
void printSummary(const Sound& s, const std::vector<int16_t>& pcm) {
  const int fs = s.rate;
  Buf x(pcm.size());
  // Measures the quantised samples and not the original buffer, so the figures describe what ends
  // up in the file. There must be at least one sample, as the header line prints the first and the
  // last.
  for (size_t i = 0; i < pcm.size(); ++i) x[i] = pcm[i] / 32768.0;
  double sum = 0.0, peak = 0.0, mean = 0.0;
  for (double v : x) {
    sum += v * v;
    peak = std::max(peak, std::abs(v));
    mean += v;
  }
  std::printf("%-24s %5d Hz %6.2f s  peak %6.2f dBFS  rms %6.2f dBFS  dc %+.5f  first %+6d last %+6d\n",
              s.name.c_str(), fs, static_cast<double>(pcm.size()) / fs, toDb(peak),
              toDb(std::sqrt(sum / x.size())), mean / x.size(), pcm.front(), pcm.back());
  const std::array<double, 8> centres = {63, 125, 250, 500, 1000, 2000, 4000, 8000};
  std::vector<Buf> bands;
  for (double c : centres) {
    Buf b = x;
    // Bands too close to half the sample rate are shown as silent. At 22.05 kHz the limit is 8820
    // Hz, so the 8 kHz band is still measured. Filtering twice separates neighbouring octaves
    // better.
    if (c < 0.4 * fs) {
      applyBiquad(b, Biquad::bandpass(fs, c, 1.41));
      applyBiquad(b, Biquad::bandpass(fs, c, 1.41));
    } else {
      std::fill(b.begin(), b.end(), 0.0);
    }
    bands.push_back(std::move(b));
  }
  const size_t frame = samplesFor(0.05, fs);
  const size_t frames = (x.size() + frame - 1) / frame;
  // Limits the table to 80 rows by merging frames. A loop of 20 s has 400 frames, which gives a
  // stride of 5 and one row per 250 ms.
  const size_t stride = frames > 80 ? (frames + 79) / 80 : 1;  // long loops: merge frames
  static const char kShade[] = " .:-=+*#%@";
  std::printf("    time    rms   63 .. 8k\n");
  for (size_t f = 0; f < frames; f += stride) {
    const size_t a = f * frame, z = std::min(x.size(), (f + stride) * frame);
    auto rms = [&](const Buf& b) {
      double e = 0;
      for (size_t i = a; i < z; ++i) e += b[i] * b[i];
      return std::sqrt(e / static_cast<double>(std::max<size_t>(z - a, 1)));
    };
    std::string shade;
    for (const Buf& b : bands) {
      // Steps of 6 dB: a band at -30 dB gives (-30 + 66) / 6 = 6 and prints an asterisk. The clamp
      // keeps very quiet and very loud bands inside the table of characters.
      const int level = std::clamp(static_cast<int>((toDb(rms(b)) + 66.0) / 6.0), 0, 9);
      shade.push_back(kShade[level]);
    }
    std::printf("  %6.2f %6.1f  |%s|\n", static_cast<double>(a) / fs, toDb(rms(x)), shade.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path outDir = "assets/sounds";
  bool summary = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Any argument other than this one is taken as the output directory, and the last one given
    // wins.
    if (arg == "--summary") summary = true;
    else outDir = arg;
  }
  std::error_code ec;
  // Makes missing parent directories as well, and an existing directory is not an error. The form
  // with an error code is used so that a failure ends in a message and exit code 1 instead of an
  // exception.
  std::filesystem::create_directories(outDir, ec);
  if (ec) {
    std::fprintf(stderr, "gen_sounds: cannot create %s: %s\n", outDir.string().c_str(), ec.message().c_str());
    return 1;
  }
  // A new sound has to be listed here to be written. The order affects only the printed list,
  // because each maker seeds itself from its own name and shares no state with the others.
  const std::vector<std::function<Sound()>> makers = {
      rifleShot,   rifleShotSuppressed, rifleShotHeavy, bolt,         reloadStart, reloadEnd,
      shellDrop,   bulletFlight,        impactConcrete, impactMetal,  impactBody,  deathCry1,
      deathCry2,   deathCry3,           enemyGunfire,   explosion,    buttonClick, zoomClick,
      slideUi,     coin,        missionComplete,     missionFailed,  alarm,        menuMusic,   gameplayMusic,
      cityAmbience};
  size_t totalBytes = 0;
  for (const auto& make : makers) {
    const Sound s = make();
    const std::vector<int16_t> pcm = quantise(s.data);
    const auto path = outDir / (s.name + ".wav");
    // Stops at the first file that fails. Those written before it stay on disk, and the total is
    // not printed.
    if (!writeWav(path, s.rate, pcm)) {
      std::fprintf(stderr, "gen_sounds: cannot write %s\n", path.string().c_str());
      return 1;
    }
    totalBytes += 44 + pcm.size() * 2;
    if (summary) printSummary(s, pcm);
    else std::printf("%-28s %6.2f s %8zu bytes\n", (s.name + ".wav").c_str(), static_cast<double>(pcm.size()) / s.rate, 44 + pcm.size() * 2);
  }
  std::printf("total %zu bytes in %s\n", totalBytes, outDir.string().c_str());
  return 0;
}
