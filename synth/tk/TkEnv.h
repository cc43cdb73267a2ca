// The envelope toolkits: control curves started by a trigger, counted in samples.
//
// One-segment toolkits run from a start value to an end value over n samples and then hold the end
// value. Two-segment toolkits rise from 0 to 1 over the attack, fall back to 0 over the decay and then
// return 0. All of them are idle until Restart() and Start() (a trigger does both).
//
// Set-up rounds lengths to the nearest sample with halves away from zero. A one-segment length of 1
// divides by n - 1 = 0 in the set-up; the resulting infinite step is never seen because the curve
// reaches its end (and is replaced by the end value) at the first step.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace optk {
// round(x) as a sample count: halves away from zero; non-positive and NaN give 0, huge values saturate.
inline uint32_t RoundCount(double x) {
    if (!(x > 0)) return 0;
    const double r = std::round(x);
    return r >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(r);
}
constexpr double kHalfPi = std::numbers::pi / 2;
} // namespace optk

template <class T> class COpTkEnv {
  public:
    T value = 0;
    T start = 0;
    uint32_t steps = 0;
    uint32_t running = 0;

    virtual ~COpTkEnv() = default;
    virtual void Restart() {
        value = start;
        steps = 0;
        running = 0;
    }
    virtual T Next() = 0;
    void Start() { running = 1; }
    // What a trigger does.
    void Trigger() {
        Restart();
        Start();
    }
};

// The stepping shared by the one-segment toolkits. D supplies NewValue() (the next curve value, which
// also advances the curve variable), EndCurve() (parks the curve variable at its end) and
// kReturnsAfter (whether Next returns the value after the step or before it).
template <class T, class D> class COpTkEnv1Seg : public COpTkEnv<T> {
  public:
    uint32_t n = 0;
    T end = 0;

    T Next() final {
        if (!this->running) {
            // Idle before any step: the start value (which a set-up may have changed since the last
            // restart). A zero-length run holds its end value like any finished run.
            return this->steps > 0 || n == 0 ? this->value : this->start;
        }
        const T before = this->value;
        if (this->steps < n) {
            this->value = static_cast<D*>(this)->NewValue();
            if (++this->steps == n) {
                this->value = end;
                static_cast<D*>(this)->EndCurve();
            }
        } else {
            this->value = end;
            this->running = 0;
        }
        return D::kReturnsAfter ? this->value : before;
    }
};

// The stepping shared by the two-segment toolkits. D supplies AttackValue(), DecayValue(), EndAttack()
// and kReturnsAfter as above.
template <class T, class D> class COpTkEnv2Seg : public COpTkEnv<T> {
  public:
    uint32_t m = 0;     // attack length, at least 1 after a set-up
    uint32_t total = 0; // attack plus decay length

    T Next() final {
        if (!this->running) return 0;
        if (this->steps >= total) {
            this->value = 0;
            this->running = 0;
            return 0;
        }
        const T before = this->value;
        if (this->steps < m) {
            this->value = static_cast<D*>(this)->AttackValue();
            if (++this->steps == m) {
                this->value = 1;
                static_cast<D*>(this)->EndAttack();
            }
        } else {
            this->value = static_cast<D*>(this)->DecayValue();
            ++this->steps;
        }
        return D::kReturnsAfter ? this->value : before;
    }

  protected:
    // The common part of the set-up: clamps, rounds and returns the unraised attack length and the
    // decay length; m is raised by FinishSetup once the curve fields are computed.
    void SplitLength(double length, double& peak, uint32_t& attack, uint32_t& decay) {
        peak = std::clamp(peak, 0.0, 1.0);
        if (!(length > 0)) length = 0;
        attack = optk::RoundCount(length * peak);
        decay = optk::RoundCount(length - attack);
        total = attack + decay;
    }
    void FinishSetup(uint32_t attack) { m = attack == 0 ? 1 : attack; }
};

// ---------------------------------------------------------------------------------------------------
// One-segment toolkits

// Straight line; returns the value before each step.
template <class T> class COpTkEnv1Lin : public COpTkEnv1Seg<T, COpTkEnv1Lin<T>> {
  public:
    T step = 0;
    static constexpr bool kReturnsAfter = false;

    void Setup(double length, T s, T e) {
        this->start = s;
        this->end = e;
        if (!(length > 0)) {
            this->n = 0;
            step = 0;
        } else {
            this->n = optk::RoundCount(length);
            step = (e - s) / (static_cast<double>(this->n) - 1);
        }
    }
    T NewValue() { return this->value + step; }
    void EndCurve() {}
};

// Exponential curve of curvature c (0 is nearly linear); returns the value after each step.
template <class T> class COpTkEnv1Exp : public COpTkEnv1Seg<T, COpTkEnv1Exp<T>> {
  public:
    T x = 1;
    T base = 0;
    T scale = 0;
    static constexpr bool kReturnsAfter = true;

    void Restart() override {
        COpTkEnv<T>::Restart();
        x = 1;
    }
    void Setup(double length, T s, T e, double c) {
        this->start = s;
        this->end = e;
        if (c == 0) c = 1e-11;
        if (!(length > 0)) {
            this->n = 0;
            base = 0;
            scale = 0;
            return;
        }
        if (e < s) c = -c;
        this->n = optk::RoundCount(length);
        base = std::exp(c / length);
        scale = (e - s) / (std::pow(base, length - 1) - 1);
        if (scale == 0) base = 0;
    }
    T NewValue() {
        const T v = this->start + (x - 1) * scale;
        x *= base;
        return v;
    }
    void EndCurve() { x = 1; }
};

// Half a sine period from its minimum to its maximum; returns the value before each step.
template <class T> class COpTkEnv1Sin : public COpTkEnv1Seg<T, COpTkEnv1Sin<T>> {
  public:
    T phase = -optk::kHalfPi;
    T phaseStep = 0;
    T range = 0;
    static constexpr bool kReturnsAfter = false;

    void Restart() override {
        COpTkEnv<T>::Restart();
        phase = -optk::kHalfPi;
    }
    void Setup(double length, T s, T e) {
        this->start = s;
        this->end = e;
        if (!(length > 0)) {
            this->n = 0;
            phaseStep = 0;
            range = 0;
        } else {
            this->n = optk::RoundCount(length);
            phaseStep = std::numbers::pi / (static_cast<double>(this->n) - 1);
            range = e - s;
        }
    }
    T NewValue() {
        const T v = (std::sin(phase) + 1) / 2 * range + this->start;
        phase += phaseStep;
        return v;
    }
    void EndCurve() { phase = optk::kHalfPi; }
};

// A quarter sine period raised to a power; returns the value before each step.
template <class T> class COpTkEnv1SinPow : public COpTkEnv1Seg<T, COpTkEnv1SinPow<T>> {
  public:
    T phase = 0;
    T phaseStep = 0;
    T range = 0;
    T power = 0;
    static constexpr bool kReturnsAfter = false;

    void Restart() override {
        COpTkEnv<T>::Restart();
        phase = 0;
    }
    void Setup(double length, T s, T e, double c) {
        this->start = s;
        this->end = e;
        power = c < 0 ? 0 : c;
        if (!(length > 0)) {
            this->n = 0;
            phaseStep = 0;
            range = 0;
        } else {
            this->n = optk::RoundCount(length);
            phaseStep = optk::kHalfPi / (static_cast<double>(this->n) - 1);
            range = e - s;
        }
    }
    T NewValue() {
        const T v = std::pow(std::sin(phase), power) * range + this->start;
        phase += phaseStep;
        return v;
    }
    void EndCurve() { phase = optk::kHalfPi; }
};

// Quadratic Bezier curve from the start over the control point to the end; returns the value before
// each step.
template <class T> class COpTkEnv1Bezier2 : public COpTkEnv1Seg<T, COpTkEnv1Bezier2<T>> {
  public:
    T t = 0;
    T tStep = 0;
    T control = 0;
    static constexpr bool kReturnsAfter = false;

    void Restart() override {
        COpTkEnv<T>::Restart();
        t = 0;
    }
    void Setup(double length, T s, T e, double c) {
        this->start = s;
        this->end = e;
        if (!(length > 0)) {
            this->n = 0;
            tStep = 0;
            control = 0;
        } else {
            this->n = optk::RoundCount(length);
            tStep = 1 / (static_cast<double>(this->n) - 1);
            control = c;
        }
    }
    T NewValue() {
        const T v = t * t * this->end + 2 * t * (1 - t) * control + (1 - t) * (1 - t) * this->start;
        t += tStep;
        return v;
    }
    void EndCurve() { t = 1; }
};

// ---------------------------------------------------------------------------------------------------
// Two-segment toolkits: length in samples, peak position as a fraction of it (clamped to 0..1).

// Straight lines; returns the value before each step.
template <class T> class COpTkEnv2Lin : public COpTkEnv2Seg<T, COpTkEnv2Lin<T>> {
  public:
    T attackStep = 0;
    T decayStep = 0;
    static constexpr bool kReturnsAfter = false;

    void Setup(double length, double peak) {
        uint32_t a, d;
        this->SplitLength(length, peak, a, d);
        attackStep = a == 0 ? 1 : 1 / (static_cast<double>(a) - 1);
        decayStep = peak == 1 ? 0 : 1 / static_cast<double>(d);
        this->FinishSetup(a);
    }
    T AttackValue() { return this->value + attackStep; }
    T DecayValue() { return this->value - decayStep; }
    void EndAttack() {}
};

// Exponential curves of curvatures c1 (attack) and c2 (decay); returns the value after each step.
template <class T> class COpTkEnv2Exp : public COpTkEnv2Seg<T, COpTkEnv2Exp<T>> {
  public:
    T x = 1;
    T attackBase = 0;
    T decayBase = 0;
    T attackScale = 0;
    T decayScale = 0;
    static constexpr bool kReturnsAfter = true;

    void Restart() override {
        COpTkEnv<T>::Restart();
        x = 1;
    }
    void Setup(double length, double peak, double c1, double c2) {
        uint32_t a, d;
        this->SplitLength(length, peak, a, d);
        if (c1 == 0) c1 = 1e-11;
        if (c2 == 0) c2 = 1e-11;
        c2 = -c2;
        Segment(a, c1, attackBase, attackScale);
        if (peak == 1) {
            decayBase = 0;
            decayScale = 0;
        } else {
            Segment(d, c2, decayBase, decayScale);
        }
        this->FinishSetup(a);
    }
    T AttackValue() {
        const T v = (x - 1) * attackScale;
        x *= attackBase;
        return v;
    }
    T DecayValue() {
        const T v = 1 - (x - 1) * decayScale;
        x *= decayBase;
        return v;
    }
    void EndAttack() { x = 1; }

  private:
    static void Segment(uint32_t len, double c, T& base, T& scale) {
        if (len == 0) {
            base = 0;
            scale = 0;
            return;
        }
        const double l = len;
        base = std::exp(c / l);
        scale = 1 / (std::pow(base, l - 1) - 1);
        if (scale == 0) base = 0;
    }
};

// Quarter sine periods raised to powers: up from phase 0 to pi/2, down from pi/2 to pi; returns the
// value after each step.
template <class T> class COpTkEnv2SinPow : public COpTkEnv2Seg<T, COpTkEnv2SinPow<T>> {
  public:
    T phase = 0;
    T attackPhaseStep = 0;
    T decayPhaseStep = 0;
    T attackPower = 0;
    T decayPower = 0;
    static constexpr bool kReturnsAfter = true;

    void Restart() override {
        COpTkEnv<T>::Restart();
        phase = 0;
    }
    void Setup(double length, double peak, double c1, double c2) {
        uint32_t a, d;
        this->SplitLength(length, peak, a, d);
        attackPower = c1 < 0 ? 0 : c1;
        decayPower = c2 < 0 ? 0 : c2;
        attackPhaseStep = a == 0 ? 0 : optk::kHalfPi / (static_cast<double>(a) - 1);
        decayPhaseStep = peak == 1 ? 0 : optk::kHalfPi / (static_cast<double>(d) - 1);
        this->FinishSetup(a);
    }
    T AttackValue() {
        const T v = std::pow(std::sin(phase), attackPower);
        phase += attackPhaseStep;
        return v;
    }
    T DecayValue() {
        // Rounding can carry the last phase just past pi; a slightly negative sine would make a
        // fractional power NaN, so it counts as 0.
        const T v = std::pow(std::max(std::sin(phase), T(0)), decayPower);
        phase += decayPhaseStep;
        return v;
    }
    void EndAttack() { phase = optk::kHalfPi; }
};

// Quadratic Bezier curves 0 -> c1 -> 1 and 1 -> c2 -> 0; returns the value after each step.
template <class T> class COpTkEnv2Bzr : public COpTkEnv2Seg<T, COpTkEnv2Bzr<T>> {
  public:
    T t = 0;
    T attackTStep = 0;
    T decayTStep = 0;
    T attackControl = 0;
    T decayControl = 0;
    static constexpr bool kReturnsAfter = true;

    void Restart() override {
        COpTkEnv<T>::Restart();
        t = 0;
    }
    void Setup(double length, double peak, double c1, double c2) {
        uint32_t a, d;
        this->SplitLength(length, peak, a, d);
        attackTStep = a == 0 ? 0 : 1 / (static_cast<double>(a) - 1);
        decayTStep = peak == 1 ? 0 : 1 / (static_cast<double>(d) - 1);
        attackControl = c1;
        decayControl = c2;
        this->FinishSetup(a);
    }
    T AttackValue() {
        const T v = t * t + 2 * t * (1 - t) * attackControl;
        t += attackTStep;
        return v;
    }
    T DecayValue() {
        const T v = 2 * t * (1 - t) * decayControl + (1 - t) * (1 - t);
        t += decayTStep;
        return v;
    }
    void EndAttack() { t = 0; }
};

// The double instances live in TkEnv.cpp.
extern template class COpTkEnv<double>;
extern template class COpTkEnv1Lin<double>;
extern template class COpTkEnv1Exp<double>;
extern template class COpTkEnv1Sin<double>;
extern template class COpTkEnv1SinPow<double>;
extern template class COpTkEnv1Bezier2<double>;
extern template class COpTkEnv2Lin<double>;
extern template class COpTkEnv2Exp<double>;
extern template class COpTkEnv2SinPow<double>;
extern template class COpTkEnv2Bzr<double>;
