#pragma once
// The engine's filter family in one place: second-order sections after the audio-EQ
// cookbook (w0 = 2 pi f / fs, alpha = sin(w0) / (2 Q')) with Q narrowed near the
// Nyquist frequency, Q' = Q (1 - (f / (0.5001 fs))^k), and two one-pole laws.
// The live audio paths compute their members inline (presence, kernel peaks, the
// one-pole high-pass and damping); these designers are offered to whoever builds on
// the engine. All of them: [any thread], no allocation.
//
// Types: 0 bypass, 1 high-pass, 2 one-pole (p = 0.005^(f / fs)), 3 low shelf,
// 4 peaking, 5 band-pass (0 dB peak), 6 notch, 7 high shelf, 8 low-pass,
// 9 one-pole with (1 + p) / 2, 10 all-pass; any other type is a bypass.
// Gains in dB; the shelves and the peaking section take A = 10^(gain / 40).

// Writes p1, p2, b0, b1, b2 in single precision, for y = b0 x + b1 x1 + b2 x2 + p1 y1 + p2 y2
// (p1, p2 are the cookbook's -a1 / a0 and -a2 / a0). The frequency is not limited.
void murmexSetBiQuadSpringCoeffs(float fs, int type, double f, double Q, double gainDb, float* p1, float* p2,
                                 float* b0, float* b1, float* b2);

// A section of the family in double precision, one sample at a time. The frequency
// is kept at or below 0.499 fs. Not thread-safe: one thread at a time.
class Filter {
public:
    Filter(double fs, int type, double freq, double Q, double gainDb);

    void reset();  // designs the coefficients for the stored values
    void setFreq(double f);
    void setQ(double q);
    void setGain(double gainDb);
    void setType(int t);  // also empties the memories
    void setSampleRate(double fs);
    double process(double x);
    void clear();  // empties the memories
    // |H(e^jw)| at w radians per sample, from the normalised coefficients.
    double calcA(double w) const;
    double calcH(double) const { return 0.0; }

    struct Coefficients {
        double a0, a1, a2, b0, b1, b2;
    };
    const Coefficients& coefficients() const { return c; }
    double getFreq() const { return freq; }
    double getSampleRate() const { return sampleRate; }
    int getType() const { return type; }
    double getSmoothing() const { return smoothing; }
    double getDenormalOffset() const { return denormal; }

private:
    double sampleRate;
    int type;
    double freq;
    double q;
    double gain;
    double denormal = 1e-14;  // alternates in sign from sample to sample
    double smoothing;         // kept for the setters' contract; nothing reads it
    Coefficients c{1, 1, 1, 1, 1, 1};  // a0 as designed, the others divided by a0
    Coefficients c2{1, 1, 1, 1, 1, 1}; // copy taken by clear(); nothing reads it
    double lastIn = 0, x1 = 0, x2 = 0;
    double lastOut = 0, y1 = 0, y2 = 0;
};

// First-order coefficient record: `state` is the user's, c1 and c2 the coefficients.
struct BF {
    double state[2];
    double c1, c2;
    double denormal;
};
// t = tan(pi f / fs). High-pass: c1 = 1 / (1 + t), c2 = c1 (1 - t); low-pass the same
// with 1 / t in place of t. Both set the denormal offset to 1e-12.
void HPFInit(BF* bf, double f, double fs);
void LPFInit(BF* bf, double f, double fs);
