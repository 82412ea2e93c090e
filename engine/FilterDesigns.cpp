/*
 * Turns a type number, frequency, Q and gain into filter coefficients, and runs them sample by
 * sample. Both the free designer and Filter::reset() take second-order types from design(), which
 * returns undivided doubles. The first divides by a float-rounded a0 and negates the feedback
 * terms, the second divides in double and keeps their signs, so the two sets are not
 * interchangeable. Filter's setters store a value and redesign at once, and process() then reads
 * the stored coefficients and memories.
 */
#include "engine/FilterDesigns.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Section {
    double b0, b1, b2, a0, a1, a2;
};

// Q narrowed towards the Nyquist frequency: the exponent of each type, and 0.50001
// in place of 0.5001 for the low-pass. The all-pass keeps its Q.
double correctedQ(int type, double fs, double f, double Q) {
    double k = 0.0, edge = 0.5001;
    switch (type) {
    case 1: k = 6.0; break;
    case 3: k = 3.5; break;
    case 4:
    case 5:
    case 6: k = 2.8; break;
    case 7: k = 4.0; break;
    case 8: k = 8.0; edge = 0.50001; break;
    default: return Q;
    }
    // At f = fs / 4 with k = 2.8 the factor is 1 - 0.4999^2.8, about 0.856. It reaches zero at f =
    // edge * fs and turns negative above, so f has to stay below that.
    return Q * (1.0 - std::pow(f / (edge * fs), k));
}

// Guards design(), whose default branch would hand back an all-pass for a number it does not know.
bool isSection(int type) { return type == 1 || (type >= 3 && type <= 8) || type == 10; }

// The cookbook numerator and denominator of a second-order type, in double.
Section design(int type, double fs, double f, double Q, double gainDb) {
    const double w0 = 2.0 * kPi * f / fs;
    const double c = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * correctedQ(type, fs, f, Q));
    // At 0 dB A is 1, and the numerators of types 3, 4 and 7 equal their denominators: the section
    // passes its input unchanged.
    const double A = std::pow(10.0, 0.025 * gainDb);
    const double s2A = 2.0 * std::sqrt(A) * alpha;
    switch (type) {
    case 1: return {(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha};
    case 3:
        return {A * ((A + 1) - (A - 1) * c + s2A), 2 * A * ((A - 1) - (A + 1) * c), A * ((A + 1) - (A - 1) * c - s2A),
                (A + 1) + (A - 1) * c + s2A, -2 * ((A - 1) + (A + 1) * c), (A + 1) + (A - 1) * c - s2A};
    case 4: return {1 + alpha * A, -2 * c, 1 - alpha * A, 1 + alpha / A, -2 * c, 1 - alpha / A};
    case 5: return {alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha};
    case 6: return {1, -2 * c, 1, 1 + alpha, -2 * c, 1 - alpha};
    case 7:
        return {A * ((A + 1) + (A - 1) * c + s2A), -2 * A * ((A - 1) + (A + 1) * c), A * ((A + 1) + (A - 1) * c - s2A),
                (A + 1) - (A - 1) * c + s2A, 2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - s2A};
    case 8: return {(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha};
    default: return {1 - alpha, -2 * c, 1 + alpha, 1 + alpha, -2 * c, 1 - alpha};  // 10, all-pass
    }
}

}  // namespace

void murmexSetBiQuadSpringCoeffs(float fs, int type, double f, double Q, double gainDb, float* p1, float* p2,
                                 float* b0, float* b1, float* b2) {
    *p1 = 0.0f;
    *p2 = 0.0f;
    *b0 = 1.0f;
    *b1 = 0.0f;
    *b2 = 0.0f;
    const double rate = fs;
    if (type == 2 || type == 9) {
        // At 1000 Hz and 44100 Hz p is about 0.887; at 0 Hz it is 1.
        const double p = std::pow(0.005, f / rate);
        *p1 = static_cast<float>(p);
        if (type == 9) *p2 = static_cast<float>((1.0 + p) / 2.0);
        return;
    }
    if (!isSection(type)) return;
    const Section s = design(type, rate, f, Q, gainDb);
    // a0 is rounded to float before the reciprocal is taken in double; another order can change
    // the last bits of the results.
    const float a0 = static_cast<float>(s.a0);
    const double r = 1.0 / static_cast<double>(a0);
    *p1 = static_cast<float>(-s.a1 * r);
    *p2 = static_cast<float>(-s.a2 * r);
    // The notch has b0 = b2 = 1 before division, so a single-precision quotient gives both
    // directly.
    if (type == 6) {
        *b0 = *b2 = 1.0f / a0;
    } else {
        *b0 = static_cast<float>(s.b0 * r);
        *b2 = static_cast<float>(s.b2 * r);
    }
    *b1 = static_cast<float>(s.b1 * r);
}

// ---------------------------------------------------------------- Filter

Filter::Filter(double fs, int type, double freq, double Q, double gainDb)
    : sampleRate(fs), type(type), freq(freq), q(Q), gain(gainDb),
      smoothing(fs > 50000.0 && fs <= 200000.0 ? 0.0001 : 0.001) {
    reset();
}

void Filter::reset() {
    // The ones matter: type 2 leaves a1 at 1, which process() uses as the gain of the input
    // difference.
    c = Coefficients{1, 1, 1, 1, 1, 1};
    // The limit overwrites the stored frequency: 30000 Hz at 44100 Hz becomes 22005.9, and a later
    // rise of the rate does not bring it back.
    if (freq > 0.499 * sampleRate) freq = 0.499 * sampleRate;
    if (type == 2 || type == 9) {
        const double p = std::pow(0.005, freq / sampleRate);
        c.a0 = p;
        if (type == 9) c.a1 = (1.0 + p) / 2.0;
        return;
    }
    if (!isSection(type)) return;
    const Section s = design(type, sampleRate, freq, q, gain);
    // Only a0 stays undivided; process() and calcA() take the leading denominator term as 1.
    c.a0 = s.a0;
    c.a1 = s.a1 / s.a0;
    c.a2 = s.a2 / s.a0;
    c.b0 = s.b0 / s.a0;
    c.b1 = s.b1 / s.a0;
    c.b2 = s.b2 / s.a0;
    if (type == 8) denormal = 1e-12;
}

void Filter::setFreq(double f) {
    freq = f;
    reset();
}

void Filter::setQ(double value) {
    q = value;
    reset();
}

void Filter::setGain(double gainDb) {
    gain = gainDb;
    reset();
}

void Filter::setType(int t) {
    type = t;
    // The one-pole types recurse on lastOut and the sections on y1 and y2, so old memories must
    // not carry over to another type.
    lastIn = x1 = x2 = 0.0;
    lastOut = y1 = y2 = 0.0;
    reset();
}

void Filter::setSampleRate(double fs) {
    sampleRate = fs;
    if (fs < 20000.0 || fs > 200000.0) {
        smoothing = 0.001;
        if (freq > 22005.9) freq = 22005.9;
    } else {
        smoothing = fs > 50000.0 ? 0.00035 : 0.001;
        if (freq > 0.499 * fs) freq = 0.499 * fs;
    }
    // Below 20000 Hz the fixed limit above can exceed the Nyquist frequency; reset() then lowers
    // it to 0.499 fs.
    reset();
}

double Filter::process(double x) {
    // Flipping the sign every sample keeps the offset from building up as a constant level.
    denormal = -denormal;
    const double xd = x + denormal;
    lastIn = xd;
    switch (type) {
    case 2: {
        // A step from 0 to 1 gives about 1, p, p^2 and so on, so a constant input dies away.
        const double y = (xd - x1) * c.a1 + c.a0 * lastOut;
        lastOut = y;
        x1 = xd;
        return y;
    }
    case 9: {
        // Equals (1 - p) x + p lastOut, so a constant input is reached in full.
        const double y = xd + c.a0 * (lastOut - xd);
        lastOut = y;
        return y;
    }
    default:
        // Type 0 and the types outside the family are bypasses, as in the designer.
        if (!isSection(type)) return x;
        const double y = c.b0 * xd + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        y2 = y1;
        // The offset goes into the feedback memory only; the returned y is taken before it is
        // added.
        y1 = y + denormal;
        x2 = x1;
        x1 = xd;
        lastOut = y;
        return y;
    }
}

void Filter::clear() {
    lastIn = x1 = x2 = 0.0;
    lastOut = y1 = y2 = 0.0;
    c2 = c;
}

double Filter::calcA(double w) const {
    const double cw = std::cos(w), c2w = std::cos(2.0 * w);
    const double sw = std::sin(w), s2w = std::sin(2.0 * w);
    // The sine sums carry the opposite sign to e^-jw, which squaring removes.
    const double nr = c.b0 + c.b1 * cw + c.b2 * c2w, ni = c.b1 * sw + c.b2 * s2w;
    const double dr = 1.0 + c.a1 * cw + c.a2 * c2w, di = c.a1 * sw + c.a2 * s2w;
    return std::sqrt(nr * nr + ni * ni) / std::sqrt(dr * dr + di * di);
}

// ---------------------------------------------------------------- first order

void HPFInit(BF* bf, double f, double fs) {
    // At f = fs / 8, t is about 0.414, giving c1 = 0.707 and c2 = 0.414. The state array is left
    // untouched, so the caller sets it.
    const double t = std::tan(kPi * f / fs);
    bf->c1 = 1.0 / (1.0 + t);
    bf->c2 = bf->c1 * (1.0 - t);
    bf->denormal = 1e-12;
}

void LPFInit(BF* bf, double f, double fs) {
    // The same f = fs / 8 gives u = 2.414, c1 = 0.293 and c2 = -0.414. f must lie above 0, where
    // the tangent is not zero.
    const double u = 1.0 / std::tan(kPi * f / fs);
    bf->c1 = 1.0 / (1.0 + u);
    bf->c2 = bf->c1 * (1.0 - u);
    bf->denormal = 1e-12;
}
